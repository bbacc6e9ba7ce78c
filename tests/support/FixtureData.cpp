#include "FixtureData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>
#include <system_error>

#include "DataFileCipher.h"
#include "refdata/ReferenceFiles.h"
#include "support/SampleData.h"

namespace grouper::testing {
namespace {

// A new, empty folder under the system's temporary folder.
std::filesystem::path MakeFreshFolder() {
  static std::atomic<unsigned> counter{0};
  std::random_device entropy;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto candidate = base / ("grouper-fixture-" + std::to_string(entropy()) + "-" +
                                   std::to_string(stamp) + "-" + std::to_string(counter++));
    std::error_code failure;
    // True means this call made the folder. A name already in use gives false without an error, so
    // a clash just moves on to another name.
    if (std::filesystem::create_directory(candidate, failure)) return candidate;
  }
  throw std::runtime_error("cannot create a temporary fixture folder");
}

}  // namespace

FixtureData::FixtureData(FixtureFiles files, std::string_view key) : root_(MakeFreshFolder()) {
  const auto plain = root_ / "plain";
  const auto enc = root_ / "enc";
  std::filesystem::create_directory(plain);
  std::filesystem::create_directory(enc);
  // The separator is needed because file paths are formed by appending the name directly to this
  // string.
  folder_ = enc.string() + static_cast<char>(std::filesystem::path::preferred_separator);
  for (const auto& [name, text] : files) {
    std::string error;
    const std::string plainPath = (plain / name).string();
    // Enciphering is tried only once the plain file is written; a failure is reported and the loop
    // goes on to the next file.
    if (!datatool::WriteWholeFile(plainPath, text, error) ||
        !datatool::EncipherFile(plainPath, folder_ + name + ".enc", key, error)) {
      ADD_FAILURE() << "fixture file " << name << ": " << error;
    }
  }
}

FixtureData::~FixtureData() {
  // With an error code the removal does not throw, which from a destructor would end the whole
  // test process.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void FixtureData::WriteRaw(const std::string& name, std::string_view bytes) const {
  std::string error;
  if (!datatool::WriteWholeFile(folder_ + name, bytes, error)) ADD_FAILURE() << error;
}

std::string FixtureData::ReadRaw(const std::string& name) const {
  std::string contents;
  std::string error;
  if (!datatool::ReadWholeFile(folder_ + name, contents, error)) ADD_FAILURE() << error;
  return contents;
}

FixtureFiles CompleteFiles(FixtureFiles files) {
  // An emplace leaves an existing entry alone, so a text the caller gave is kept.
  for (const ReferenceFile& file : kReferenceFiles) files.emplace(std::string(file.plainName), "");
  return files;
}

FixtureFiles SampleFiles() {
  FixtureFiles files;
  for (const ReferenceFile& file : kReferenceFiles) {
    const std::string name(file.plainName);
    std::string text;
    std::string error;
    if (!datatool::ReadWholeFile(PlainSampleFolder() + name, text, error)) {
      ADD_FAILURE() << error;
    }
    files[name] = text;
  }
  return files;
}

}  // namespace grouper::testing
