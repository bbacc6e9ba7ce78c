// Table-driven input checks of one record: each rule names an item, the validation list
// its values must come from, and how a bad value is reported and mended.
#ifndef GROUPER_VALIDATION_EPISODEVALIDATOR_H_
#define GROUPER_VALIDATION_EPISODEVALIDATOR_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/DataRecord.h"
#include "records/ItemCatalog.h"
#include "records/SectionTable.h"
#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceTypes.h"
#include "validation/ValidationRule.h"

namespace grouper {

// The validation list table of the reference data: list name -> accepted codes.
using ValidationListTable = TextMap<ValidationList>;

class EpisodeValidator {
 public:
  // A validator without rules over `lists`, whose errors carry `section`.
  // REQUIRES: `lists` and every list in it outlive the validator, or at least every later
  // AddRule and Validate.
  explicit EpisodeValidator(const ValidationListTable& lists, Section section = Section::kEpisode)
      : lists_(&lists), section_(section) {}
  EpisodeValidator(const EpisodeValidator&) = delete;
  EpisodeValidator& operator=(const EpisodeValidator&) = delete;

  // The section stamped on every error this validator reports.
  Section GetSection() const { return section_; }

  // Registers every rule of `rules` in order. A rule whose validation list the data lacks
  // is left out and reported to `status` ("no validation list L for the field F"): a mode
  // that cannot check its input must not group, so the result is then false. So is a rule
  // whose field or flag item is not a single or list item of the item catalogue.
  // Each check registered against a validation list is noted to `status` as well.
  bool AddRules(std::span<const ValidationRule> rules, PrepareStatus& status);

  // Registers a check of `field`. With a `listName` the values must be codes of that
  // validation list; with "" any non-empty value passes. An `optional` rule accepts an
  // absent item, a "" value and a "" list entry. A bad value is overwritten with a
  // non-empty `replacement`; errors of single items name `reportAs` when it is not "";
  // a non-empty `flagItem` is inserted with "F" when a single value is not in the list.
  // False, and nothing registered, when the validation list does not exist.
  // REQUIRES: the validation list does not change while the rule is used (a sealed list
  // is looked up through its packed codes, which are taken here).
  bool AddRule(std::string_view field, std::string_view listName, bool optional,
               std::string_view replacement = "", std::string_view reportAs = "",
               std::string_view flagItem = "");

  // Runs every rule in registration order on `record`, appending an error for each
  // failure and mending values in place. True when no rule failed.
  bool Validate(DataRecord& record) const;

 private:
  // What checking a record reads of a rule, apart from its texts: the checks lie side by
  // side, each with its list's packed codes, so that checking a record reads a few lines
  // rather than every rule and every list.
  struct Check {
    PackedCodeView codes;        // the list's packed codes; empty: the list is asked
    const ValidationList* list;  // accepted codes, into the reference data; null: any
    ItemId id;                   // the item's catalogue id; set unless `kind` is kNone
    ItemKind kind;               // the field's kind at registration
    bool optional;               // absent, "" and "" entries are acceptable
  };
  // What a failed check reports and mends with.
  struct Texts {
    std::string field;        // the item under test
    std::string replacement;  // written over a value not in the list; "" for none
    std::string reportAs;     // field name in the errors of single items; "" for none
    std::string flagItem;     // set to "F" when a single value is not in the list
  };

  static bool Accepts(const Check& check, const std::string& value);
  // Asks for the first lookup of each value the checks will make to be fetched ahead, so
  // that the record's lookups wait for memory together rather than one after the other.
  void PrefetchLookups(const DataRecord& record) const;
  bool CheckSingle(const Check& check, const Texts& texts, DataRecord& record) const;
  bool CheckList(const Check& check, const Texts& texts, DataRecord& record) const;

  const ValidationListTable* lists_;  // the reference data's table; not owned
  Section section_;                   // of every error reported
  std::vector<Check> checks_;         // in registration order
  std::vector<Texts> texts_;          // of each check, at its position
};

}  // namespace grouper

#endif  // GROUPER_VALIDATION_EPISODEVALIDATOR_H_
