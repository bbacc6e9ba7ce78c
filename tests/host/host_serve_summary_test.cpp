// The summary of a batch that the grouping service gives (POST /group?summary=json), spoken
// to over HTTP: it must be the document `grouper group --summary FILE.json` writes for the
// same file, in CSV and JSON Lines, within the service's limits.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "HostRunner.h"
#include "ServeProcess.h"

namespace grouper::testing {
namespace {

constexpr char kCsv[] = "text/csv";
constexpr char kJsonLines[] = "application/x-ndjson";
// Given to the service as --max-body, and one byte more is sent to provoke status 413. The message
// expected in that case spells the number out, so the two must change together.
constexpr std::size_t kMaxBody = 262144;

class BatchSummary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One service answers all tests of the suite, so a test must not stop it or change its state.
    service_ = new ServeProcess(
        {"--data", SampleData(), "--max-body", std::to_string(kMaxBody), "--threads", "4"});
  }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  // A failed assertion here keeps the test body from running, so Post is not tried against a
  // service that did not start.
  void SetUp() override { ASSERT_TRUE(service_->started()) << service_->failure(); }

  // Each call opens its own client, so no connection is carried over from an earlier case, such as
  // the one refused for its size. The result may hold no response, and callers must check it
  // before they read it.
  static httplib::Result Post(const std::string& path, const std::string& body, const char* type) {
    httplib::Client client(service_->host(), service_->port());
    client.set_read_timeout(60);
    return client.Post(path.c_str(), body, type);
  }

  static ServeProcess* service_;
};

ServeProcess* BatchSummary::service_ = nullptr;

std::string Example(const char* name) { return ReadFile(ExamplesFolder() + "/" + name); }

// Every example request of every mode, and a line that is no request.
std::string EveryModeAndAnUnreadableLine() {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(ExamplesFolder())) {
    if (entry.path().extension() == ".jsonl") paths.push_back(entry.path());
  }
  // A directory is listed in no particular order; sorting makes the batch the same on every run.
  std::sort(paths.begin(), paths.end());
  std::string lines;
  for (const auto& path : paths) lines += ReadFile(path.string());
  // The files are joined as they are, so each example must end with a newline, or its last request
  // would run into the next line.
  return lines + "not a request\n";
}

// The critical care example as a spreadsheet saves it: codes without their leading zeros.
std::string CriticalCareSavedBySpreadsheet() {
  std::string text = Example("pcc.csv");
  const std::string from = ",04,07,";
  // The search resumes at the replaced place and not behind it, because the comma that ends one
  // match can begin the next: ",04,07,04,07," becomes ",4,7,04,07," and then ",4,7,4,7,". It ends
  // because the new text does not contain the old.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), ",4,7,");
  }
  return text;
}

// The summary document `grouper group` writes of `input` with the `options` given.
std::string SummaryOfTheCommand(const std::string& input, const std::string& extension,
                                const std::vector<std::string>& options) {
  // The folder must live until the summary has been read at the end of the function, as both the
  // input and the summary lie in it.
  ScratchFolder scratch;
  std::vector<std::string> arguments = {"group", "-q", "--data", SampleData()};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const std::string summary = scratch.Path("summary.json");
  // The input file is written while this list is built, before the command runs. The grouped
  // answers go to /dev/null because only the summary is wanted.
  for (const std::string& argument :
       {scratch.Write("input" + extension, input), std::string("-o"), std::string("/dev/null"),
        std::string("--summary"), summary}) {
    arguments.push_back(argument);
  }
  const HostRun run = RunHost(arguments);
  EXPECT_TRUE(run.status == 0 || run.status == 1) << run.err;  // 1: records not read
  return ReadFile(summary);
}

TEST_F(BatchSummary, IsTheDocumentOfTheGroupCommandForTheSameFile) {
  struct Case {
    const char* name;
    std::string body;
    const char* type;
    const char* query;
    std::vector<std::string> options;  // of grouper group
    const char* holds;                 // a part of the summary that shows the case counted
  };
  const Case cases[] = {
      {"admitted care CSV",
       Example("apc.csv"),
       kCsv,
       "?mode=APC&summary=json",
       {"--mode", "APC"},
       R"("groupingMethodFlags":[{"mode":"APC",)"},
      {"renal JSON Lines",
       Example("nrd.jsonl"),
       kJsonLines,
       "?summary=json",
       {},
       R"("output":{"unit":"lines",)"},
      {"JSON Lines in a mode of the query",
       Example("nrd.jsonl"),
       kJsonLines,
       "?summary=json&mode=nrd",
       {"--mode", "NRD"},
       R"({"mode":"NRD","hrg":)"},
      {"every mode, a line unreadable",
       EveryModeAndAnUnreadableLine(),
       kJsonLines,
       "?summary=json",
       {},
       R"("unreadable":1})"},
      {"CSV with spreadsheet damage",
       CriticalCareSavedBySpreadsheet(),
       kCsv,
       "?mode=PCC&summary=json",
       {"--mode", "PCC"},
       R"("kind":"lost leading zeros")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The type is compared as a std::string, since comparing two char pointers would compare
    // addresses and not text.
    const std::string expected =
        SummaryOfTheCommand(c.body, c.type == std::string(kCsv) ? ".csv" : ".jsonl", c.options);
    // Guards the comparison below: two equal documents would prove little if neither showed what
    // the case is about, such as the lost leading zeros.
    ASSERT_NE(expected.find(c.holds), std::string::npos) << expected;
    const auto result = Post(std::string("/group") + c.query, c.body, c.type);
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 200) << result->body;
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
    // The whole document is compared byte for byte, so the order of its members and its blanks
    // count too.
    EXPECT_EQ(result->body, expected);
  }
}

TEST_F(BatchSummary, IsRefusedAsTheBatchWouldBeAndOnlyForABatch) {
  struct Case {
    const char* name;
    std::string path;
    std::string body;
    const char* type;
    int status;
    const char* words;
  };
  const std::string csv = Example("nrd.csv");
  // The words are searched for in a JSON body, where quotes are escaped; that is why the unknown
  // mode is written with backslashes. Empty words match any body, so the case of the useless
  // header checks only the status and the form of the error.
  const Case cases[] = {
      {"another kind of summary", "/group?mode=NRD&summary=csv", csv, kCsv, 400,
       "summary takes json"},
      {"an empty kind", "/group?summary=", Example("nrd.jsonl"), kJsonLines, 400,
       "summary takes json"},
      {"one request", "/group?summary=json", SplitLines(Example("nrd.jsonl"))[0],
       "application/json", 400, "summarises a batch"},
      {"CSV without a mode", "/group?summary=json", csv, kCsv, 400,
       "CSV needs the query parameter mode"},
      {"an unknown mode", "/group?summary=json&mode=XYZ", csv, kCsv, 400, "no mode \\\"XYZ\\\""},
      {"a CSV header of no use", "/group?summary=json&mode=NRD", "\n", kCsv, 400, ""},
      {"a body over the limit", "/group?summary=json&mode=NRD", std::string(kMaxBody + 1, 'x'),
       kCsv, 413, "larger than the limit of 262144 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = Post(c.path, c.body, c.type);
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, c.status) << result->body;
    // Every refusal, the one for size included, must be a JSON object that begins with "Error", so
    // that a client can read them all in one way.
    EXPECT_TRUE(result->body.starts_with("{\"Error\":\"")) << result->body;
    EXPECT_NE(result->body.find(c.words), std::string::npos) << result->body;
  }
}

}  // namespace
}  // namespace grouper::testing
