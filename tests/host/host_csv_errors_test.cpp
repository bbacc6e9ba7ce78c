// CSV output names an error by the column the user wrote: an entry of a list read from
// numbered columns is named by its column; a list in one column keeps the entry's index;
// JSON Lines answers keep the plug-in's fields as they are.
#include <gtest/gtest.h>

#include <string>

#include "host/HostRunner.h"

namespace grouper::testing {
namespace {

const char kHeader[] =
    "SpellId,Id,PROCODET,Age,SEX,CLASSPAT,ADMISORC,ADMIMETH,DISDEST,DISMETH,"
    "EpiDur,MAINSPEF,TRETSPEF,";
const char kEpisode[] = "S1,01,RX1,58,1,1,19,21,19,1,3,320,320,";

HostRun GroupCsv(const std::string& diagnosisHeader, const std::string& diagnoses,
                 const std::string& outputFormat) {
  return RunHost({"group", "--data", SampleData(), "-q", "--mode", "APC", "--format", "csv",
                  "--output-format", outputFormat},
                 std::string(kHeader) + diagnosisHeader + "\n" + kEpisode + diagnoses + "\n");
}

TEST(CsvErrors, NameTheColumnTheUserWrote) {
  struct Case {
    const char* name;
    std::string header;
    std::string cells;
    std::string expected;
  };
  const Case cases[] = {
      {"numbered columns", "Diagnosis_1,Diagnosis_2,Diagnosis_3", "I214,E119,XYZ1",
       "Diagnosis_3 is invalid (value \"\"XYZ1\"\")"},
      {"numbered columns that skip numbers", "Diagnosis_1,Diagnosis_5", "I214,XYZ1",
       "Diagnosis_5 is invalid (value \"\"XYZ1\"\")"},
      {"a blank first entry", "Diagnosis_1,Diagnosis_2", ",I214", "Diagnosis_1 is blank"},
      {"one column of codes keeps the index", "Diagnosis", "I214;E119;XYZ1",
       "Diagnosis is invalid (value \"\"XYZ1\"\", index 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HostRun run = GroupCsv(c.header, c.cells, "csv");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
  }
}

TEST(CsvErrors, JsonAnswersKeepThePluginsFields) {
  const HostRun run = GroupCsv("Diagnosis_1,Diagnosis_2,Diagnosis_3", "I214,E119,XYZ1", "jsonl");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(
      run.out.find(R"("Field":"Diagnosis","Message":"is invalid","Value":"XYZ1","Index":"2")"),
      std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("Diagnosis_3"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace grouper::testing
