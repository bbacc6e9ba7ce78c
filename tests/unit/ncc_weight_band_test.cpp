// The weight band of the neonatal mode: the format test, the bands' edges, and a reading
// that does not depend on the process's locale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "modes/ncc/WeightBand.h"
#include "support/DecimalCommaLocale.h"

namespace grouper {
namespace {

// Up to three digits may stand on each side, and either side may be empty, so even "" and "."
// pass. Signs, exponents, spaces and commas fail. Passing says nothing about having a band: "."
// passes here but gets none below.
TEST(WeightBand, FormatAllowsThreeDigitsOnEachSideOfOnePoint) {
  struct Case {
    const char* weight;
    bool passes;
  };
  const Case cases[] = {
      {"", true},        {"1", true},      {"999", true},  {"1.5", true},     {"1.250", true},
      {".5", true},      {"5.", true},     {".", true},    {"999.999", true}, {"1000", false},
      {"1.2345", false}, {"1.2.3", false}, {"1,5", false}, {" 1.5", false},   {"1.5 ", false},
      {"+1.5", false},   {"-1", false},    {"1e3", false}, {"abc", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight);
    EXPECT_EQ(HasWeightFormat(c.weight), c.passes);
  }
}

// The lower band runs from above 0 to 2 inclusive, the upper from above 2 to below 10. Other texts
// come back unchanged, so "10.000" keeps its zeros.
TEST(WeightBand, BandsByValueAndTheTextItselfOtherwise) {
  struct Case {
    const char* weight;
    const char* band;
  };
  const Case cases[] = {
      {"1.5", "0001_2000"}, {"0.001", "0001_2000"}, {"2", "0001_2000"},   {"2.000", "0001_2000"},
      {".5", "0001_2000"},  {"2.001", "2001_9999"}, {"2.5", "2001_9999"}, {"9.999", "2001_9999"},
      {"5.", "2001_9999"},  {"10", "10"},           {"10.000", "10.000"}, {"0", "0"},
      {"0.000", "0.000"},   {"1.2345", "1.2345"},   {"1,5", "1,5"},       {"", ""},
      {".", "."},           {"heavy", "heavy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight);
    EXPECT_EQ(WeightBand(c.weight), c.band);
  }
}

TEST(WeightBand, ReadsAPointInAProcessWhoseLocaleWritesDecimalCommas) {
  testing::DecimalCommaLocale locale;
  // Without such a locale the checks below would pass even for a reader that depends on it, so the
  // test is skipped.
  if (!locale.active()) {
    GTEST_SKIP() << "no locale with a decimal comma is installed (scripts/install-deps.sh "
                    "installs de_DE.UTF-8)";
  }
  // The locale is in effect: the C library now stops at the point.
  ASSERT_EQ(std::strtof("2.5", nullptr), 2.0F) << locale.name();
  // 2.5 is exact in binary, so comparing floats for equality is sound.
  EXPECT_EQ(ReadWeight("2.5"), std::optional<float>(2.5F));
  EXPECT_EQ(ReadWeight("2,5"), std::nullopt);
  // A reading cut at the point would give 2, which belongs to the lower band.
  EXPECT_EQ(WeightBand("2.5"), "2001_9999");
  EXPECT_EQ(WeightBand("1.5"), "0001_2000");
}

}  // namespace
}  // namespace grouper
