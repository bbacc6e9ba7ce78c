// Behaviours of the age band, admission type and non-elective type of an admission.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "modes/apc/AdmissionClassification.h"
#include "records/DataRecord.h"
#include "support/PreparedStepTest.h"

namespace grouper {
namespace {

using testing::ItemText;
using Text = std::optional<std::string>;  // nullopt: the item is absent

TEST(AdmissionClassification, AgeBandFromAStrict32BitReading) {
  struct Case {
    Text age;
    Text ageType;
  };
  // Leading blanks and a sign are accepted and text after the digits is ignored, so "7 years"
  // reads as 7 and gives Child. The bands meet between 18 and 19. A number outside 32 bits, such
  // as 2147483648, is not clamped but leaves the item absent, as does a text without a leading
  // number.
  const Case cases[] = {
      {"18", "Child"},
      {"19", "Adult"},
      {"0", "Child"},
      {"120", "Adult"},
      {"7 years", "Child"},
      {"  45", "Adult"},
      {"\t45", "Adult"},
      {"+19", "Adult"},
      {"-3", "Child"},
      {"019", "Adult"},
      {"2147483647", "Adult"},
      {"-2147483648", "Child"},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"123456789012345678901234567890", std::nullopt},
      {"abc", std::nullopt},
      {"- 7", std::nullopt},
      {"+", std::nullopt},
      {"", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age.value_or("(absent)"));
    DataRecord record;
    if (c.age) record.SetItem("PSSAge", *c.age);
    DeriveAdmissionClassification(record);
    EXPECT_EQ(ItemText(record, "AgeType"), c.ageType);
  }
}

TEST(AdmissionClassification, AdmissionTypesByMethodAndClassification) {
  struct Case {
    Text classpat;
    Text admimeth;
    Text admiType;
    Text admiTypeNE;
  };
  // In these rows a method beginning with 1 takes its type from the classification: 1 gives ELE, 2
  // DAY, 3 and 4 REG, and 5 none. The other methods give NON, with EMR added only for
  // classification 1 and a method beginning with 2. Blanks and zeros count: " 1" and "01" are not
  // 1, and " 21" is NON without EMR.
  const Case cases[] = {
      {"1", "21", "NON", "EMR"},
      {"2", "21", "NON", ""},
      {"5", "11", std::nullopt, ""},
      {"3", "13", "REG", ""},
      {"4", "12", "REG", ""},
      {"1", "11", "ELE", ""},
      {"2", "1", "DAY", ""},
      {"1", "2", "NON", "EMR"},
      {"1", "28", "NON", "EMR"},
      {"1", "31", "NON", ""},
      {"1", "x1", "NON", ""},
      {" 1", "11", std::nullopt, ""},
      {"01", "11", std::nullopt, ""},
      {"1", " 21", "NON", ""},
      {"", "11", std::nullopt, std::nullopt},
      {"1", "", std::nullopt, std::nullopt},
      {std::nullopt, "11", std::nullopt, std::nullopt},
      {"1", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.classpat.value_or("(absent)") + " / " + c.admimeth.value_or("(absent)"));
    DataRecord record;
    if (c.classpat) record.SetItem("PSSCLASSPAT", *c.classpat);
    if (c.admimeth) record.SetItem("ADMIMETH", *c.admimeth);
    DeriveAdmissionClassification(record);
    EXPECT_EQ(ItemText(record, "AdmiType"), c.admiType);
    // An empty text and an absent item differ here: the item is written empty when both inputs
    // have text but it is no emergency, and stays absent when either input is empty or missing.
    EXPECT_EQ(ItemText(record, "AdmiTypeNE"), c.admiTypeNE);
    // No age was set, so the admission types must not bring an age band with them.
    EXPECT_EQ(ItemText(record, "AgeType"), std::nullopt);
  }
}

TEST(AdmissionClassification, ReadsTheSpellItemsNotTheEpisodeOnes) {
  DataRecord record;
  record.SetItem("Age", "40");
  record.SetItem("CLASSPAT", "1");
  record.SetItem("ADMIMETH", "21");
  DeriveAdmissionClassification(record);
  EXPECT_EQ(record.FindItem("AgeType"), nullptr);
  EXPECT_EQ(record.FindItem("AdmiType"), nullptr);
  EXPECT_EQ(record.FindItem("AdmiTypeNE"), nullptr);
  // The derivation must not fill in the items it reads from their episode counterparts either.
  EXPECT_EQ(record.FindItem("PSSAge"), nullptr);
  EXPECT_EQ(record.FindItem("PSSCLASSPAT"), nullptr);
}

}  // namespace
}  // namespace grouper
