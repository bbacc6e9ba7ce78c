/*
 * Fills six tables from the reference files, one file at a time in the order of kReferenceFiles,
 * and then answers lookups by name from them. That order matters: the rule importer is handed the
 * lists, and the trigger and combination importers the rules. A file that cannot be opened or read
 * is noted and the load goes on, while a fatal row ends it at once. Failure texts collect in
 * lastFailure_, and the details of each file in report_.
 */
#include "refdata/ReferenceData.h"

#include <exception>
#include <new>

#include "refdata/DataKey.h"
#include "refdata/EncryptedCsvReader.h"
#include "refdata/ListImporters.h"
#include "refdata/PrintableText.h"
#include "refdata/ReferenceFiles.h"
#include "refdata/RuleImporter.h"
#include "refdata/TableRows.h"
#include "refdata/TriggerImporter.h"

namespace grouper {

ReferenceData::ReferenceData() = default;
ReferenceData::~ReferenceData() = default;

bool ReferenceData::Load(std::string_view folder) {
  lastFailure_.clear();
  try {
    report_ = LoadReport{};
    // Set before the files are read, so that a load that throws still leaves its folder and the
    // files it reached in the report.
    report_.attempted = true;
    report_.folder = std::string(folder);
    report_.loaded = LoadFiles(folder);
    return report_.loaded;
  } catch (const std::exception& failure) {
    // After an exception the tables may be half built, so they are emptied. A load that merely
    // returns false keeps what it had stored.
    ClearTables();
    lastFailure_ = std::string("Loading the reference data failed: ") + failure.what();
  } catch (...) {
    ClearTables();
    lastFailure_ = "Loading the reference data failed";
  }
  report_.loaded = false;
  return false;
}

// Every table is emptied before any file is read, also those whose files a load error
// leaves unread: none may keep references into the tables that are rebuilt.
void ReferenceData::ClearTables() {
  combinations_.clear();
  triggers_.clear();
  rules_.clear();
  lists_.clear();
  validationLists_.clear();
  codeTexts_.clear();
  // The shared storage goes after the tables, so no entry is left looking into storage that has
  // been emptied.
  ruleArena_.Clear();
  slotRegion_.Clear();
}

bool ReferenceData::LoadFiles(std::string_view folder) {
  ClearTables();
  // A NUL would end the path early for any call that takes it as a C string, and so name something
  // else.
  if (folder.find('\0') != std::string_view::npos) {
    lastFailure_ = "The reference data folder name holds a NUL byte";
    return false;
  }
  bool allRead = true;
  EncryptedCsvReader reader;
  for (std::size_t index = 0; index < kReferenceFiles.size(); ++index) {
    const auto fileIndex = static_cast<ReferenceFileIndex>(index);
    const ReferenceFile& file = kReferenceFiles[index];
    FileReport& report = report_.files[index];
    // No separator is added: "data/" leads to "data/Lists.csv.enc", but "data" would lead to
    // "dataLists.csv.enc".
    const std::string path = std::string(folder) + std::string(file.name);
    if (!OpenFile(reader, path, fileIndex)) {
      // Going on lets one load report every file that cannot be opened. The table of this one
      // stays empty, so a later importer may miss a name, and its error then points back here.
      allRead = false;
      reader.Close();
      continue;
    }
    TableRows rows(reader, file);
    const ImportOutcome outcome = ImportFile(fileIndex, rows);
    // The report must be complete before the checks below read its end, and before LoadErrorText,
    // which may describe this same file.
    rows.Conclude(outcome.has_value(), report);
    reader.Close();
    report.tableEmpty = TableEmpty(fileIndex);
    if (outcome) {
      AddFailure(LoadErrorText(*outcome, path, rows.RowNumber()));
      // Returning here skips the gathering below and leaves the remaining files marked as not
      // read.
      return false;
    }
    if (report.end == ReadEnd::kRowTooLong) {
      AddFailure(path + " row " + std::to_string(report.endRow) + " is longer than " +
                 std::to_string(EncryptedCsvReader::kMaxRowBytes) + " bytes");
      return false;
    }
    if (report.end == ReadEnd::kReadFailed) {
      AddFailure("Cannot read " + path);
      // The rows stored before the failure stay, and the next files are still read.
      allRead = false;
    }
  }
  // The slots move before the rule arena copies their lookup fields.
  slotRegion_.Gather(lists_, validationLists_);
  ruleArena_.Gather(triggers_, combinations_);
  // A file cut short by a wrong field count does not make this false; only the report's defects
  // tell of it.
  return allRead;
}

bool ReferenceData::OpenFile(EncryptedCsvReader& reader, const std::string& path,
                             ReferenceFileIndex file) {
  FileReport& report = report_.files[file];
  const bool opened = reader.Open(path, kDataKey, kReferenceFiles[file].format);
  // Taken whatever the outcome, as the message for a partial block quotes it.
  report.bytes = reader.Path().bytes;
  switch (reader.Failure()) {
    case EncryptedCsvReader::OpenFailure::kNone:
      return opened;
    case EncryptedCsvReader::OpenFailure::kCannotOpen:
      report.end = ReadEnd::kNotOpened;
      AddFailure("Cannot open " + path);
      break;
    case EncryptedCsvReader::OpenFailure::kNotARegularFile:
      report.end = ReadEnd::kNotOpened;
      report.problem = NotARegularFile(reader.Path().kind);
      AddFailure("Cannot open " + path + ": " + report.problem);
      break;
    case EncryptedCsvReader::OpenFailure::kPartialBlock:
      report.end = ReadEnd::kPartialBlock;
      AddFailure(path + " may be truncated: its " + std::to_string(report.bytes) +
                 " bytes are not a whole number of " + std::to_string(Blowfish::kBlockSize) +
                 "-byte blocks");
      break;
    case EncryptedCsvReader::OpenFailure::kReadFailed:
      report.end = ReadEnd::kReadFailed;
      AddFailure("Cannot read " + path);
      break;
  }
  return false;
}

ImportOutcome ReferenceData::ImportFile(ReferenceFileIndex file, TableRows& rows) {
  switch (file) {
    case kValidationListsFile:
      ImportValidationLists(rows, validationLists_);
      // An importer without fatal defects is given an empty outcome, so the caller handles all
      // files alike.
      return std::nullopt;
    case kListsFile:
      ImportLists(rows, lists_);
      return std::nullopt;
    case kRuleDefsFile:
      return ImportRules(rows, lists_, rules_);
    case kTriggersFile:
      return ImportTriggers(rows, rules_, triggers_);
    case kCombinationFile:
      return ImportCombinations(rows, rules_, combinations_);
    case kCodeFile:
      ImportCodeTexts(rows, codeTexts_);
      return std::nullopt;
  }
  return std::nullopt;
}

bool ReferenceData::TableEmpty(ReferenceFileIndex file) const {
  switch (file) {
    case kValidationListsFile:
      return validationLists_.empty();
    case kListsFile:
      return lists_.empty();
    case kRuleDefsFile:
      return rules_.empty();
    case kTriggersFile:
      return triggers_.empty();
    case kCombinationFile:
      return combinations_.empty();
    case kCodeFile:
      return codeTexts_.empty();
  }
  return true;
}

// Two files may be named: `path` and `row` tell where the name was used, and the cause tells which
// file should have held it and how far that file was read.
std::string ReferenceData::LoadErrorText(const LoadError& error, const std::string& path,
                                         std::size_t row) const {
  return error.message + ": \"" + PrintableText(error.name) + "\" in " + path + " row " +
         std::to_string(row) + "; " +
         DescribeCause(kReferenceFiles[error.cause], report_.files[error.cause]);
}

// Several files can fail in one load, so the texts are joined in the order found.
void ReferenceData::AddFailure(const std::string& failure) {
  if (!lastFailure_.empty()) lastFailure_ += "; ";
  lastFailure_ += failure;
}

// The pointer leads into the table, so it is good only until the next Load, which empties the
// tables.
const CodeList* ReferenceData::FindList(std::string_view name) const {
  auto found = lists_.find(name);
  return found == lists_.end() ? nullptr : &found->second;
}

const Rule* ReferenceData::FindRule(std::string_view name) const {
  auto found = rules_.find(name);
  return found == rules_.end() ? nullptr : &found->second;
}

// Looks up the grouping first and then the field within it; nullptr does not tell which of the two
// was missing.
const TriggerTable* ReferenceData::FindTriggerTable(std::string_view grouping,
                                                    std::string_view field) const {
  auto group = triggers_.find(grouping);
  if (group == triggers_.end()) return nullptr;
  auto table = group->second.find(field);
  return table == group->second.end() ? nullptr : &table->second;
}

}  // namespace grouper
