// What one record's trace notes between steps: the items a step wrote (not the gate items,
// nor a "DGVP" the rules created empty), the errors it added and removed, and which
// records carry a sink at all.
#include <gtest/gtest.h>

#include <string>

#include "records/DataRecord.h"
#include "records/ItemNames.h"
#include "trace/TracePoints.h"
#include "trace/TraceSink.h"

namespace grouper {
namespace {

// Writes made before the first TraceStep are the starting state and belong to no step. A step runs
// until the next TraceStep or Finish and is given what changed in between.
TEST(TraceSink, NotesWhatEachStepWroteInNameOrder) {
  const TraceNames names;
  TraceSink sink(names);
  DataRecord record;
  record.set_trace(&sink);
  record.SetItem(items::kHrg, "AA01A");
  record.List(items::kDiagnosis) = {"A01"};

  TraceStep(record, "First");
  record.SetItem(items::kHrg, "AA01A");  // the same text: no write
  record.SetItem(items::kSpellReportFlag, "1");
  record.SetItem(items::kGroupingMethodFlag, "D");
  record.SetItem(items::kGateTriggerField, items::kDiagnosis);
  record.SetItem(items::kGateTriggerPos, "0");
  record.Item(items::kDgvp);  // created empty, as the rules do
  record.List(items::kDiagnosis).push_back("B02");
  TraceStep(record, "Second");
  record.SetItem(items::kDgvp, "X101");
  sink.Finish(record);

  ASSERT_EQ(sink.steps().size(), 2u);
  const TracedStep& first = sink.steps()[0];
  EXPECT_EQ(first.name, "First");
  // Single items come first in name order, then lists: Diagnosis stands last although D sorts
  // before G. A changed list is noted with its whole new content, A01 as well as the added B02.
  ASSERT_EQ(first.wrote.size(), 3u);
  EXPECT_EQ(first.wrote[0].item, "GroupingMethodFlag");
  EXPECT_EQ(first.wrote[0].text, "D");
  EXPECT_EQ(first.wrote[1].item, "SpellReportFlag");
  EXPECT_EQ(first.wrote[2].item, "Diagnosis");
  EXPECT_TRUE(first.wrote[2].isList);
  EXPECT_EQ(first.wrote[2].values, (std::vector<std::string>{"A01", "B02"}));
  const TracedStep& second = sink.steps()[1];
  ASSERT_EQ(second.wrote.size(), 1u);
  EXPECT_EQ(second.wrote[0].item, "DGVP");
  EXPECT_EQ(second.wrote[0].text, "X101");
}

// The blank Age error is there before and after the step, so it appears in neither list.
// RemoveErrors has to run before SEX is added, because that error carries the same code kInvalid
// and would be taken out too.
TEST(TraceSink, NotesErrorsAddedAndRemoved) {
  const TraceNames names;
  TraceSink sink(names);
  DataRecord record;
  record.set_trace(&sink);
  record.AddError(GroupingError("Diagnosis", "X", 0, MessageCode::kInvalid, Section::kEpisode));
  record.AddError(GroupingError("Age", "", MessageCode::kBlank, Section::kEpisode));
  TraceStep(record, "Errors");
  const MessageCode invalid[] = {MessageCode::kInvalid};
  record.RemoveErrors(invalid);
  record.AddError(GroupingError("SEX", "9", MessageCode::kInvalid, Section::kEpisode));
  sink.Finish(record);

  const TracedStep& step = sink.steps().at(0);
  ASSERT_EQ(step.errorsRemoved.size(), 1u);
  EXPECT_EQ(step.errorsRemoved[0].field, "Diagnosis");
  ASSERT_EQ(step.errorsAdded.size(), 1u);
  EXPECT_EQ(step.errorsAdded[0].field, "SEX");
}

TEST(TraceSink, ReportsBeforeAnyNamedStepGoToAStepOfTheirOwn) {
  const TraceNames names;
  TraceSink sink(names);
  DataRecord record;
  record.set_trace(&sink);
  // No TraceStep has run yet, so the decision opens a step with the name Record instead of being
  // lost.
  TraceDecision(record, [] { return std::string("decided early"); });
  sink.Finish(record);
  ASSERT_EQ(sink.steps().size(), 1u);
  EXPECT_EQ(sink.steps()[0].name, "Record");
  EXPECT_EQ(sink.steps()[0].decisions, (std::vector<std::string>{"decided early"}));
}

// Assignment leaves the target's sink in place, construction by copy gives the new record none,
// and a move takes the sink along, so the moved record carries on as the traced one.
TEST(TraceSink, ACopyIsNotTracedAndAnAssignedRecordKeepsItsOwnSink) {
  const TraceNames names;
  TraceSink mine(names);
  TraceSink theirs(names);
  DataRecord traced;
  traced.set_trace(&mine);
  const DataRecord copy(traced);
  EXPECT_EQ(copy.trace(), nullptr);
  DataRecord other;
  other.set_trace(&theirs);
  other = traced;
  EXPECT_EQ(other.trace(), &theirs);
  DataRecord moved(std::move(traced));
  EXPECT_EQ(moved.trace(), &mine);

  // Without a sink the words of a decision are never made.
  DataRecord untraced;
  bool made = false;
  TraceDecision(untraced, [&] {
    made = true;
    return std::string();
  });
  EXPECT_FALSE(made);
}

}  // namespace
}  // namespace grouper
