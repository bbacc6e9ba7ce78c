// Behaviours of the complication and comorbidity list of an admitted care record.
#include <gtest/gtest.h>

#include "modes/apc/ComplicationDiagnoses.h"
#include "records/DataRecord.h"

namespace grouper {
namespace {

// The first diagnosis is kept as it stands. A later code is dropped when it repeats a primary of
// four or more characters, or when it shares the primary's first three characters and has 9 as its
// fourth.
TEST(ComplicationDiagnoses, DropsRepeatsAndUnspecifiedCodesOfThePrimaryCategory) {
  struct Case {
    const char* name;
    ItemList diagnoses;
    ItemList expected;
  };
  // With primary S720, S729 goes as unspecified and the second S720 as a repeat, while M819 stays
  // because its category is M81. S7291 goes too, since only the fourth character is tested. A
  // three-character primary S72 still removes S729, but its own repeat stays, and a primary
  // shorter than three characters removes nothing.
  const Case cases[] = {
      {"the mixed list",
       {"S720", "S729", "S721", "S72", "S720", "M819"},
       {"S720", "S721", "S72", "M819"}},
      {"primary alone", {"I214"}, {"I214"}},
      {"other categories all count",
       {"I214", "E119", "I10X", "N184"},
       {"I214", "E119", "I10X", "N184"}},
      {"an unspecified code of another category counts", {"I214", "J189"}, {"I214", "J189"}},
      {"five characters with '9' fourth", {"S7200", "S7291", "S7201"}, {"S7200", "S7201"}},
      {"a longer code of the category counts", {"S720", "S7200"}, {"S720", "S7200"}},
      {"a code equal to a longer primary", {"S7200", "S7200"}, {"S7200"}},
      {"an unspecified primary is kept, its repeat is not",
       {"S729", "S729", "S721"},
       {"S729", "S721"}},
      {"a category code as primary", {"S72", "S729", "S72", "S721"}, {"S72", "S72", "S721"}},
      {"short and empty codes count", {"S720", "", "S7", "S72"}, {"S720", "", "S7", "S72"}},
      {"a primary shorter than a category", {"S7", "S729", "S7"}, {"S7", "S729", "S7"}},
      {"an empty primary", {"", "S729", ""}, {"", "S729", ""}},
      {"case matters", {"S720", "s729"}, {"S720", "s729"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord record;
    record.List("Diagnosis") = c.diagnoses;
    DeriveComplicationDiagnoses(record);
    EXPECT_EQ(*record.FindList("DiagnosisCC"), c.expected);
    // The source list must come through unchanged, since the result goes to a list of its own.
    EXPECT_EQ(*record.FindList("Diagnosis"), c.diagnoses);
  }
}

// An empty and an absent Diagnosis list both produce an empty DiagnosisCC list, so later readers
// find a list in either case.
TEST(ComplicationDiagnoses, NoDiagnosesGiveAnEmptyList) {
  DataRecord empty;
  // Called for its effect: it creates the empty list that sets this record apart from the absent
  // one below.
  empty.List("Diagnosis");
  DeriveComplicationDiagnoses(empty);
  ASSERT_NE(empty.FindList("DiagnosisCC"), nullptr);
  EXPECT_TRUE(empty.FindList("DiagnosisCC")->empty());

  DataRecord absent;
  DeriveComplicationDiagnoses(absent);
  ASSERT_NE(absent.FindList("DiagnosisCC"), nullptr);
  EXPECT_TRUE(absent.FindList("DiagnosisCC")->empty());
  // Deriving from an absent list must not create it.
  EXPECT_EQ(absent.FindList("Diagnosis"), nullptr);
}

// The derived codes go after what is already there, and the earlier X is not taken for the primary
// diagnosis.
TEST(ComplicationDiagnoses, AppendsToAListAlreadyThere) {
  DataRecord record;
  record.List("Diagnosis") = {"I214", "E119"};
  record.List("DiagnosisCC") = {"X"};
  DeriveComplicationDiagnoses(record);
  EXPECT_EQ(*record.FindList("DiagnosisCC"), (ItemList{"X", "I214", "E119"}));
}

}  // namespace
}  // namespace grouper
