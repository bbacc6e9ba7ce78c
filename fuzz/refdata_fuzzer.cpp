// Feeds arbitrary plain text to the reference data loader as one of its six files: the
// first byte chooses the file (its value modulo 6), the rest is enciphered with the data
// key and written in place of that file in a folder that otherwise holds the sample data.
// Mostly only the fuzzed file is then read, through the same enciphered reader and the
// importer of its table, against the tables that the sample data gives the files it
// depends on. One input in 64 (the first byte's value divided by 6 a multiple of 8, and
// the input's length one past a multiple of 8) instead has the processor prepare every
// mode from that folder: a full preparation reads all six files and costs some fifty
// imports of one, so that the fuzzer explores the reader and the importers far more often. The
// fuzzer so explores the files' CSV structure, not their ciphertext. The cipher is set up once for
// the whole run.
//
// Each of the six files has a scratch folder of its own in which the other five hold the
// enciphered sample data, written once at start: an input then writes one file, and no
// sample file is enciphered again to put it back. The folders are on /dev/shm where the
// machine has it, so that the writes and reads stay in memory.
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
#include "refdata/EncryptedCsvReader.h"
#include "refdata/ListImporters.h"
#include "refdata/LoadReport.h"
#include "refdata/ReferenceData.h"
#include "refdata/ReferenceFiles.h"
#include "refdata/RuleImporter.h"
#include "refdata/TableRows.h"
#include "refdata/TriggerImporter.h"

namespace {

using grouper::kReferenceFiles;

// Where the scratch folders go: memory-backed /dev/shm when there is one.
std::filesystem::path ScratchRoot() {
  std::error_code ignored;
  const std::filesystem::path shm("/dev/shm");
  if (std::filesystem::is_directory(shm, ignored)) return shm;
  return std::filesystem::temp_directory_path();
}

// One folder per file for this process, each holding the enciphered sample data of the
// other five files; removed at exit.
class ScratchFolders {
 public:
  ScratchFolders() {
    root_ = ScratchRoot() / ("grouper-refdata-fuzz-" + std::to_string(::getpid()));
    std::string error;
    for (std::size_t fuzzed = 0; fuzzed < kReferenceFiles.size(); ++fuzzed) {
      std::filesystem::create_directories(root_ / std::to_string(fuzzed));
      for (std::size_t file = 0; file < kReferenceFiles.size(); ++file) {
        if (file == fuzzed) continue;
        const std::string name(kReferenceFiles[file].plainName);
        if (!grouper::datatool::EncipherFile(std::string(GROUPER_FUZZ_PLAIN_DIR "/") + name,
                                             Path(fuzzed, file), grouper::kDataKey, error)) {
          std::abort();  // no sample data: nothing to fuzz against
        }
      }
    }
  }
  ~ScratchFolders() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScratchFolders(const ScratchFolders&) = delete;
  ScratchFolders& operator=(const ScratchFolders&) = delete;

  // The folder in which `file` is the fuzzed one, with its path separator.
  std::string Folder(std::size_t file) const {
    return (root_ / std::to_string(file)).string() + "/";
  }
  // The path of `file` in its own folder.
  std::string FuzzedPath(std::size_t file) const { return Path(file, file); }
  // Writes `plain`, enciphered, as `file` of its own folder.
  void Write(std::size_t file, std::string_view plain) const {
    std::string error;
    const std::string enciphered = grouper::datatool::EncipherText(plain, cipher_);
    if (!grouper::datatool::WriteWholeFile(Path(file, file), enciphered, error)) std::abort();
  }

 private:
  std::string Path(std::size_t folder, std::size_t file) const {
    return (root_ / std::to_string(folder) / std::string(kReferenceFiles[file].name)).string();
  }

  std::filesystem::path root_;
  grouper::Blowfish cipher_{grouper::kDataKey};
};

// The sample data's tables, loaded once: what the importers of the dependent files look
// names up in.
const grouper::ReferenceData& SampleTables() {
  static grouper::ReferenceData tables;
  static const bool loaded = tables.Load(GROUPER_FUZZ_DATA_DIR "/");
  if (!loaded) std::abort();  // the sample data must load: a fuzz run without it is void
  return tables;
}

// Reads the file at `path` as reference file `file` through the enciphered reader into a
// table of its own, as a load does, with the sample data's tables for what it names.
void ImportOne(std::size_t file, const std::string& path) {
  const grouper::ReferenceData& sample = SampleTables();
  static grouper::EncryptedCsvReader reader;  // one for the run, as a load keeps one
  if (!reader.Open(path, grouper::kDataKey, kReferenceFiles[file].format)) return;
  grouper::TableRows rows(reader, kReferenceFiles[file]);
  grouper::ImportOutcome outcome;
  switch (static_cast<grouper::ReferenceFileIndex>(file)) {
    case grouper::kValidationListsFile: {
      grouper::TextMap<grouper::ValidationList> table;
      grouper::ImportValidationLists(rows, table);
      break;
    }
    case grouper::kListsFile: {
      grouper::TextMap<grouper::CodeList> table;
      grouper::ImportLists(rows, table);
      break;
    }
    case grouper::kRuleDefsFile: {
      grouper::TextMap<grouper::Rule> table;
      outcome = grouper::ImportRules(rows, sample.lists(), table);
      break;
    }
    case grouper::kTriggersFile: {
      grouper::TextMap<grouper::TextMap<grouper::TriggerTable>> table;
      outcome = grouper::ImportTriggers(rows, sample.rules(), table);
      break;
    }
    case grouper::kCombinationFile: {
      grouper::CombinationTable table;
      outcome = grouper::ImportCombinations(rows, sample.rules(), table);
      break;
    }
    case grouper::kCodeFile: {
      grouper::TextMap<std::string> table;
      grouper::ImportCodeTexts(rows, table);
      break;
    }
  }
  grouper::FileReport report;
  rows.Conclude(outcome.has_value(), report);
  reader.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ScratchFolders scratch;
  static grouper::Processor processor;
  if (size == 0) return 0;
  const std::size_t file = data[0] % kReferenceFiles.size();
  const bool everyMode = (data[0] / kReferenceFiles.size()) % 8 == 0 && size % 8 == 1;
  scratch.Write(file, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  if (everyMode) {
    processor.Prepare(scratch.Folder(file).c_str());
  } else {
    ImportOne(file, scratch.FuzzedPath(file));
  }
  return 0;
}
