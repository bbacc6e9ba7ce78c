// The synthetic national data set as a user makes it: grouper-synthdata writes it, the data
// tool enciphers it, and every mode initialises on it; the requests it draws for each mode
// group like real activity (hardly any "UZ01Z") and reach every admitted care step.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/HostRunner.h"

namespace grouper::testing {
namespace {

constexpr char kUngroupable[] = R"("HRG":"UZ01Z")";

// The steps of a traced output that wrote something on some record.
std::set<std::string> StepsThatWrote(const std::string& traced) {
  constexpr std::string_view kStep = R"({"Step":")";
  std::set<std::string> steps;
  for (std::size_t at = traced.find(kStep); at != std::string::npos;) {
    const std::size_t name = at + kStep.size();
    const std::size_t next = traced.find(kStep, name);
    const std::string chunk = traced.substr(name, next - name);
    if (chunk.find(R"("Wrote")") != std::string::npos)
      steps.insert(chunk.substr(0, chunk.find('"')));
    at = next;
  }
  return steps;
}

TEST(NationalData, EveryModeInitialisesAndGroupsLikeRealActivity) {
  ScratchFolder scratch;
  const std::string plain = scratch.Path("plain");
  const std::string enciphered = scratch.Path("enc");
  ASSERT_EQ(RunProgram(GROUPER_SYNTHDATA_PATH, {plain}).status, 0);
  ASSERT_EQ(RunProgram(DataToolPath(), {"encipher", plain, enciphered}).status, 0);
  const HostRun check = RunHost({"check", "--data", enciphered});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out.find("not initialised"), std::string::npos) << check.out;

  constexpr std::size_t kRequests = 600;
  for (const char* mode : {"APC", "ACC", "PCC", "NCC", "EM", "NAC", "NRD"}) {
    const HostRun requests =
        RunProgram(GROUPER_SYNTHDATA_PATH, {"--requests", mode, std::to_string(kRequests), plain});
    ASSERT_EQ(requests.status, 0) << mode << "\n" << requests.err;
    ASSERT_EQ(requests.OutLines().size(), kRequests) << mode;
    const HostRun grouped = RunHost({"group", "-q", "--data", enciphered}, requests.out);
    EXPECT_EQ(grouped.status, 0) << mode << "\n" << grouped.err;
    std::size_t ungroupable = 0;
    std::size_t withoutHrg = 0;
    for (const std::string& answer : grouped.OutLines()) {
      if (answer.find(kUngroupable) != std::string::npos) ++ungroupable;
      if (answer.find(R"("HRG":")") == std::string::npos) ++withoutHrg;
    }
    EXPECT_LT(ungroupable, kRequests / 20) << mode;
    EXPECT_LT(withoutHrg, kRequests / 20) << mode;
  }

  const HostRun apc = RunProgram(GROUPER_SYNTHDATA_PATH, {"--requests", "APC", "2000", plain});
  const HostRun traced = RunHost({"group", "-q", "--trace", "--data", enciphered}, apc.out);
  const std::set<std::string> wrote = StepsThatWrote(traced.out);
  for (const char* step :
       {"DiagnosisHrg", "ProcedureHrg", "Trauma", "Burns", "UnbundledHrg", "PalliativeCare",
        "ExceptionHrg", "BestPractice", "Pbc", "SpellBuilder", "HrgSelection"}) {
    EXPECT_EQ(wrote.count(step), 1u) << step;
  }
}

TEST(NationalData, RefusesAModeItDoesNotKnow) {
  const HostRun run = RunProgram(GROUPER_SYNTHDATA_PATH, {"--requests", "XYZ", "5", "."});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("there is no mode \"XYZ\""), std::string::npos) << run.err;
}

}  // namespace
}  // namespace grouper::testing
