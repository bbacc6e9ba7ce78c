#include "refdata/ReferenceData.h"

#include <exception>
#include <new>

#include "refdata/DataKey.h"
#include "refdata/EncryptedCsvReader.h"
#include "refdata/ListImporters.h"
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
    return LoadFiles(folder);
  } catch (const std::exception& failure) {
    ClearTables();
    lastFailure_ = std::string("Loading the reference data failed: ") + failure.what();
  } catch (...) {
    ClearTables();
    lastFailure_ = "Loading the reference data failed";
  }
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
}

bool ReferenceData::LoadFiles(std::string_view folder) {
  ClearTables();
  if (folder.find('\0') != std::string_view::npos) {
    lastFailure_ = "The reference data folder name holds a NUL byte";
    return false;
  }
  bool allRead = true;
  EncryptedCsvReader reader;
  for (std::size_t index = 0; index < kReferenceFiles.size(); ++index) {
    const ReferenceFile& file = kReferenceFiles[index];
    const std::string path = std::string(folder) + std::string(file.name);
    if (!reader.Open(path, kDataKey, file.format)) {
      AddFailure("Cannot open " + path);
      allRead = false;
      reader.Close();
      continue;
    }
    TableRows rows(reader, file);
    const ImportOutcome outcome = ImportFile(static_cast<ReferenceFileIndex>(index), rows);
    const bool readFailed = reader.readFailed();
    reader.Close();
    if (readFailed) {
      AddFailure("Cannot read " + path);
      allRead = false;
    }
    if (outcome) {
      AddFailure(outcome->message + ": \"" + outcome->name + "\" in " + path);
      return false;
    }
  }
  return allRead;
}

ImportOutcome ReferenceData::ImportFile(ReferenceFileIndex file, TableRows& rows) {
  switch (file) {
    case kValidationListsFile:
      ImportValidationLists(rows, validationLists_);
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

void ReferenceData::AddFailure(const std::string& failure) {
  if (!lastFailure_.empty()) lastFailure_ += "; ";
  lastFailure_ += failure;
}

const CodeList* ReferenceData::FindList(std::string_view name) const {
  auto found = lists_.find(name);
  return found == lists_.end() ? nullptr : &found->second;
}

const Rule* ReferenceData::FindRule(std::string_view name) const {
  auto found = rules_.find(name);
  return found == rules_.end() ? nullptr : &found->second;
}

const TriggerTable* ReferenceData::FindTriggerTable(std::string_view grouping,
                                                    std::string_view field) const {
  auto group = triggers_.find(grouping);
  if (group == triggers_.end()) return nullptr;
  auto table = group->second.find(field);
  return table == group->second.end() ? nullptr : &table->second;
}

}  // namespace grouper
