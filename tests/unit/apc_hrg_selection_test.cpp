// Behaviours of the choice of an admitted care record's HRG among its five candidates.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "modes/apc/HrgSelection.h"
#include "records/DataRecord.h"
#include "records/ItemNames.h"

namespace grouper {
namespace {

using Text = std::optional<std::string>;  // nullopt: the item is absent

// An absent method means that the flag must not be set, which is expected where an HRG already on
// the record is kept.
struct SelectionCase {
  const char* name;
  Text trauma;
  Text burn;
  Text procedure;
  Text exception;
  Text diagnosis;
  Text hrgBefore;
  bool withError;
  HrgChoice choice;  // expected
  const char* hrg;
  Text method;
};

// Builds the record a case describes: absent candidates are left out, and empty ones are stored as
// empty items.
DataRecord Record(const SelectionCase& c) {
  DataRecord record;
  // The pairs refer to the texts inside the case instead of copying them, which works because the
  // case outlives this function's use of them.
  const std::pair<const char*, const Text&> candidates[] = {
      {"TraumaHRG", c.trauma},    {"BurnHRG", c.burn},      {"ProcHRG", c.procedure},
      {"ExceptHRG", c.exception}, {"DiagHRG", c.diagnosis}, {"HRG", c.hrgBefore},
  };
  for (const auto& [name, text] : candidates) {
    if (text) record.SetItem(name, *text);
  }
  // The error alone makes the selection fail, whatever the candidates hold.
  if (c.withError) record.AddError(GroupingError(fields::kEpisode, "an earlier step's error"));
  return record;
}

// Errors are looked for before precedence is applied. Any candidate beginning with a capital U, or
// an error on the record, rules out the other candidates, even one of higher precedence: UZ15Z
// from burns blocks the trauma HRG VA06Z.
TEST(HrgSelection, ChoosesByPrecedenceAndFallsBackToUZ01Z) {
  const Text none;
  // On failure, or with no usable candidate, the result depends on the HRG already there. XX01A is
  // kept, with kUnchanged and no method flag; an absent or empty HRG becomes UZ01Z with method U.
  // When a candidate is chosen, it replaces XX01A instead. A lower-case u does not mark an error,
  // so uZ01Z is chosen like an ordinary code.
  const SelectionCase cases[] = {
      {"procedure over diagnosis", none, none, "HB01A", none, "AA01A", none, false,
       HrgChoice::kChosen, "HB01A", "P"},
      {"trauma over burns", "VA06Z", "JB12A", none, none, none, none, false, HrgChoice::kChosen,
       "VA06Z", "M"},
      {"burns over procedure", none, "JB12A", "HB01A", "SB97Z", "AA01A", none, false,
       HrgChoice::kChosen, "JB12A", "B"},
      {"exception over diagnosis", none, none, none, "SB97Z", "AA01A", none, false,
       HrgChoice::kChosen, "SB97Z", "G"},
      {"diagnosis alone", none, none, none, none, "AA01A", none, false, HrgChoice::kChosen, "AA01A",
       "D"},
      {"an empty candidate does not count", "", "", "", "", "AA01A", none, false,
       HrgChoice::kChosen, "AA01A", "D"},
      {"a chosen candidate replaces an earlier HRG", none, none, "HB01A", none, none, "XX01A",
       false, HrgChoice::kChosen, "HB01A", "P"},
      {"an error diagnosis HRG blocks a valid procedure HRG", none, none, "HB01A", none, "UZ02Z",
       none, false, HrgChoice::kFailed, "UZ01Z", "U"},
      {"an error burns HRG blocks the trauma HRG", "VA06Z", "UZ15Z", none, none, none, none, false,
       HrgChoice::kFailed, "UZ01Z", "U"},
      {"an error exception HRG", none, none, none, "UZ01Z", "AA01A", none, false,
       HrgChoice::kFailed, "UZ01Z", "U"},
      {"only the first character marks an error HRG", none, none, "uZ01Z", none, none, none, false,
       HrgChoice::kChosen, "uZ01Z", "P"},
      {"an error on the record", none, none, "HB01A", none, "AA01A", none, true, HrgChoice::kFailed,
       "UZ01Z", "U"},
      {"an error keeps an HRG already there", none, none, "HB01A", none, none, "XX01A", true,
       HrgChoice::kUnchanged, "XX01A", none},
      {"an error HRG keeps an HRG already there", none, none, "UZ05Z", none, none, "XX01A", false,
       HrgChoice::kUnchanged, "XX01A", none},
      {"an error replaces an empty HRG", none, none, "HB01A", none, none, "", true,
       HrgChoice::kFailed, "UZ01Z", "U"},
      {"no candidates at all", none, none, none, none, none, none, false, HrgChoice::kFailed,
       "UZ01Z", "U"},
      {"only empty candidates", "", "", "", "", "", none, false, HrgChoice::kFailed, "UZ01Z", "U"},
      {"no candidates keep an HRG already there", none, none, none, none, none, "XX01A", false,
       HrgChoice::kUnchanged, "XX01A", none},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record = Record(c);
    EXPECT_EQ(SelectHrg(record), c.choice);
    // The item is dereferenced without a check because each outcome, kUnchanged included, leaves
    // an HRG on the record.
    EXPECT_EQ(*record.FindItem("HRG"), c.hrg);
    const std::string* method = record.FindItem("GroupingMethodFlag");
    // The pointer is turned into an optional so that an absent flag compares equal to an expected
    // absence, and differs from an empty flag.
    EXPECT_EQ(method ? Text(*method) : std::nullopt, c.method);
  }
}

// With one candidate on the record, the other four must still be absent afterwards; a creating
// access would leave empty items that look like results of steps that found nothing.
TEST(HrgSelection, ReadsTheCandidatesWithoutCreatingThem) {
  DataRecord record;
  record.SetItem("DiagHRG", "AA01A");
  SelectHrg(record);
  for (const char* name : {"TraumaHRG", "BurnHRG", "ProcHRG", "ExceptHRG"}) {
    EXPECT_EQ(record.FindItem(name), nullptr) << name;
  }
}

}  // namespace
}  // namespace grouper
