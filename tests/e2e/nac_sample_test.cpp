// The outpatient mode "NAC" over the project's sample data, as the build enciphers it: one
// request for each outcome the sample's outpatient rows lead to.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "pcc_fixture.h"
#include "support/PluginLibrary.h"
#include "support/PreparationProblems.h"
#include "support/SampleModeTest.h"

namespace grouper::testing {
namespace {

// Each test sends one whole request through the plug-in and compares the whole answer text. Member
// order, an absent member and an empty one therefore all matter: "ALT_HRG":"" is expected where
// there is no alternative HRG, while DGVP is left out altogether when no procedure is reported.
class NACSample : public SampleModeTest {
 protected:
  NACSample() : SampleModeTest("NAC") {}

  // `attendances` is the inside of the request's attendance array: objects joined by commas, or
  // nothing for an empty array. `extras` is raw JSON for further request members and has to bring
  // its own trailing comma, as the ProcedureOld test does.
  std::string Group(std::string_view attendances, std::string_view extras = "") const {
    return plugin_.Process(DayRequest("NAC", "A1", attendances, extras));
  }
};

// An attendance of a woman of 54 with `members` added.
std::string Attendance(std::string_view members) {
  // The fixed part ends in a comma, so `members` must hold at least one member and no trailing
  // comma, or the JSON is malformed. Repeating a key is possible: one case below adds "SEX":"3"
  // after the fixed "SEX":"2", and its expected error quotes 3, so the later value counts.
  return std::string(R"({"Id":"1","Age":"54","SEX":"2",)") + std::string(members) + "}";
}

// One row of the tables below: the attendance sent, and the two levels of outcome expected for it.
struct AttendanceCase {
  const char* name;
  // Owned text, because Attendance returns a temporary that a plain pointer would outlive. The
  // expected answers are literals and can stay pointers.
  std::string attendance;  // the attendance object sent
  // The Success of the request, not of the attendance. The two differ in the X898 row, where the
  // attendance says true and the request false.
  bool success;
  const char* answer;  // the attendance object expected
};

// The rows pin which source supplies the HRG. A procedure HRG comes first (flag P), whatever its
// place in the list: X622 before M459 still gives LB15Z. Otherwise the attendance type decides
// (flag O): 1, 2, 3 and 4 give WF01B, WF01A, WF01D and WF01C, and 5 gives WF01A like a follow-up.
// X622 and X623 turn WF01 into WF02. ALT_HRG follows the main specialty and attendance type
// independently, so HN10Z still carries WF11A for specialty 110 and type 3.
TEST_F(NACSample, GroupsAnAttendanceByTheFirstHrgThatApplies) {
  const AttendanceCase cases[] = {
      {"first attendance, no procedure",
       Attendance(R"("MAINSPEF":"320","TRETSPEF":"320","FIRSTATT":"1","Procedure":[])"), true,
       R"({"Id":"1","Success":true,"HRG":"WF01B","GroupingMethodFlag":"O","ALT_HRG":"WF12A"})"},
      {"follow-up attendance", Attendance(R"("MAINSPEF":"110","TRETSPEF":"110","FIRSTATT":"2")"),
       true,
       R"({"Id":"1","Success":true,"HRG":"WF01A","GroupingMethodFlag":"O","ALT_HRG":"WF11B"})"},
      {"first attendance by telephone or video",
       Attendance(R"("MAINSPEF":"300","TRETSPEF":"300","FIRSTATT":"3")"), true,
       R"({"Id":"1","Success":true,"HRG":"WF01D","GroupingMethodFlag":"O","ALT_HRG":"WF12A"})"},
      {"follow-up by telephone or video",
       Attendance(R"("MAINSPEF":"300","TRETSPEF":"300","FIRSTATT":"4")"), true,
       R"({"Id":"1","Success":true,"HRG":"WF01C","GroupingMethodFlag":"O","ALT_HRG":"WF12B"})"},
      {"another attendance type", Attendance(R"("MAINSPEF":"300","TRETSPEF":"300","FIRSTATT":"5")"),
       true,
       R"({"Id":"1","Success":true,"HRG":"WF01A","GroupingMethodFlag":"O","ALT_HRG":"WF12B"})"},
      {"several professionals at a first attendance",
       Attendance(R"("MAINSPEF":"430","TRETSPEF":"430","FIRSTATT":"1","Procedure":["X622"])"), true,
       R"({"Id":"1","Success":true,"HRG":"WF02B","GroupingMethodFlag":"O","DGVP":"X622",)"
       R"("ALT_HRG":""})"},
      {"several professionals at a follow-up by telephone",
       Attendance(R"("MAINSPEF":"300","TRETSPEF":"300","FIRSTATT":"4","Procedure":["x623"])"), true,
       R"({"Id":"1","Success":true,"HRG":"WF02C","GroupingMethodFlag":"O","DGVP":"X623",)"
       R"("ALT_HRG":"WF12B"})"},
      {"an assessment found through the X62 fallback",
       Attendance(R"("MAINSPEF":"340","TRETSPEF":"340","FIRSTATT":"2","Procedure":["X621"])"), true,
       R"({"Id":"1","Success":true,"HRG":"WF05Z","GroupingMethodFlag":"P","DGVP":"X621",)"
       R"("ALT_HRG":""})"},
      {"the procedure HRG wins",
       Attendance(R"("MAINSPEF":"101","TRETSPEF":"101","FIRSTATT":"2","Procedure":["m459"])"), true,
       R"({"Id":"1","Success":true,"HRG":"LB15Z","GroupingMethodFlag":"P","DGVP":"M459",)"
       R"("ALT_HRG":""})"},
      {"the procedure HRG wins over the assessment codes",
       Attendance(R"("MAINSPEF":"101","TRETSPEF":"101","FIRSTATT":"1",)"
                  R"("Procedure":["X622","M459"])"),
       true,
       R"({"Id":"1","Success":true,"HRG":"LB15Z","GroupingMethodFlag":"P","DGVP":"M459",)"
       R"("ALT_HRG":""})"},
      {"a code combination rewritten before the procedure HRG",
       Attendance(R"("MAINSPEF":"110","TRETSPEF":"110","FIRSTATT":"3",)"
                  R"("Procedure":["W371","Z941"])"),
       true,
       R"({"Id":"1","Success":true,"HRG":"HN10Z","GroupingMethodFlag":"P","DGVP":"W371+Z941",)"
       R"("ALT_HRG":"WF11A"})"},
      {"chemotherapy: two unbundled HRGs and the codes they account for blanked",
       Attendance(R"("MAINSPEF":"800","TRETSPEF":"800","FIRSTATT":"2",)"
                  R"("Procedure":["X721","X702"])"),
       true,
       R"({"Id":"1","Success":true,"HRG":"WF01A","GroupingMethodFlag":"O","ALT_HRG":"WF12B",)"
       R"("UnbundledHRG":["SB42Z","SB22Z"]})"},
      {"imaging at a first attendance",
       Attendance(R"("MAINSPEF":"110","TRETSPEF":"110","FIRSTATT":"1","Procedure":["U051"])"), true,
       R"({"Id":"1","Success":true,"HRG":"WF01B","GroupingMethodFlag":"O","ALT_HRG":"WF11A",)"
       R"("UnbundledHRG":["RD20A"]})"},
      {"palliative medicine counts one day without a day count",
       Attendance(R"("MAINSPEF":"315","TRETSPEF":"315","FIRSTATT":"2")"), true,
       R"({"Id":"1","Success":true,"HRG":"WF01A","GroupingMethodFlag":"O","ALT_HRG":"",)"
       R"("UnbundledHRG":["SD04A*1"]})"},
      {"no palliative care HRG for a nursing attendance",
       Attendance(R"("MAINSPEF":"300","TRETSPEF":"950","FIRSTATT":"2")"), true,
       R"({"Id":"1","Success":true,"HRG":"WF01A","GroupingMethodFlag":"O","ALT_HRG":"WF12B"})"},
      {"a main specialty whose alternative is UZ01Z has none",
       Attendance(R"("MAINSPEF":"560","TRETSPEF":"560","FIRSTATT":"2")"), true,
       R"({"Id":"1","Success":true,"HRG":"WF01A","GroupingMethodFlag":"O","ALT_HRG":""})"},
  };
  for (const AttendanceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An EXPECT, not an ASSERT, so a failing row does not hide the later ones; the trace above
    // tells which row it was.
    EXPECT_EQ(Group(c.attendance), DayAnswer(c.success, "A1", c.answer));
  }
}

// Every request here fails and every HRG is UZ01Z with flag U, but for different reasons: invalid
// or blank fields, an unknown procedure, or a procedure that leads to an unbundled UZ01Z. ALT_HRG
// is empty even where the specialty has one: 800 with type 2 gives WF12B in the chemotherapy row
// above, but nothing here with X709. The Index of a procedure error counts from 0, so ZZ99 in
// second place is reported at 1, and it is blank for single fields.
TEST_F(NACSample, AttendancesThatCannotBeGrouped) {
  const AttendanceCase cases[] = {
      {"invalid sex and blank first attendance: no alternative HRG either",
       Attendance(R"("SEX":"3","MAINSPEF":"300","TRETSPEF":"300","FIRSTATT":"")"), false,
       R"({"Id":"1","Success":false,"Errors":[{"Field":"SEX","Message":"is invalid",)"
       R"("Value":"3","Index":""},{"Field":"FIRSTATT","Message":"is blank","Value":"",)"
       R"("Index":""}],"HRG":"UZ01Z","GroupingMethodFlag":"U","ALT_HRG":""})"},
      {"no age, specialties or attendance type", R"({"Id":"1","SEX":"1"})", false,
       R"({"Id":"1","Success":false,"Errors":[{"Field":"Age","Message":"is blank","Value":"",)"
       R"("Index":""},{"Field":"MAINSPEF","Message":"is blank","Value":"","Index":""},)"
       R"({"Field":"TRETSPEF","Message":"is blank","Value":"","Index":""},{"Field":"FIRSTATT",)"
       R"("Message":"is blank","Value":"","Index":""}],"HRG":"UZ01Z","GroupingMethodFlag":"U",)"
       R"("ALT_HRG":""})"},
      {"an unknown procedure after one sent in lower case",
       Attendance(R"("MAINSPEF":"300","TRETSPEF":"300","FIRSTATT":"1",)"
                  R"("Procedure":["h229","ZZ99"])"),
       false,
       R"({"Id":"1","Success":false,"Errors":[{"Field":"Procedure","Message":"is invalid",)"
       R"("Value":"ZZ99","Index":"1"}],"HRG":"UZ01Z","GroupingMethodFlag":"U","DGVP":"H229",)"
       R"("ALT_HRG":""})"},
      {"an unspecified chemotherapy band: UZ01Z with its error",
       Attendance(R"("MAINSPEF":"800","TRETSPEF":"800","FIRSTATT":"2","Procedure":["X709"])"),
       false,
       R"({"Id":"1","Success":false,"Errors":[{"Field":"Procedure","Message":"UZ06 - Poorly )"
       R"(coded procedure for Casemix grouping purposes","Value":"X709","Index":"0"}],)"
       R"("HRG":"UZ01Z","GroupingMethodFlag":"U","ALT_HRG":"","UnbundledHRG":["UZ01Z"]})"},
      {"an unbundled UZ01Z without an error: the attendance is grouped, the request is not",
       Attendance(R"("MAINSPEF":"370","TRETSPEF":"370","FIRSTATT":"1","Procedure":["X898"])"),
       false,
       R"({"Id":"1","Success":true,"HRG":"UZ01Z","GroupingMethodFlag":"U","ALT_HRG":"",)"
       R"("UnbundledHRG":["UZ01Z"]})"},
  };
  for (const AttendanceCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Group(c.attendance), DayAnswer(c.success, "A1", c.answer));
  }
}

// Grouping blanks X721 and X702 once SB42Z and SB22Z account for them, so a missing restore would
// show as changed procedures in the answer. Sending x721 in lower case shows that both the
// restored list and ProcedureOld hold the upper-case form.
TEST_F(NACSample, ProceduresAsReceivedAndNoDuration) {
  // The host's own "ProcedureOld" and "EpiDur" are replaced; the procedures blanked for
  // the unbundled HRGs are restored from the received ones.
  const std::string attendance =
      Attendance(R"("MAINSPEF":"800","TRETSPEF":"800","FIRSTATT":"2","EpiDur":"5",)"
                 R"("Procedure":["x721","X702"],"ProcedureOld":["A01"])");
  // These items are not in the default answer, so they must be asked for by name to be seen at
  // all.
  EXPECT_EQ(Group(attendance, R"("ExtraEpisodeItems":["EpiDur","Procedure","ProcedureOld"],)"),
            DayAnswer(true, "A1",
                      R"({"Id":"1","Success":true,"HRG":"WF01A","GroupingMethodFlag":"O",)"
                      R"("ALT_HRG":"WF12B","UnbundledHRG":["SB42Z","SB22Z"],"EpiDur":"0",)"
                      R"("Procedure":["X721","X702"],"ProcedureOld":["X721","X702"]})"));
}

// One attendance that fails turns the request's Success to false but leaves its neighbours'
// results alone. The attendances share the Id 1, which shows that equal Ids are neither merged nor
// refused and that answers keep the order sent.
TEST_F(NACSample, RequestSucceedsOnlyWhenEveryAttendanceGroups) {
  const std::string good = Attendance(R"("MAINSPEF":"320","TRETSPEF":"320","FIRSTATT":"1")");
  // Only the main specialty differs from the good attendance, so exactly one error is expected.
  const std::string bad = Attendance(R"("MAINSPEF":"999","TRETSPEF":"320","FIRSTATT":"1")");
  const std::string goodAnswer =
      R"({"Id":"1","Success":true,"HRG":"WF01B","GroupingMethodFlag":"O","ALT_HRG":"WF12A"})";
  EXPECT_EQ(Group(good + "," + good), DayAnswer(true, "A1", goodAnswer + ("," + goodAnswer)));
  EXPECT_EQ(Group(good + "," + bad),
            DayAnswer(false, "A1",
                      goodAnswer + R"(,{"Id":"1","Success":false,"Errors":[{"Field":"MAINSPEF",)"
                                   R"("Message":"is invalid","Value":"999","Index":""}],)"
                                   R"("HRG":"UZ01Z","GroupingMethodFlag":"U","ALT_HRG":""})"));
}

// With no attendances nothing has failed, yet the request still answers false. The neonatal mode
// answers true in the same situation, so a shared rule for empty requests would break one of the
// two.
TEST_F(NACSample, RequestWithoutAttendancesDoesNotSucceed) {
  EXPECT_EQ(Group(""), DayAnswer(false, "A1", ""));
}

}  // namespace
}  // namespace grouper::testing
