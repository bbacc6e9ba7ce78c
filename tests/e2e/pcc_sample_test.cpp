// The paediatric critical care mode "PCC" over the project's sample data, as the build
// enciphers it: one request for each outcome the sample's paediatric rows lead to, and
// the rules that span the days of a request.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "pcc_fixture.h"
#include "support/PluginLibrary.h"
#include "support/PreparationProblems.h"
#include "support/SampleModeTest.h"

namespace grouper::testing {
namespace {

// Shows the activity codes as the mode leaves them.
constexpr std::string_view kShowCodes = R"("ExtraEpisodeItems":["CCAC"],)";

// Sends requests to the plug-in kept by the base class. The spell id is fixed to P1, so each
// expected answer has to be built with P1 as well.
class PCCSample : public SampleModeTest {
 protected:
  PCCSample() : SampleModeTest("PCC") {}

  // The extras are pasted between the members Group and Spell, so they must be whole members that
  // end in a comma, as kShowCodes does. Without the comma the request is no longer valid JSON.
  std::string Group(std::string_view days, std::string_view extras = "") const {
    return plugin_.Process(DayRequest("PCC", "P1", days, extras));
  }
};

// One request of a single day and the answer worked out for it.
struct DayCase {
  // Names the row in the trace of a failed comparison.
  const char* name;
  const char* day;  // the day object sent
  // The flag of the whole answer. With a single day it has to agree with the Success written in
  // the day's own answer.
  bool success;
  const char* answer;  // the day object expected
};

// Asks for CCAC back in every row, because the mode can change the codes and the HRG alone would
// not show it. Code 07 by itself gives XB03Z, for example, while 20 and 07 together give XB02Z
// with both codes left as sent.
TEST_F(PCCSample, GroupsOneDayByItsDominantActivity) {
  // Errors are expected in a fixed order, with CCDate ahead of the others. Index is the position
  // in a list counted from 0, so the bad code in ["07","77"] has Index 1, and it is empty for a
  // field with one value. A day with errors gets UZ01Z and keeps its codes.
  const DayCase cases[] = {
      {"ventilated",
       R"({"Id":"1","CCDate":"20230110","DISDATE":"20230112","DISMETH":"1","PCC_CCUF":"04",)"
       R"("CCAC":["07"],"Diagnosis":["J219"]})",
       true, R"({"Id":"1","Success":true,"HRG":"XB03Z","CCAC":["07"]})"},
      {"the higher rank dominates and its rule reads the other codes",
       R"({"Id":"1","CCDate":"20230111","DISDATE":"20230112","DISMETH":"1","PCC_CCUF":"04",)"
       R"("CCAC":["20","07"]})",
       true, R"({"Id":"1","Success":true,"HRG":"XB02Z","CCAC":["20","07"]})"},
      {"refined by its first four characters",
       R"({"Id":"1","CCDate":"20230305","DISDATE":"20230306","DISMETH":"1","PCC_CCUF":"04",)"
       R"("CCAC":["07"],"Diagnosis":["Q213"],"Procedure":["E851"]})",
       true, R"({"Id":"1","Success":true,"HRG":"XB03A","CCAC":["07"]})"},
      {"a diagnosis sent in lower case is upper-cased before the rules read it",
       R"({"Id":"1","CCDate":"20230305","DISDATE":"20230306","DISMETH":"1","PCC_CCUF":"04",)"
       R"("CCAC":["07"],"Diagnosis":["q213"]})",
       true, R"({"Id":"1","Success":true,"HRG":"XB03A","CCAC":["07"]})"},
      {"no activity codes: 99 is added",
       R"({"Id":"1","CCDate":"20230420","DISDATE":"20230421","DISMETH":"1","PCC_CCUF":"17"})", true,
       R"({"Id":"1","Success":true,"HRG":"XB07Z","CCAC":["99"]})"},
      {"an empty list of codes gets 99 too",
       R"({"Id":"1","CCDate":"20230420","DISDATE":"20230421","DISMETH":"1","PCC_CCUF":"17",)"
       R"("CCAC":[""]})",
       true, R"({"Id":"1","Success":true,"HRG":"XB07Z","CCAC":["","99"]})"},
      {"codes of no rank and of rank 0 give no HRG and no error",
       R"({"Id":"1","CCDate":"20230420","DISDATE":"20230421","DISMETH":"1","PCC_CCUF":"17",)"
       R"("CCAC":["01","03"]})",
       true, R"({"Id":"1","Success":true,"CCAC":["01","03"]})"},
      {"a code of rank 1 dominates one of rank 0",
       R"({"Id":"1","CCDate":"20230420","DISDATE":"20230421","DISMETH":"1","PCC_CCUF":"17",)"
       R"("CCAC":["03","99"]})",
       true, R"({"Id":"1","Success":true,"HRG":"XB07Z","CCAC":["03","99"]})"},
      {"an invalid date and a blank unit function",
       R"({"Id":"1","CCDate":"20230230","DISDATE":"20230301","DISMETH":"1","PCC_CCUF":"",)"
       R"("CCAC":["07"]})",
       false,
       R"({"Id":"1","Success":false,"Errors":[{"Field":"CCDate","Message":"is invalid",)"
       R"("Value":"20230230","Index":""},{"Field":"PCC_CCUF","Message":"is blank","Value":"",)"
       R"("Index":""}],"HRG":"UZ01Z","CCAC":["07"]})"},
      {"no dates and no discharge method",
       R"({"Id":"1","CCDate":"","PCC_CCUF":"04","CCAC":["07"]})", false,
       R"({"Id":"1","Success":false,"Errors":[{"Field":"CCDate","Message":"is blank",)"
       R"("Value":"","Index":""},{"Field":"DISDATE","Message":"is blank","Value":"",)"
       R"("Index":""},{"Field":"DISMETH","Message":"is blank","Value":"","Index":""}],)"
       R"("HRG":"UZ01Z","CCAC":["07"]})"},
      {"a date of another shape and unknown codes at their positions",
       R"({"Id":"1","CCDate":"2023-1-1","DISDATE":"20230101","DISMETH":"1","PCC_CCUF":"04",)"
       R"("CCAC":["07","77"],"Diagnosis":["J219","ZZZ9"],"Procedure":["E851","X999"]})",
       false,
       R"({"Id":"1","Success":false,"Errors":[{"Field":"CCDate","Message":"is invalid",)"
       R"("Value":"2023-1-1","Index":""},{"Field":"CCAC","Message":"is invalid","Value":"77",)"
       R"("Index":"1"},{"Field":"Diagnosis","Message":"is invalid","Value":"ZZZ9","Index":"1"},)"
       R"({"Field":"Procedure","Message":"is invalid","Value":"X999","Index":"1"}],)"
       R"("HRG":"UZ01Z","CCAC":["07","77"]})"},
  };
  for (const DayCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Group(c.day, kShowCodes), DayAnswer(c.success, "P1", c.answer));
  }
}

// Both days send method 4 with a discharge on 6 March. The first day is 5 March, so its 4 becomes
// 9; the second is the discharge day and keeps 4. Both group to XB03Z, so DISMETH is asked back to
// make the difference visible.
TEST_F(PCCSample, DiedCountsOnTheDischargeDayOnly) {
  const std::string days =
      R"({"Id":"1","CCDate":"20230305","DISDATE":"20230306","DISMETH":"4","PCC_CCUF":"04",)"
      R"("CCAC":["07"]},)"
      R"({"Id":"2","CCDate":"20230306","DISDATE":"20230306","DISMETH":"4","PCC_CCUF":"04",)"
      R"("CCAC":["07"]})";
  EXPECT_EQ(Group(days, R"("ExtraEpisodeItems":["DISMETH"],)"),
            DayAnswer(true, "P1",
                      R"({"Id":"1","Success":true,"HRG":"XB03Z","DISMETH":"9"},)"
                      R"({"Id":"2","Success":true,"HRG":"XB03Z","DISMETH":"4"})"));
}

// With no day to fail, the flag of the answer stays true and Episodes is an empty list.
TEST_F(PCCSample, RequestWithoutDaysSucceeds) { EXPECT_EQ(Group(""), DayAnswer(true, "P1", "")); }

// The second day sends discharge method 6, which is invalid. It gets UZ01Z and turns the flag of
// the whole answer to false, but the first day still receives its own HRG. CCAC is not asked back
// here, so the days are answered without it.
TEST_F(PCCSample, OneFailedDayFailsTheRequestOnly) {
  const std::string days =
      R"({"Id":"1","CCDate":"20230110","DISDATE":"20230112","DISMETH":"1","PCC_CCUF":"04",)"
      R"("CCAC":["10"]},)"
      R"({"Id":"2","CCDate":"20230111","DISDATE":"20230112","DISMETH":"6","PCC_CCUF":"04",)"
      R"("CCAC":["10"]})";
  EXPECT_EQ(Group(days),
            DayAnswer(false, "P1",
                      R"({"Id":"1","Success":true,"HRG":"XB04Z"},)"
                      R"({"Id":"2","Success":false,"Errors":[{"Field":"DISMETH",)"
                      R"("Message":"is invalid","Value":"6","Index":""}],"HRG":"UZ01Z"})"));
}

// Days of one request, segment by segment: `count` days that send `codes` and are expected
// with `hrg` and the activity codes `left`.
struct Segment {
  // Days in a row that share the same codes and the same expected result.
  int count;
  // The quotes belong to the text: R"("53","52")" is sent as ["53","52"].
  const char* codes;  // the CCAC array sent, without brackets
  const char* hrg;    // "" when the day is expected without an HRG
  // Equal to the codes sent unless the mode rewrites them, as when "52" is sent and "57" is
  // expected.
  const char* left;   // the CCAC array expected, without brackets
  // When false, the day sends 30 February as its CCDate and so fails its checks. Its Id is still
  // the real date, and it still takes up one day of the sequence.
  bool validDate = true;
};

// The request of the segments' days, one calendar day after another from 1 January 2023,
// and the answer worked out segment by segment.
struct DayRun {
  // Comma-separated day objects without the outer brackets, which DayRequest and DayAnswer add.
  std::string days;
  std::string answer;
  // Turns false with the first invalid day and stays so, since one failed day fails the whole
  // answer.
  bool success = true;
};

// Builds request and expected answer in the same loop, so that the two lists stay in step day by
// day.
DayRun BuildRun(const std::vector<Segment>& segments) {
  DayRun run;
  // Runs on across segments and is not reset. A first segment of 90 days covers 1 January to 31
  // March, and the next one starts on 1 April. This keeps the Ids unique and the dates without
  // gaps.
  int offset = 0;
  for (const Segment& segment : segments) {
    for (int i = 0; i < segment.count; ++i, ++offset) {
      const std::string id = DayAfterNewYear2023(offset);
      const std::string date = segment.validDate ? id : "20230230";
      if (!run.days.empty()) run.days += ",";
      // The discharge date lies after every day built here, as the longest run of 95 days ends on
      // 5 April. No day is therefore the discharge day.
      run.days += R"({"Id":")" + id + R"(","CCDate":")" + date +
                  R"(","DISDATE":"20231231","DISMETH":"1","PCC_CCUF":"16","CCAC":[)" +
                  segment.codes + "]}";
      if (!run.answer.empty()) run.answer += ",";
      if (segment.validDate) {
        run.answer += R"({"Id":")" + id + R"(","Success":true)";
      } else {
        run.success = false;
        run.answer += R"({"Id":")" + id +
                      R"(","Success":false,"Errors":[{"Field":"CCDate","Message":"is invalid",)"
                      R"("Value":"20230230","Index":""}])";
      }
      // An empty hrg leaves the member out altogether, which is how the mode answers a day without
      // an HRG; "HRG":"" would not match.
      if (*segment.hrg != '\0') run.answer += R"(,"HRG":")" + std::string(segment.hrg) + "\"";
      run.answer += R"(,"CCAC":[)" + std::string(segment.left) + "]}";
    }
  }
  return run;
}

struct RunCase {
  const char* name;
  std::vector<Segment> segments;
};

// Once 90 days of a run are counted, the dominant code of the next day is recoded, 52 to 57 or 53
// to 58, and the day is grouped again with the new code.
TEST_F(PCCSample, LongTermActivityIsRecodedAfterNinetyDaysOfARun) {
  // The lengths are chosen to tell the rules apart. After a break, 60 + 34 = 94 days would pass 90
  // if the count went on, so the unchanged last days prove a fresh start. With a failed day in
  // between, 50 + 40 = 90 days count, so recoding starts on the 92nd day sent. In the last row 53
  // becomes 58, but the untouched 52 still gives XB06Z.
  const RunCase cases[] = {
      {"95 days of long-term ventilation: from the 91st day on it is recoded",
       {{90, R"("52")", "XB06Z", R"("52")"}, {5, R"("52")", "XB07Z", R"("57")"}}},
      {"95 days of long-term airway support",
       {{90, R"("53")", "XB06Z", R"("53")"}, {5, R"("53")", "XB07Z", R"("58")"}}},
      {"a day of another HRG breaks the run, and the count starts again",
       {{60, R"("52")", "XB06Z", R"("52")"},
        {1, R"("07")", "XB03Z", R"("07")"},
        {34, R"("52")", "XB06Z", R"("52")"}}},
      {"a day dominated by the other long-term code breaks the run",
       {{80, R"("52")", "XB06Z", R"("52")"},
        {1, R"("53")", "XB06Z", R"("53")"},
        {14, R"("52")", "XB06Z", R"("52")"}}},
      {"each recoded day is grouped again, until a day breaks the run",
       {{90, R"("52")", "XB06Z", R"("52")"},
        {2, R"("52")", "XB07Z", R"("57")"},
        {1, R"("10")", "XB04Z", R"("10")"},
        {2, R"("52")", "XB06Z", R"("52")"}}},
      {"a day that fails its checks neither counts nor breaks the run",
       {{50, R"("52")", "XB06Z", R"("52")"},
        {1, R"("52")", "UZ01Z", R"("52")", false},
        {40, R"("52")", "XB06Z", R"("52")"},
        {4, R"("52")", "XB07Z", R"("57")"}}},
      {"a day without a ranked code neither counts nor breaks the run",
       {{50, R"("52")", "XB06Z", R"("52")"},
        {1, R"("01")", "", R"("01")"},
        {40, R"("52")", "XB06Z", R"("52")"},
        {4, R"("52")", "XB07Z", R"("57")"}}},
      {"of two codes of equal rank the first dominates and its run is counted",
       {{90, R"("53","52")", "XB06Z", R"("53","52")"},
        {2, R"("53","52")", "XB06Z", R"("58","52")"}}},
  };
  // The requests go to the same plug-in one after another, so the rows also show that a count does
  // not carry over from one request to the next.
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DayRun run = BuildRun(c.segments);
    EXPECT_EQ(Group(run.days, kShowCodes), DayAnswer(run.success, "P1", run.answer));
  }
}

// Unlike the ninety-day rule, this one adds up days across the whole request, whatever lies
// between them.
TEST_F(PCCSample, ExtracorporealSupportCountsOnSevenDaysOfARequest) {
  // In the second row the first day sends 13 twice. Counted by code, the limit would be passed on
  // the seventh day; counted by day, 1 + 6 = 7 days keep it and the eighth loses it. In the third
  // row 3 + 4 = 7 days carry the code, so the thirteenth day sent is the first to lose it. A
  // blanked code keeps its place as "", and 99 is added only when no other code is left.
  const RunCase cases[] = {
      {"eight days: on the eighth the code is blanked and the day gets 99",
       {{7, R"("13")", "XB01Z", R"("13")"}, {1, R"("13")", "XB07Z", R"("","99")"}}},
      {"a day counts once however many codes it has; a blanked code leaves the others",
       {{1, R"("13","13")", "XB01Z", R"("13","13")"},
        {6, R"("13","07")", "XB01Z", R"("13","07")"},
        {2, R"("07","13")", "XB03Z", R"("07","")"}}},
      {"days without the code do not count",
       {{3, R"("13")", "XB01Z", R"("13")"},
        {5, R"("07")", "XB03Z", R"("07")"},
        {4, R"("13")", "XB01Z", R"("13")"},
        {1, R"("13")", "XB07Z", R"("","99")"}}},
      {"days that fail their checks count too",
       {{7, R"("13")", "UZ01Z", R"("13")", false}, {1, R"("13")", "XB07Z", R"("","99")"}}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DayRun run = BuildRun(c.segments);
    EXPECT_EQ(Group(run.days, kShowCodes), DayAnswer(run.success, "P1", run.answer));
  }
}

TEST_F(PCCSample, DaysAreTakenInRequestOrderNotByDate) {
  // The same eight days of extracorporeal support sent latest first: the code is blanked
  // on the last day sent, the earliest by date.
  std::string days;
  std::string answer;
  // Goes from 8 January down to 1 January, so the order of sending is the reverse of the order by
  // date.
  for (int offset = 7; offset >= 0; --offset) {
    const std::string date = DayAfterNewYear2023(offset);
    if (!days.empty()) days += ",";
    days += R"({"Id":")" + date + R"(","CCDate":")" + date +
            R"(","DISDATE":"20230131","DISMETH":"1","PCC_CCUF":"04","CCAC":["13"]})";
    if (!answer.empty()) answer += ",";
    // Offset 0 is the eighth day sent and the earliest date. Were the days sorted first, 8 January
    // would lose its code instead.
    answer +=
        R"({"Id":")" + date + R"(","Success":true,)" +
        (offset > 0 ? R"("HRG":"XB01Z","CCAC":["13"]})" : R"("HRG":"XB07Z","CCAC":["","99"]})");
  }
  EXPECT_EQ(Group(days, kShowCodes), DayAnswer(true, "P1", answer));
}

}  // namespace
}  // namespace grouper::testing
