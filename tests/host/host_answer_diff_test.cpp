// What compare finds different between two answers to one request, read through the host's
// answer reader: the spell where the mode shows it, each episode, and in a mode that hides
// the spell its errors and success within each episode's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compare/AnswerDiff.h"

namespace grouper::host {
namespace {

// Builds the two kinds of mode the tests need. The one that hides the spell also lists no spell
// fields, so the expected changes there carry episode numbers alone.
ModeSchema Mode(bool hideSpell) {
  ModeSchema mode;
  mode.name = hideSpell ? "NRD" : "APC";
  mode.hideSpellOutput = hideSpell;
  mode.outputEpisodeFields = {"HRG", "GroupingMethodFlag"};
  if (!hideSpell) mode.outputSpellFields = {"HRG", "UnbundledHRG"};
  return mode;
}

// Reads both answers with the same wanted items and turns each difference into one line of text,
// such as "0 HRG: A -> B". Comparing texts lets a failed test print the changes in readable form.
std::vector<std::string> Changes(const ModeSchema& mode, const char* older, const char* newer) {
  const ComparedItems items(&mode);
  const Answer a(older, items.wanted());
  const Answer b(newer, items.wanted());
  std::vector<std::string> texts;
  for (const FieldChange& change : DiffAnswers(a, b, items)) {
    // The episode number is zero-based, and kSpell takes its place for a change in the spell
    // itself.
    texts.push_back((change.episode == FieldChange::kSpell ? std::string("spell")
                                                           : std::to_string(change.episode)) +
                    " " + change.field + ": " + change.oldValue + " -> " + change.newValue);
  }
  return texts;
}

// Spell changes are expected under names with "Spell" in front, so the spell's HRG appears as
// SpellHRG and an episode's as plain HRG. List values are joined with semicolons: ["U1","U2"]
// reads U1;U2. An episode missing from one answer is expected to compare as an empty HRG and a
// Success of false, which gives "1 HRG: C -> " and "1 Success: true -> false".
TEST(AnswerDiff, FindsEachChangedFieldOfEachPart) {
  const struct {
    const char* name;
    bool hideSpell;
    const char* older;
    const char* newer;
    // The order counts, because whole vectors are compared: the spell's changes come before the
    // episode's, and within an episode HRG comes before Success, and Success before Errors.
    std::vector<std::string> changes;
  } cases[] = {
      {"the same answer",
       false,
       R"({"Success":true,"HRG":"A","Episodes":[{"Success":true,"HRG":"A"}]})",
       R"({"Success":true,"HRG":"A","Episodes":[{"Success":true,"HRG":"A"}]})",
       {}},
      {"the spell's items and an episode's",
       false,
       R"({"Success":true,"HRG":"A","UnbundledHRG":["U1"],"Episodes":[{"Success":true,"HRG":"A","GroupingMethodFlag":"P"}]})",
       R"({"Success":true,"HRG":"B","UnbundledHRG":["U1","U2"],"Episodes":[{"Success":true,"HRG":"B","GroupingMethodFlag":"D"}]})",
       {"spell SpellHRG: A -> B", "spell SpellUnbundledHRG: U1 -> U1;U2", "0 HRG: A -> B",
        "0 GroupingMethodFlag: P -> D"}},
      {"errors and success",
       false,
       R"({"Success":true,"HRG":"A","Episodes":[{"Success":true,"HRG":"A"}]})",
       R"({"Success":false,"HRG":"A","Episodes":[{"Success":false,"HRG":"A","Errors":[{"Field":"Age","Message":"is blank","Value":"","Index":""}]}]})",
       {"spell SpellSuccess: true -> false", "0 Success: true -> false",
        "0 Errors:  -> Age is blank"}},
      {"an episode only one answer has",
       true,
       R"({"Success":true,"Episodes":[{"Success":true,"HRG":"A"},{"Success":true,"HRG":"C"}]})",
       R"({"Success":true,"Episodes":[{"Success":true,"HRG":"A"}]})",
       {"1 HRG: C -> ", "1 Success: true -> false"}},
      {"a hidden spell's errors and success count in each episode's",
       true,
       R"({"Success":true,"Episodes":[{"Success":true,"HRG":"A"}]})",
       R"({"Success":false,"Errors":[{"Field":"Age","Message":"is blank","Value":"","Index":""}],"Episodes":[{"Success":true,"HRG":"A"}]})",
       {"0 Success: true -> false", "0 Errors:  -> Age is blank"}},
      {"the same errors with another value",
       true,
       R"({"Success":true,"Episodes":[{"Success":false,"Errors":[{"Field":"Age","Message":"is invalid","Value":"x","Index":""}]}]})",
       R"({"Success":true,"Episodes":[{"Success":false,"Errors":[{"Field":"Age","Message":"is invalid","Value":"y","Index":""}]}]})",
       {"0 Errors: Age is invalid (value \"x\") -> Age is invalid (value \"y\")"}},
  };
  // In the hidden mode a failed spell must show up in its episodes: an episode that itself says
  // Success true is still expected to change to false when the spell fails, and to take over the
  // spell's error text.
  for (const auto& test : cases) {
    EXPECT_EQ(Changes(Mode(test.hideSpell), test.older, test.newer), test.changes) << test.name;
  }
}

// Covers a mode that shows the spell's HRG, no mode at all, and a mode that hides the spell.
// ComparedItems accepts a null mode, and the matrix then does not count the spell.
TEST(AnswerDiff, TheMatrixCountsTheSpellWhereItShowsItsHrg) {
  const ModeSchema shown = Mode(false);
  EXPECT_TRUE(ComparedItems(&shown).matrixOnSpell());
  EXPECT_FALSE(ComparedItems(nullptr).matrixOnSpell());
  const ModeSchema hidden = Mode(true);
  EXPECT_FALSE(ComparedItems(&hidden).matrixOnSpell());
}

// The matrix reads an answer without its rows' items, so it must find the HRG they show.
TEST(AnswerDiff, TheMatrixCountsTheHrgTheRowsShow) {
  // The answers vary the form of HRG: a text, a list, an empty list, a repeated key, a number or
  // an object in place of text, and no HRG at all. No expected value is written down, since the
  // test asks for agreement between two ways of reading, not for a particular result.
  const struct {
    const char* name;
    const char* answer;
  } cases[] = {
      {"a text", R"({"HRG":"A","Episodes":[{"HRG":"B"}]})"},
      {"a list", R"({"HRG":["A","C"],"Episodes":[{"HRG":[]}]})"},
      {"the first of two", R"({"HRG":"A","HRG":"X","Episodes":[{"HRG":["B"],"HRG":"Y"}]})"},
      {"a first that is no text", R"({"HRG":1,"HRG":"A","Episodes":[{"HRG":{"x":"y"}}]})"},
      {"with escapes", R"({"HRG":"AB","Episodes":[{"HRG":[""B""]}]})"},
      {"none", R"({"Episodes":[{}]})"},
  };
  const ModeSchema mode = Mode(false);
  const ComparedItems items(&mode);
  for (const auto& test : cases) {
    // The same text is read twice, once with the items the rows need and once with the matrix's
    // own selection. The first reading supplies the expected value for the second.
    const Answer rows(test.answer, items.wanted());
    const Answer matrix(test.answer, items.matrixWanted());
    EXPECT_EQ(MatrixHrg(matrix, FieldChange::kSpell), rows.spell().Item("HRG")) << test.name;
    EXPECT_EQ(MatrixHrg(matrix, 0), rows.episode(0).Item("HRG")) << test.name;
    // No case has a second episode, so this checks that both readings also agree on an index past
    // the last episode.
    EXPECT_EQ(MatrixHrg(matrix, 1), rows.episode(1).Item("HRG")) << test.name;
  }
}

}  // namespace
}  // namespace grouper::host
