// The admitted care spell checks: episode count, consistency between consecutive episodes,
// ages, identifiers and the spell record's own rule; and the episode check before grouping.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "modes/apc/APCEpisodeCheck.h"
#include "modes/apc/APCValidationRules.h"
#include "modes/apc/SpellValidator.h"
#include "records/GroupingRequest.h"
#include "records/ItemNames.h"

namespace grouper {
namespace {

// "Field/Value/Index/code/section" for each error, joined with "; ".
std::string Describe(const std::vector<GroupingError>& errors) {
  // Empty parts keep their slashes. "///7/0" is an error without field, value or index, with code
  // 7 and section 0, and "Diagnosis/X99/2/3/0" is the value X99 at index 2 with code 3.
  std::string text;
  for (const GroupingError& e : errors) {
    if (!text.empty()) text += "; ";
    text += e.field + "/" + e.value + "/" + e.index + "/" +
            std::to_string(static_cast<int>(e.code)) + "/" +
            std::to_string(static_cast<int>(e.section));
  }
  return text;
}

using Items = std::initializer_list<std::pair<const char*, const char*>>;

DataRecord Record(Items items) {
  DataRecord record;
  for (const auto& [name, value] : items) record.SetItem(name, value);
  return record;
}

// An episode that passes every pair check beside a copy of itself.
DataRecord Episode(Items changes = {}) {
  // The changes are set after the defaults and so replace them, while a name without a default,
  // such as "Id", is added. Episode({{"Age", "42"}}) differs from Episode() in its age alone.
  DataRecord episode = Record({{"Age", "40"},
                               {"SEX", "1"},
                               {"CLASSPAT", "1"},
                               {"ADMIMETH", "11"},
                               {"ADMISORC", "19"},
                               {"EpiDurValue", "3"}});
  for (const auto& [name, value] : changes) episode.SetItem(name, value);
  return episode;
}

class SpellChecks : public ::testing::Test {
 protected:
  // The validator is constructed on lists_, which therefore has to be declared before it: members
  // are initialised in the order of their declaration. The checks here are EXPECT because
  // GoogleTest's fatal assertions cannot be used in a constructor.
  SpellChecks() : validator_(lists_) {
    PrepareStatus status;
    EXPECT_TRUE(validator_.AddRules(apc_rules::kSpellRules, status));
    // The order of registration is also the order in which the inconsistent fields of a pair are
    // reported.
    for (std::string_view field : apc_rules::kConsistencyFields) {
      validator_.AddConsistencyField(field);
    }
  }

  // Validates a spell "S1" of `episodes`; the errors described are the spell record's.
  std::pair<bool, std::string> Validate(std::vector<DataRecord> episodes, bool spellId = true) {
    // Each call has its own request but shares the fixture's validator. Identifiers remembered
    // from one spell must therefore not affect the next one that the same test validates.
    GroupingRequest request;
    if (spellId) request.spell.SetItem(items::kId, "S1");
    request.episodes = std::move(episodes);
    const bool valid = validator_.ValidateSpell(request);
    return {valid, Describe(request.spell.errors())};
  }

  ValidationListTable lists_;
  SpellValidator validator_;
};

TEST_F(SpellChecks, CountsTheEpisodes) {
  // With no episodes the count itself is the error. One episode forms no pair and passes, and 87
  // is the largest count accepted.
  EXPECT_EQ(Validate({}), std::make_pair(false, std::string("///7/0")));
  EXPECT_EQ(Validate({Episode()}), std::make_pair(true, std::string()));
  EXPECT_EQ(Validate(std::vector<DataRecord>(87, Episode())), std::make_pair(true, std::string()));
  // Over the limit, the pair checks still run: the last episode's sex differs.
  std::vector<DataRecord> tooMany(88, Episode());
  // Only the last of the 87 pairs differs, so the SEX error shows that the checks went through to
  // the end after the count had failed.
  tooMany.back().SetItem("SEX", "2");
  EXPECT_EQ(Validate(std::move(tooMany)), std::make_pair(false, std::string("///7/0; SEX///10/0")));
}

TEST_F(SpellChecks, ReportsEachKindOfPairFailureOnce) {
  // Errors of one kind are reported once for a spell: sex 1, 2, 1 fails in both pairs and age 40,
  // 39, 38 falls twice, yet one error is expected for each. A different field is a separate error,
  // so three inconsistent fields give three.
  struct Case {
    const char* name;
    std::vector<DataRecord> episodes;
    bool valid;
    const char* errors;
  };
  // A rise of one year passes even with a blank duration. A rise from 40 to 42 is refused after
  // 300 days and accepted after 400. The two extreme ages differ by more than a signed 64-bit
  // number can hold, so a plain subtraction would overflow; the longest duration does the same to
  // a sum built on it. Code 9 is a falling age, code 8 a rise that is too large.
  const Case cases[] = {
      {"sex 1, 2, 1", {Episode(), Episode({{"SEX", "2"}}), Episode()}, false, "SEX///10/0"},
      {"fields in registration order",
       {Episode(), Episode({{"ADMISORC", "51"}, {"SEX", "2"}, {"CLASSPAT", "2"}})},
       false,
       "SEX///10/0; CLASSPAT///10/0; ADMISORC///10/0"},
      {"a field absent from both is inconsistent",
       {Record({{"Age", "40"}, {"SEX", "1"}, {"CLASSPAT", "1"}, {"ADMIMETH", "11"}}),
        Record({{"Age", "40"}, {"SEX", "1"}, {"CLASSPAT", "1"}, {"ADMIMETH", "11"}})},
       false,
       "ADMISORC///10/0"},
      {"age falls twice",
       {Episode(), Episode({{"Age", "39"}}), Episode({{"Age", "38"}})},
       false,
       "Age///9/0"},
      {"age rises by two within 300 days",
       {Episode({{"EpiDurValue", "300"}}), Episode({{"Age", "42"}})},
       false,
       "Age///8/0"},
      {"age rises by two within 400 days",
       {Episode({{"EpiDurValue", "400"}}), Episode({{"Age", "42"}})},
       true,
       ""},
      {"a rise of one needs no days",
       {Episode({{"EpiDurValue", ""}}), Episode({{"Age", "41"}})},
       true,
       ""},
      {"the rise of the full age range does not overflow",
       {Episode({{"Age", "-9223372036854775808"}}), Episode({{"Age", "9223372036854775807"}})},
       false,
       "Age///8/0"},
      {"the longest duration does not overflow its allowance",
       {Episode({{"Age", "0"}, {"EpiDurValue", "9223372036854775807"}}),
        Episode({{"Age", "1000"}})},
       true,
       ""},
      {"identifiers 1, 2, 1 and 1 again",
       {Episode({{"Id", "1"}}), Episode({{"Id", "2"}}), Episode({{"Id", "1"}}),
        Episode({{"Id", "1"}})},
       false,
       "Id///6/0"},
      {"an identifier after an episode without one is not remembered",
       {Episode({{"Id", "1"}}), Episode(), Episode({{"Id", "2"}}), Episode({{"Id", "2"}})},
       true,
       ""},
      {"but it is checked against the remembered ones",
       {Episode({{"Id", "1"}}), Episode(), Episode({{"Id", "2"}}), Episode({{"Id", "1"}})},
       false,
       "Id///6/0"},
  };
  // In the identifier cases, 1 returning after 2 is refused. The 2 that follows an episode without
  // "Id" is not remembered, so a second 2 passes, but the final 1 is still found among the
  // remembered ones.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Validate(c.episodes), std::make_pair(c.valid, std::string(c.errors)));
  }
}

TEST_F(SpellChecks, AnEpisodeWithoutAgeEndsTheChecks) {
  // It has no "Age", and its sex differs from that of the first episode, so the first pair
  // produces both errors. The message about the age stands in the value part of the error.
  const DataRecord ageless =
      Record({{"SEX", "2"}, {"CLASSPAT", "1"}, {"ADMIMETH", "11"}, {"ADMISORC", "19"}});
  // The consistency of the pair is still reported; the later pairs and the spell's own
  // rule (its "Id" is missing) are not.
  EXPECT_EQ(Validate({Episode(), ageless, Episode({{"SEX", "2"}})}, false),
            std::make_pair(false, std::string("SEX///10/0; Age/Age must be present in every "
                                              "episode//1/0")));
}

TEST_F(SpellChecks, TheSpellRecordNeedsAnId) {
  // The spell's own rule reports in section 1, the episode checks in section 0.
  EXPECT_EQ(Validate({Episode()}, false), std::make_pair(false, std::string("Id///2/1")));
  // A wrong count does not stop the spell's own rule, unlike a missing age, so both errors appear.
  EXPECT_EQ(Validate({}, false), std::make_pair(false, std::string("///7/0; Id///2/1")));
}

// The episode check with the mode's own rules over a few small lists.
class EpisodeCheck : public ::testing::Test {
 protected:
  // The validator is constructed on the table while it is still empty; the lists are filled here,
  // before the rules are added.
  EpisodeCheck() : validator_(lists_) {
    lists_["Age"] = {"0", "40"};
    lists_["SEX"] = {"1", "2"};
    lists_["ADMISORC"] = {"19"};
    lists_["ADMIMETH"] = {"11"};
    lists_["DISDEST"] = {"19"};
    lists_["DISMETH"] = {"1"};
    lists_["MAINSPEF"] = {"300"};
    lists_["TRETSPEF"] = {"300"};
    lists_["NEOCARE"] = {"8"};
    // The codes are listed in upper case only, so a lower-case code passes only if it has been
    // converted before the lookup.
    lists_["ICD"] = {"A011", "B021"};
    lists_["OPCS"] = {"H011"};
    // "0" is listed as well as "3"; it is the value that replaces a refused duration.
    lists_["EpiDur"] = {"0", "3"};
    lists_["CLASSPAT"] = {"1"};
    lists_["EPIORDER"] = {"01", "02"};
    PrepareStatus status;
    EXPECT_TRUE(validator_.AddRules(apc_rules::kEpisodeRules, status)) << status.Text();
  }

  // Each test gets its own copy to change, because the check edits the episode in place. The codes
  // are in lower case, and the optional NEOCARE is left out.
  static DataRecord Good() {
    DataRecord episode = Record({{"Id", "01"},
                                 {"Age", "40"},
                                 {"SEX", "1"},
                                 {"ADMISORC", "19"},
                                 {"ADMIMETH", "11"},
                                 {"DISDEST", "19"},
                                 {"DISMETH", "1"},
                                 {"MAINSPEF", "300"},
                                 {"TRETSPEF", "300"},
                                 {"EpiDur", "3"},
                                 {"CLASSPAT", "1"},
                                 {"PROCODET", "RX1"}});
    episode.List(items::kDiagnosis) = {"a011", "b021"};
    episode.List(items::kProcedure) = {"h011"};
    return episode;
  }

  ValidationListTable lists_;
  EpisodeValidator validator_;
};

TEST_F(EpisodeCheck, UpperCasesTheCodesOfAGoodEpisode) {
  DataRecord episode = Good();
  // The check changes the record it is given: the codes read back below are the converted ones.
  EXPECT_TRUE(CheckAPCEpisode(episode, validator_));
  EXPECT_EQ(*episode.FindList(items::kDiagnosis), (ItemList{"A011", "B021"}));
  EXPECT_EQ(*episode.FindList(items::kProcedure), (ItemList{"H011"}));
  EXPECT_EQ(episode.FindItem(items::kNeocare), nullptr) << "an optional item is not created";
  EXPECT_EQ(Describe(episode.errors()), "");
}

TEST_F(EpisodeCheck, ReportsBlankIdentifierAndFirstDiagnosis) {
  DataRecord episode = Good();
  episode.SetItem(items::kId, "");
  // Index 0 is reported as missing with code 2. The entries after it are still checked: "a011"
  // fails with code 3 because the list holds "A011", and X99 because it is not listed. Indexes
  // count from zero.
  episode.List(items::kDiagnosis) = {"", "a011", "X99"};
  EXPECT_FALSE(CheckAPCEpisode(episode, validator_));
  // With a blank first diagnosis nothing is upper-cased, so the validator sees "a011".
  EXPECT_EQ(Describe(episode.errors()),
            "Id///2/0; Diagnosis//0/2/0; Diagnosis/a011/1/3/0; "
            "Diagnosis/X99/2/3/0");

  // A record without any items or lists must not break the check. Both lists exist afterwards, and
  // a required item is created blank, while the optional NEOCARE stays absent.
  DataRecord bare;
  EXPECT_FALSE(CheckAPCEpisode(bare, validator_));
  EXPECT_NE(bare.FindList(items::kDiagnosis), nullptr);
  EXPECT_NE(bare.FindList(items::kProcedure), nullptr);
  EXPECT_EQ(bare.FindItem(items::kNeocare), nullptr);
  EXPECT_EQ(*bare.FindItem(items::kSex), "") << "a required item is created";
}

TEST_F(EpisodeCheck, ReplacesBadNumbersAndFlagsTheDuration) {
  DataRecord episode = Good();
  // A number is refused when its list does not hold it, so 400 fails like "abc", although it is
  // numeric.
  episode.SetItem(items::kEpiDur, "400");
  episode.SetItem(items::kAge, "abc");
  episode.SetItem(items::kCriticalcaredays, "x");
  episode.SetItem(items::kRehabilitationdays, "");
  EXPECT_FALSE(CheckAPCEpisode(episode, validator_));
  // The errors keep the text as received, while the items below already read "0". They come in the
  // order of the rules, not in the order in which the test sets the items.
  EXPECT_EQ(Describe(episode.errors()), "Age/abc//3/0; EpiDur/400//3/0; CRITICALCAREDAYS/x//3/0");
  EXPECT_EQ(*episode.FindItem(items::kAge), "0");
  EXPECT_EQ(*episode.FindItem(items::kEpiDur), "0");
  // The duration is the one number with a flag of its own, which tells later readers that the "0"
  // is a replacement.
  EXPECT_EQ(*episode.FindItem(items::kEpiDurV), "F");
  EXPECT_EQ(*episode.FindItem(items::kCriticalcaredays), "0");
  EXPECT_EQ(*episode.FindItem(items::kRehabilitationdays), "") << "an optional blank stays";
}

}  // namespace
}  // namespace grouper
