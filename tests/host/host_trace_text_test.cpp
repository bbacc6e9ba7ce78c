// The readable trace of `grouper explain`, written from the one reading of an answer: what
// each member of a step shows, and that a part's members count as the answer first gave them.
#include <gtest/gtest.h>

#include <string>

#include "answer/Answer.h"
#include "answer/TraceText.h"

namespace grouper::host {
namespace {

// An entry of Trace that is not an object still takes its number: "scalar" and [1,2] become steps
// 2 and 3 with empty names. A decision that is not a text is dropped instead, as the 5 between two
// texts is. A part whose Trace is empty, missing or not a list says that no steps were traced.
TEST(TraceTextTest, WritesEveryPartOfATraceAsTheAnswerFirstGaveIt) {
  const struct {
    const char* name;
    // Of repeated members the first counts, even if it is of no use: a Chosen of [1] followed by
    // an object reads as nothing chosen. A lookup with Entry false says "no entry" and has no line
    // about a choice.
    const char* answer;
    // Whole numbers are shown with their sign, as in group -3, and 1.5 leaves the place of the
    // candidate blank. Empty parts of an error drop out with their punctuation, so "is blank" has
    // no value or position behind it.
    const char* text;
  } cases[] = {
      {"every kind of step member, with numbers, odd values and a second Rules or Step that is "
       "passed over",
       R"json({"Id":"S1","Success":true,"HRG":"AB12C","Trace":[{"Step":"DiagnosisHrg","Lookups":[{"Grouping":"Core1","Field":"ICD","Key":"I210","GateTriggerField":"Diagnosis","GateTriggerPos":"0","Entry":true,"Rules":[{"Group":1,"Rule":"Always","Held":true,"Conditions":[{"Type":"True","Held":true}]},{"Group":1,"Candidate":1,"HRG":"EB10A","Rule":"NextDiagShock","Held":false,"Conditions":[{"Type":"NextDataItemInList","Item":"Diagnosis","From":2,"To":99,"List":"CardiogenicShock","Held":false},{"Type":"Sum","From":1,"To":3,"Threshold":12,"Held":true}]}],"Chosen":{"Group":1,"Candidate":4,"HRG":"EB10C","Error":"E1"}},{"Grouping":"Core2","Field":"OPCS","Key":"X","Entry":false},{"Grouping":"Core3","Field":"OPCS","Key":"Y","Entry":true,"Rules":[],"Chosen":null}],"Rules":[{"Rule":"Alone","Held":false},{"Rule":7,"Held":"yes"}],"Decisions":["dominant episode 2",5,"a\u0000b"],"Wrote":[{"Item":"DiagHRG","Value":"EB10C"},{"Item":"L","Values":["a",1,"b\"c"]},{"Item":"N","Value":3}],"ErrorsAdded":[{"Field":"ADMIMETH","Message":"is invalid","Value":"99","Index":"2"}],"ErrorsRemoved":[{"Field":"F","Message":"M"}]}],"Episodes":[{"Id":"E1","Success":false,"HRG":["A","B"],"Errors":[{"Field":"AGE","Message":"is blank","Value":"","Index":""}],"Trace":[]},{"Success":true,"Trace":[{"Step":"A","Step":"B","Lookups":"no","Rules":[{"Rule":"r1","Held":true}],"Rules":[{"Rule":"r2","Held":true}]},"scalar",[1,2]]},{"Id":"E3","Success":true,"Trace":5}]})json",
       R"json(Spell S1: Success true, HRG AB12C
  1. DiagnosisHrg
    looked up "I210" in Core1 / ICD (gate: Diagnosis at 0)
      group 1 trigger rule Always: held
        True: held
      group 1 candidate 1 (EB10A) rule NextDiagShock: failed
        NextDataItemInList Diagnosis positions 2..99 in CardiogenicShock: failed
        Sum positions 1..3, threshold 12: held
      chose group 1 candidate 4: EB10C (error E1)
    looked up "X" in Core2 / OPCS: no entry
    looked up "Y" in Core3 / OPCS
      chose nothing: no group and candidate held
    rule Alone: failed
    rule (missing): failed
    decided: dominant episode 2
    decided: a
    wrote DiagHRG = "EB10C"
    wrote L = ["a", "", "b"c"]
    wrote N = "3"
    added error ADMIMETH: is invalid (value "99") at 2
    removed error F: M
Episode 1 (Id E1): Success false
  error AGE: is blank
  (no steps traced)
Episode 2: Success true
  1. A
    rule r1: held
  2. 
  3. 
Episode 3 (Id E3): Success true
  (no steps traced)
)json"},
      {"an episode's trace alone, with a gate without position and a choice with a number that is "
       "not whole",
       R"json({"Success":true,"Episodes":[{"Id":"X","Success":true,"Trace":[{"Step":"Only","Lookups":[{"Key":"K","Grouping":"G","Field":"F","GateTriggerField":"Gate","Entry":true,"Chosen":{"Group":-3,"Candidate":1.5,"HRG":"H"}}],"Wrote":[{"Item":"I"}]}]}]})json",
       R"json(Spell: Success true
  (no steps traced)
Episode 1 (Id X): Success true
  1. Only
    looked up "K" in G / F (gate: Gate)
      chose group -3 candidate : H
    wrote I = ""
)json"},
      {"a Chosen that is first not an object, members the trace does not know, and a decision that "
       "is not a text",
       R"json({"Success":true,"HRG":"Z","Trace":[{"Step":"S","Lookups":[{"Key":"K","Entry":true,"Chosen":[1],"Chosen":{"Group":1}}],"Nested":{"Deep":[[[{"Step":"no"}]]]},"Decisions":[{"x":1},"ok"]}]})json",
       R"json(Spell: Success true, HRG Z
  1. S
    looked up "K" in  / 
      chose nothing: no group and candidate held
    decided: ok
)json"},
      {"the first Id and the first Trace of a part",
       R"json({"Success":true,"Id":"S4","Id":"S5","Trace":[{"Step":"S"}],"Trace":[{"Step":"T"}]})json",
       R"json(Spell S4: Success true
  1. S
)json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The last argument asks the reading to keep the steps, which ReadableTrace writes from. No
    // further member names are asked for.
    const Answer answer(c.answer, {}, true);
    // The odd values above are valid JSON, so a case that fails here has a mistake in its text.
    ASSERT_TRUE(answer.valid());
    EXPECT_TRUE(HasTrace(answer));
    EXPECT_EQ(ReadableTrace(answer), c.text);
  }
}

// The presence of the member decides, not its value: null and an empty list count as a trace. One
// inside another member, such as Note, does not, because it belongs to neither the spell nor an
// episode.
TEST(TraceTextTest, AnAnswerHasATraceWhenAnyPartHasATraceMember) {
  const struct {
    const char* answer;
    bool traced;
  } cases[] = {
      {R"({"Success":true,"HRG":"A"})", false},
      {R"({"Success":true,"Episodes":[{"Success":true}],"Note":{"Trace":[]}})", false},
      {R"({"Success":true,"Episodes":[{"Success":true},{"Success":true,"Trace":[]}]})", true},
      {R"({"Success":true,"Trace":null})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // The answer is a temporary that lives until the end of this statement, long enough for
    // HasTrace to look at it.
    EXPECT_EQ(HasTrace(Answer(c.answer, {}, true)), c.traced);
  }
}

// Without the last argument the steps are not taken apart, so their list stays empty although the
// answer has one.
TEST(TraceTextTest, AReadingThatKeepsNoTracesKeepsNoSteps) {
  const Answer answer(R"({"Id":"S","Success":true,"Trace":[{"Step":"A"}]})", {});
  EXPECT_TRUE(answer.spell().steps.empty());
  // The member is still kept as raw JSON text, just as the answer wrote it, so it can be passed on
  // without being read step by step.
  EXPECT_EQ(answer.spell().trace, R"([{"Step":"A"}])");
}

}  // namespace
}  // namespace grouper::host
