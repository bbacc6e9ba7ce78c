/*
 * Loads the reference files of a folder into tables in memory and answers lookups by name from
 * them. A load clears the tables, reads the manifest if there is one, then opens and imports file
 * after file, comparing digests, and at the end seals the code slots and gathers the rules. What
 * goes wrong collects in a report for each file and in one joined failure text.
 */
#include "refdata/ReferenceData.h"

#include <cstdio>
#include <exception>
#include <memory>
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

// A false result does not mean empty tables. After a file that could not be opened, or a load
// error, what was read stays; an exception clears everything, and its message replaces the
// failures collected until then.
bool ReferenceData::Load(std::string_view folder) {
  lastFailure_.clear();
  try {
    report_ = LoadReport{};
    report_.attempted = true;
    report_.folder = std::string(folder);
    report_.loaded = LoadFiles(folder);
    return report_.loaded;
  } catch (const std::exception& failure) {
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
  // Tables go before those their imports were given: combinations and triggers before rules, rules
  // before lists. The arena and the slot region, which were filled from these tables, go last.
  combinations_.clear();
  triggers_.clear();
  rules_.clear();
  lists_.clear();
  validationLists_.clear();
  codeTexts_.clear();
  ruleArena_.Clear();
  slotRegion_.Clear();
}

// The code tables are sealed however the reading ended, so that what was read of them is
// looked up as after a whole load; the rules' copies are made only when no load error
// stopped it.
bool ReferenceData::LoadFiles(std::string_view folder) {
  ClearTables();
  // The manifest's path reaches fopen as a C string, which a NUL in the folder would cut short,
  // naming another place.
  if (folder.find('\0') != std::string_view::npos) {
    lastFailure_ = "The reference data folder name holds a NUL byte";
    return false;
  }
  const std::optional<bool> allRead = ReadFiles(folder);
  slotRegion_.Seal(lists_, validationLists_);
  // Tests whether there is a result, not its value: nullopt means the load was stopped, while
  // false, from a file that could not be opened or read, still has the rules gathered.
  if (!allRead) return false;
  ruleArena_.Gather(rules_, triggers_, combinations_);
  return *allRead;
}

std::optional<bool> ReferenceData::ReadFiles(std::string_view folder) {
  bool allRead = true;
  std::optional<DataManifest> manifest;
  ReadManifest(folder, manifest);
  EncryptedCsvReader reader;
  Sha256 digest;
  for (std::size_t index = 0; index < kReferenceFiles.size(); ++index) {
    const auto fileIndex = static_cast<ReferenceFileIndex>(index);
    const ReferenceFile& file = kReferenceFiles[index];
    FileReport& report = report_.files[index];
    // Folder and name are joined as they stand, so a separator has to come with one of them.
    const std::string path = std::string(folder) + std::string(file.name);
    if (!OpenFile(reader, path, fileIndex, manifest ? &digest : nullptr)) {
      allRead = false;
      reader.Close();
      digest.Finish();  // what was read of the file is forgotten
      continue;
    }
    TableRows rows(reader, file);
    const ImportOutcome outcome = ImportFile(fileIndex, rows);
    rows.Conclude(outcome.has_value(), report);
    // An import may stop before the end of the file, so the remainder is digested before the
    // reader closes. The check precedes the error returns below, so that the file that stops a
    // load still has its digest result reported.
    reader.DigestRest();
    reader.Close();
    CheckDigest(manifest, fileIndex, digest);
    report.tableEmpty = TableEmpty(fileIndex);
    if (outcome) {
      AddFailure(LoadErrorText(*outcome, path, rows.RowNumber()));
      return std::nullopt;
    }
    // An overlong row stops the whole load, as a load error does; a failed read only makes the
    // result false, and the next file is still read.
    if (report.end == ReadEnd::kRowTooLong) {
      AddFailure(path + " row " + std::to_string(report.endRow) + " is longer than " +
                 std::to_string(EncryptedCsvReader::kMaxRowBytes) + " bytes");
      return std::nullopt;
    }
    if (report.end == ReadEnd::kReadFailed) {
      AddFailure("Cannot read " + path);
      allRead = false;
    }
  }
  return allRead;
}

// The manifest is read whole with the C runtime, like the data files, and only when it is
// a regular file of a sensible length.
void ReferenceData::ReadManifest(std::string_view folder, std::optional<DataManifest>& manifest) {
  const std::string path = std::string(folder) + std::string(kManifestName);
  const DataPath examined = ExamineDataPath(path);
  if (examined.kind == PathKind::kMissing) return;
  // Holds until the parse succeeds, so each early return below leaves this state beside its
  // problem text. A missing manifest has already returned and leaves no problem.
  report_.manifest = ManifestState::kUnreadable;
  if (examined.kind != PathKind::kRegularFile) {
    report_.manifestProblem = NotARegularFile(examined.kind);
    return;
  }
  if (examined.bytes > kMaxManifestBytes) {
    report_.manifestProblem =
        std::to_string(examined.bytes) + " bytes, more than a manifest of " + "digests can hold";
    return;
  }
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  // One byte more than the limit: a file that grew after it was examined gives a text longer than
  // kMaxManifestBytes instead of one cut to exactly that length.
  std::string text(kMaxManifestBytes + 1, '\0');
  const std::size_t read =
      file == nullptr ? 0 : std::fread(text.data(), 1, text.size(), file.get());
  if (file == nullptr || std::ferror(file.get()) != 0) {
    report_.manifestProblem = "it cannot be read";
    return;
  }
  text.resize(read);
  manifest = DataManifest::Parse(text, report_.manifestProblem);
  if (manifest) report_.manifest = ManifestState::kRead;
}

// Finishes the digest even when the manifest does not list the file, so that the next file starts
// afresh. The hex texts are compared as they stand, letter case included. A difference is only
// recorded in the report: it adds no failure and does not stop the load.
void ReferenceData::CheckDigest(const std::optional<DataManifest>& manifest,
                                ReferenceFileIndex file, Sha256& digest) {
  if (!manifest) return;
  const std::string hex = Sha256::Hex(digest.Finish());
  const std::string* expected = manifest->Find(kReferenceFiles[file].name);
  report_.files[file].digest = expected == nullptr ? DigestCheck::kNotListed
                               : *expected == hex  ? DigestCheck::kMatches
                                                   : DigestCheck::kDiffers;
}

bool ReferenceData::OpenFile(EncryptedCsvReader& reader, const std::string& path,
                             ReferenceFileIndex file, Sha256* digest) {
  FileReport& report = report_.files[file];
  const bool opened = reader.Open(path, kDataKey, kReferenceFiles[file].format, digest);
  // Set before the failure is examined, because the message for a partial block quotes the size.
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

// nullopt means no load error. Validation lists, lists and code texts give none; rules, triggers
// and combinations can. Rules are imported against lists_, and triggers and combinations against
// rules_, so those tables have to be filled first.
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

// The name comes from the data, so it is made printable first. The cause may be another file than
// the one at `path`: its report, as filled so far, supplies the last part of the message.
std::string ReferenceData::LoadErrorText(const LoadError& error, const std::string& path,
                                         std::size_t row) const {
  return error.message + ": \"" + PrintableText(error.name) + "\" in " + path + " row " +
         std::to_string(row) + "; " +
         DescribeCause(kReferenceFiles[error.cause], report_.files[error.cause]);
}

void ReferenceData::AddFailure(const std::string& failure) {
  if (!lastFailure_.empty()) lastFailure_ += "; ";
  lastFailure_ += failure;
}

// The pointer leads into the table and holds until the next Load clears it; the same goes for the
// two lookups below.
const CodeList* ReferenceData::FindList(std::string_view name) const {
  auto found = lists_.find(name);
  return found == lists_.end() ? nullptr : &found->second;
}

const Rule* ReferenceData::FindRule(std::string_view name) const {
  auto found = rules_.find(name);
  return found == rules_.end() ? nullptr : &found->second;
}

// Looks up the grouping first and then the field within it; null when either is unknown.
const TriggerTable* ReferenceData::FindTriggerTable(std::string_view grouping,
                                                    std::string_view field) const {
  auto group = triggers_.find(grouping);
  if (group == triggers_.end()) return nullptr;
  auto table = group->second.find(field);
  return table == group->second.end() ? nullptr : &table->second;
}

}  // namespace grouper
