// The synthetic national-scale reference data set enciphered into a temporary folder, for
// the benchmarks that load it; removed again when the benchmark ends.
#ifndef GROUPER_BENCHMARKS_SYNTHETICFOLDER_H_
#define GROUPER_BENCHMARKS_SYNTHETICFOLDER_H_

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "DataFileCipher.h"
#include "SyntheticData.h"
#include "refdata/DataKey.h"

namespace grouper {

class SyntheticFolder {
 public:
  explicit SyntheticFolder(const std::string& purpose)
      : files_(synthdata::GenerateReferenceData()) {
    root_ = std::filesystem::temp_directory_path() /
            ("grouper-" + purpose + "-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(root_);
    folder_ = root_.string() + "/";
    for (const auto& [name, text] : files_) {
      plainBytes_ += text.size();
      std::string error;
      if (!datatool::WriteWholeFile(folder_ + name + ".enc", datatool::EncipherText(text, kDataKey),
                                    error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
      }
    }
  }
  ~SyntheticFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  SyntheticFolder(const SyntheticFolder&) = delete;
  SyntheticFolder& operator=(const SyntheticFolder&) = delete;

  // The folder of the enciphered files, with its trailing separator.
  const std::string& folder() const { return folder_; }
  std::size_t plainBytes() const { return plainBytes_; }
  // The plain files: file name -> CSV text.
  const std::map<std::string, std::string>& files() const { return files_; }

 private:
  std::map<std::string, std::string> files_;
  std::filesystem::path root_;
  std::string folder_;
  std::size_t plainBytes_ = 0;
};

}  // namespace grouper

#endif  // GROUPER_BENCHMARKS_SYNTHETICFOLDER_H_
