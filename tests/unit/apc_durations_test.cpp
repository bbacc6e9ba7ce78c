// Behaviours of the duration items of an admitted care episode.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "modes/apc/EpisodeDurations.h"
#include "records/DataRecord.h"

namespace grouper {
namespace {

using Text = std::optional<std::string>;  // nullopt: the item is absent

// The five inputs are optional so that a case can tell an absent item from an empty one; the
// expected results are plain texts because the derivation sets them in each case.
struct DurationCase {
  const char* name;
  Text epiDur;
  Text criticalCare;
  Text rehabilitation;
  Text palliativeCare;
  Text classpat;
  const char* epiDurValue;  // expected
  const char* net;
  ItemList array;
  const char* reporting;
};

// Items without a value are not set at all, while an empty text is stored as an empty item.
DataRecord Episode(const DurationCase& c) {
  DataRecord episode;
  if (c.epiDur) episode.SetItem("EpiDur", *c.epiDur);
  if (c.criticalCare) episode.SetItem("CRITICALCAREDAYS", *c.criticalCare);
  if (c.rehabilitation) episode.SetItem("REHABILITATIONDAYS", *c.rehabilitation);
  if (c.palliativeCare) episode.SetItem("SPCDAYS", *c.palliativeCare);
  if (c.classpat) episode.SetItem("CLASSPAT", *c.classpat);
  return episode;
}

// The largest 64-bit signed integer as text, the ceiling at which lengths saturate.
constexpr const char* kMax = "9223372036854775807";

// The net length is EpiDur less the three day counts, never below zero. It replaces EpiDur, and
// the text received moves to EpiDurValue. The reporting length equals the net length, except that
// a net of 0 with CLASSPAT exactly 1 is reported as 1.
TEST(EpisodeDurations, DerivesNetArrayAndReportingLength) {
  // In the lenient case the texts read as 8, 2, 0 and 1, so the net is 8 - 2 - 0 - 1 = 5, while
  // the array keeps the three day counts as received. An empty or absent palliative count appears
  // in the array as 0, but the other two stay empty. A count of -3 lengthens the stay: 4 + 3 = 7.
  const DurationCase cases[] = {
      {"critical care days come off", "10", "3", "", "", "1", "10", "7", {"7", "3", "", "0"}, "7"},
      {"all three come off", "20", "2", "5", "4", "2", "20", "9", {"9", "2", "5", "4"}, "9"},
      {"absent day counts", "6", {}, {}, {}, "1", "6", "6", {"6", "", "", "0"}, "6"},
      {"net below zero, ordinary admission",
       "2",
       "5",
       {},
       {},
       "1",
       "2",
       "0",
       {"0", "5", "", "0"},
       "1"},
      {"net below zero, day case", "2", "5", {}, {}, "2", "2", "0", {"0", "5", "", "0"}, "0"},
      {"zero days without a classification",
       "0",
       {},
       {},
       {},
       {},
       "0",
       "0",
       {"0", "", "", "0"},
       "0"},
      {"classification compared whole", "0", {}, {}, {}, " 1", "0", "0", {"0", "", "", "0"}, "0"},
      {"one day is reported as it is", "1", {}, {}, {}, "1", "1", "1", {"1", "", "", "0"}, "1"},
      {"absent duration", {}, {}, {}, {}, "2", "", "0", {"0", "", "", "0"}, "0"},
      {"lenient readings",
       " 08 days",
       "+2x",
       "abc",
       "1.9",
       "2",
       " 08 days",
       "5",
       {"5", "+2x", "abc", "1.9"},
       "5"},
      {"negative days add to the length",
       "4",
       "-3",
       {},
       {},
       "2",
       "4",
       "7",
       {"7", "-3", "", "0"},
       "7"},
      {"a zero day count stays as received",
       "4",
       "0",
       "0",
       "0",
       "2",
       "4",
       "4",
       {"4", "0", "0", "0"},
       "4"},
  };
  for (const DurationCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord episode = Episode(c);
    DeriveEpisodeDurations(episode);
    EXPECT_EQ(*episode.FindItem("EpiDurValue"), c.epiDurValue);
    EXPECT_EQ(*episode.FindItem("EpiDur"), c.net);
    EXPECT_EQ(*episode.FindList("EpiDurArray"), c.array);
    EXPECT_EQ(*episode.FindItem("ReportingEpiDur"), c.reporting);
  }
}

// Texts beyond the 64-bit range are read as the nearest limit, and the subtraction is clamped as
// well. Without that, taking -5 from the largest length would be signed overflow, which is
// undefined behaviour in C++.
TEST(EpisodeDurations, NetLengthSaturatesAtTheInt64Range) {
  // In the last case length and critical care both read as the lowest limit, so their difference
  // is 0. In the case before it the net is 0 too, but CLASSPAT 1 raises the reporting length to 1.
  const DurationCase cases[] = {
      {"thirty digits",
       "123456789012345678901234567890",
       {},
       {},
       {},
       "2",
       "123456789012345678901234567890",
       kMax,
       {kMax, "", "", "0"},
       kMax},
      {"the largest length less negative days",
       kMax,
       "-5",
       "-99999999999999999999",
       {},
       "2",
       kMax,
       kMax,
       {kMax, "-5", "-99999999999999999999", "0"},
       kMax},
      {"a huge day count leaves nothing",
       "10",
       "99999999999999999999",
       "99999999999999999999",
       "99999999999999999999",
       "1",
       "10",
       "0",
       {"0", "99999999999999999999", "99999999999999999999", "99999999999999999999"},
       "1"},
      {"a huge negative length",
       "-99999999999999999999",
       "-99999999999999999999",
       {},
       {},
       "2",
       "-99999999999999999999",
       "0",
       {"0", "-99999999999999999999", "", "0"},
       "0"},
  };
  for (const DurationCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord episode = Episode(c);
    DeriveEpisodeDurations(episode);
    EXPECT_EQ(*episode.FindItem("EpiDur"), c.net);
    EXPECT_EQ(*episode.FindList("EpiDurArray"), c.array);
    EXPECT_EQ(*episode.FindItem("ReportingEpiDur"), c.reporting);
  }
  // Direct calls reach the limits without any text reading. Subtracting the lowest value adds
  // 2^63, which is one more than the type can hold, so the result has to stop at the maximum.
  EXPECT_EQ(NetEpisodeDays(INT64_MAX, INT64_MIN, INT64_MIN, INT64_MIN), INT64_MAX);
  EXPECT_EQ(NetEpisodeDays(INT64_MIN, INT64_MAX, INT64_MAX, INT64_MAX), 0);
  // Here the sum fits exactly: -1 + 2^63 is the largest value, so a correct result needs no
  // clamping, but negating the lowest value on the way would overflow.
  EXPECT_EQ(NetEpisodeDays(-1, INT64_MIN, 0, 0), INT64_MAX);
  // The first two amounts cancel to 0, and adding 2^63 then passes the limit by one.
  EXPECT_EQ(NetEpisodeDays(INT64_MAX, INT64_MAX, INT64_MIN, 0), INT64_MAX);
}

// Later code can tell an absent item from an empty one, so reading the inputs must not leave empty
// items behind.
TEST(EpisodeDurations, ReadsTheDayCountsWithoutCreatingThem) {
  DataRecord episode;
  episode.SetItem("EpiDur", "3");
  DeriveEpisodeDurations(episode);
  EXPECT_EQ(episode.FindItem("CRITICALCAREDAYS"), nullptr);
  EXPECT_EQ(episode.FindItem("REHABILITATIONDAYS"), nullptr);
  EXPECT_EQ(episode.FindItem("SPCDAYS"), nullptr);
  EXPECT_EQ(episode.FindItem("CLASSPAT"), nullptr);
}

// The four entries are added behind the existing x, so a reader that expects the net length first
// needs the array to be absent or empty beforehand.
TEST(EpisodeDurations, AppendsToAnArrayAlreadyThere) {
  DataRecord episode;
  episode.SetItem("EpiDur", "3");
  episode.List("EpiDurArray") = {"x"};
  DeriveEpisodeDurations(episode);
  EXPECT_EQ(*episode.FindList("EpiDurArray"), (ItemList{"x", "3", "", "", "0"}));
}

}  // namespace
}  // namespace grouper
