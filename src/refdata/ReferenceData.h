// The in-memory reference data: the six tables filled from the enciphered data files at
// every preparation, and the lookups that the modes make at Initialise.
#ifndef GROUPER_REFDATA_REFERENCEDATA_H_
#define GROUPER_REFDATA_REFERENCEDATA_H_

#include <optional>
#include <string>
#include <string_view>

#include "refdata/DataManifest.h"
#include "refdata/LoadError.h"
#include "refdata/LoadReport.h"
#include "refdata/ReferenceFiles.h"
#include "refdata/ReferenceTypes.h"
#include "refdata/RuleArena.h"
#include "refdata/Sha256.h"
#include "refdata/SlotRegion.h"

namespace grouper {

class EncryptedCsvReader;
class TableRows;

class ReferenceData {
 public:
  ReferenceData();
  ~ReferenceData();
  ReferenceData(const ReferenceData&) = delete;
  ReferenceData& operator=(const ReferenceData&) = delete;

  // Empties and refills every table from the six files of `folder`, which must end with
  // its own path separator. True only when all six files could be opened and no load
  // error stopped the load. Every reference handed out earlier is invalid afterwards.
  // Never throws: a load error, like any failure inside, makes it return false.
  bool Load(std::string_view folder);

  // Why the last Load returned false: the files that could not be opened or read, or the
  // load error's text with the missing name, the file and row that named it, and what the
  // file that should have held it stored. "" after a successful Load. Bytes of the data
  // appear in it only as PrintableText.
  const std::string& lastFailure() const { return lastFailure_; }

  // What the last Load found in each file; not attempted before the first Load.
  const LoadReport& report() const { return report_; }

  // A list of the list table, or null.
  const CodeList* FindList(std::string_view name) const;
  // The whole validation list table.
  const TextMap<ValidationList>& validationLists() const { return validationLists_; }
  // A rule of the rule table, or null.
  const Rule* FindRule(std::string_view name) const;
  // The trigger table of one grouping and trigger field, or null when either is missing.
  const TriggerTable* FindTriggerTable(std::string_view grouping, std::string_view field) const;
  // The combination table.
  const CombinationTable& combinations() const { return combinations_; }

  // Read-only views for the data check and the tests.
  const TextMap<CodeList>& lists() const { return lists_; }
  const TextMap<Rule>& rules() const { return rules_; }
  const TextMap<TextMap<TriggerTable>>& triggers() const { return triggers_; }
  const TextMap<std::string>& codeTexts() const { return codeTexts_; }

 private:
  void ClearTables();
  bool LoadFiles(std::string_view folder);
  // Reads the six files into the tables: whether all could be read, or nullopt when a load
  // error or a row too long stopped the reading.
  std::optional<bool> ReadFiles(std::string_view folder);
  // Opens `path` for `file`, its raw bytes going to `digest` when one is given; when that
  // fails, records why in its report and the failures.
  bool OpenFile(EncryptedCsvReader& reader, const std::string& path, ReferenceFileIndex file,
                Sha256* digest);
  ImportOutcome ImportFile(ReferenceFileIndex file, TableRows& rows);
  // Reads the manifest of digests in `folder`, if there is one, into `manifest` and notes
  // in the report what was found.
  void ReadManifest(std::string_view folder, std::optional<DataManifest>& manifest);
  // Compares the digest of a file read with the manifest's.
  void CheckDigest(const std::optional<DataManifest>& manifest, ReferenceFileIndex file,
                   Sha256& digest);
  bool TableEmpty(ReferenceFileIndex file) const;
  // The text of a load error met in row `row` of the file at `path`.
  std::string LoadErrorText(const LoadError& error, const std::string& path, std::size_t row) const;
  void AddFailure(const std::string& failure);

  SlotRegion slotRegion_;                    // the slots of the two list tables below
  TextMap<std::string> codeTexts_;           // error HRG code -> text ("HRG6" rows)
  TextMap<ValidationList> validationLists_;  // validation list name -> codes
  TextMap<CodeList> lists_;                  // list name -> code -> value
  TextMap<Rule> rules_;                      // rule name -> conditions
  TextMap<TextMap<TriggerTable>> triggers_;  // grouping -> trigger field -> value -> entry
  CombinationTable combinations_;            // key code -> candidates
  RuleArena ruleArena_;                      // the conditions of the rules the two above name
  std::string lastFailure_;                  // reason of the last failed Load
  LoadReport report_;                        // what the last Load found
};

}  // namespace grouper

#endif  // GROUPER_REFDATA_REFERENCEDATA_H_
