// Feeds arbitrary plain text to the reference data loader as one of its six files: the
// first byte chooses the file, the rest is enciphered with the data key and written in
// place of that file in a folder that otherwise holds the sample data, and the processor
// prepares every mode from it. The fuzzer so explores the files' CSV structure, not their
// ciphertext.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "DataFileCipher.h"
#include "FuzzMain.h"
#include "plugin/Processor.h"
#include "refdata/DataKey.h"

namespace {

constexpr std::array<std::string_view, 6> kFiles = {
    "ValidationLists.csv",      "Lists.csv",       "RuleDefs.csv",
    "TriggerAndRulesToHrg.csv", "Combination.csv", "Code.csv"};

// A folder of its own for this process, holding the enciphered sample data; removed at exit.
class ScratchFolder {
 public:
  ScratchFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("grouper-refdata-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
    std::string error;
    for (std::string_view file : kFiles) {
      const std::string name(file);
      if (!grouper::datatool::EncipherFile(std::string(GROUPER_FUZZ_PLAIN_DIR "/") + name,
                                           (path_ / (name + ".enc")).string(), grouper::kDataKey,
                                           error)) {
        std::abort();  // no sample data: nothing to fuzz against
      }
    }
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string folder() const { return path_.string() + "/"; }
  // Writes `plain`, enciphered, as `file`; the sample text of every other file stays.
  void Replace(std::string_view file, std::string_view plain) const {
    std::string error;
    const std::string enciphered = grouper::datatool::EncipherText(plain, grouper::kDataKey);
    if (!grouper::datatool::WriteWholeFile((path_ / (std::string(file) + ".enc")).string(),
                                           enciphered, error)) {
      std::abort();
    }
  }
  // Puts the sample text of `file` back.
  void Restore(std::string_view file) const {
    std::string error;
    const std::string name(file);
    if (!grouper::datatool::EncipherFile(std::string(GROUPER_FUZZ_PLAIN_DIR "/") + name,
                                         (path_ / (name + ".enc")).string(), grouper::kDataKey,
                                         error)) {
      std::abort();
    }
  }

 private:
  std::filesystem::path path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ScratchFolder scratch;
  static grouper::Processor processor;
  if (size == 0) return 0;
  const std::string_view file = kFiles[data[0] % kFiles.size()];
  scratch.Replace(file, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  processor.Prepare(scratch.folder().c_str());
  scratch.Restore(file);
  return 0;
}
