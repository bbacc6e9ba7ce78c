// The grouping service as its clients see it: `grouper serve` run as a process on the
// sample data and spoken to over HTTP, endpoint by endpoint, with malformed and oversized
// requests, and with many requests at once, whose answers must be those of `grouper group`.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HostRunner.h"
#include "ServeProcess.h"
#include "refdata/DataKey.h"

namespace grouper::testing {
namespace {

// Most tests here share one running service, started before the first of them and deleted after
// the last, and speak to it through short-lived HTTP clients. Expected answers come either from
// literals or from a second run of the executable on the same input, so the service is held to the
// command's output byte for byte. Refusals go through one helper that checks status, content type
// and the shape of the error body. Tests that need other settings, or that stop the service, start
// a process of their own and leave the shared one untouched.
constexpr char kJson[] = "application/json";
// The largest body the service under test takes; the tests send larger ones too.
constexpr std::size_t kMaxBody = 65536;

// The adjacent raw literals join into one line without a break, so the text also serves as a
// single JSON Lines record. Other tests build on its form: one replaces its opening brace, another
// pads its end with spaces.
constexpr char kNrd01[] =
    R"({"Group":"NRD","Spell":{"Id":"NRD01","Episodes":[{"Id":"1","RenalMod":"HD",)"
    R"("RenalSite":"HOSP","RenalAccess":"AVF","HCV":"NEG","HBV":"NEG","HIV":"NEG","Age":"64"}]}})";

// The process is held per suite, not per test, so reference data is loaded once. Tests must
// therefore leave the service running and must not rely on the order they run in.
class GroupingService : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Both settings are visible in later expectations: the health answer must report 4 threads,
    // and the size test sends 65536 and 65537 bytes.
    service_ = new ServeProcess({"--max-body", std::to_string(kMaxBody), "--threads", "4"});
  }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  // A constructor cannot report a failed start, so it is checked here. A fatal failure in SetUp
  // makes GoogleTest skip the test body, which would otherwise talk to a port nobody serves.
  void SetUp() override { ASSERT_TRUE(service_->started()) << service_->failure(); }

  static httplib::Client Client() {
    httplib::Client client(service_->host(), service_->port());
    // A minute leaves room for a slow grouping on a loaded machine, yet a service that hangs still
    // ends as a failed result rather than a test that never finishes.
    client.set_read_timeout(60);
    return client;
  }
  static httplib::Result Get(const std::string& path) { return Client().Get(path.c_str()); }
  static httplib::Result Post(const std::string& path, const std::string& body,
                              const char* type = kJson) {
    return Client().Post(path.c_str(), body, type);
  }

  // Static because GoogleTest calls the suite's set-up and tear-down without a fixture object, and
  // makes a new fixture for each test.
  static ServeProcess* service_;
};

ServeProcess* GroupingService::service_ = nullptr;

// The answer is a JSON error of `status` whose message holds `words`.
void ExpectRefusal(const httplib::Result& result, int status, const std::string& words) {
  // A result without a response must not be dereferenced, hence the fatal check. It returns from
  // this helper alone; the calling test goes on with its next case.
  ASSERT_TRUE(result) << httplib::to_string(result.error());
  EXPECT_EQ(result->status, status) << result->body;
  EXPECT_EQ(result->get_header_value("Content-Type"), kJson);
  EXPECT_TRUE(result->body.starts_with("{\"Error\":\"")) << result->body;
  // The words are sought in the raw body, where quotes are still escaped. A caller expecting "XYZ"
  // in quotes must therefore pass the backslashes too. Empty words match at position 0 and so
  // check nothing.
  EXPECT_NE(result->body.find(words), std::string::npos) << result->body;
  // The closing brace in the search text pins Status as the last member and stops 400 from
  // matching a longer number.
  EXPECT_NE(result->body.find("\"Status\":" + std::to_string(status) + "}"), std::string::npos);
}

TEST_F(GroupingService, ListensOnlyOnThisMachineByDefault) {
  EXPECT_EQ(service_->host(), "127.0.0.1") << service_->banner();
}

TEST_F(GroupingService, GroupsOneRequestAsThePluginAnswersIt) {
  const auto result = Post("/group", kNrd01);
  // Fatal, because the lines after it read through the result, which holds no response when the
  // connection failed.
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->get_header_value("Content-Type"), kJson);
  // Hospital haemodialysis through a fistula, no virus (the sample's NRD01).
  EXPECT_EQ(
      result->body,
      R"({"Success":true,"Id":"NRD01","Episodes":[{"Id":"1","Success":true,"HRG":"LD02A"}]})");
  // A mode the plug-in does not know is the plug-in's own answer, not a refusal.
  const auto unknown = Post("/group", R"({"Group":"XYZ","Spell":{"Id":"S"}})");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 200);
  EXPECT_EQ(
      unknown->body,
      R"({"Success":false,"Errors":[{"Field":"PLUGIN","Message":"Unknown grouping method, )"
      R"(please use APC/ACC/PCC/NAC/EM/NCC/RENAL","Value":"","Index":"","Section":"episode"}],)"
      R"("Episodes":[]})");
}

TEST_F(GroupingService, PassesTheGroupingTraceOnAsThePluginWritesIt) {
  // The entry page's "Show why" sends the request with "Trace": true first in its root; the
  // answer is the one `grouper group --trace` writes for the same request.
  const std::string traced = "{\"Trace\":true," + std::string(kNrd01).substr(1);
  ScratchFolder scratch;
  // The command gets the request without the member and is asked for the trace by option, while
  // the service gets it inside the request. Equal answers show that both ways lead to the same
  // trace.
  const HostRun group =
      RunHost({"group", "-q", "--trace", scratch.Write("nrd01.jsonl", std::string(kNrd01) + "\n")});
  ASSERT_EQ(group.status, 0) << group.err;
  const auto result = Post("/group", traced);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  // The command ends its one answer with a line break, the service's single JSON answer has none,
  // so one is added before comparing.
  EXPECT_EQ(result->body + "\n", group.out);
  EXPECT_NE(result->body.find(R"("Trace":[{"Step":"RecordCheck"})"), std::string::npos)
      << result->body;
  const auto page = Get("/");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("id=\"show-why\""), std::string::npos);
}

TEST_F(GroupingService, GroupsJsonLinesAndCsvLikeTheGroupCommand) {
  const std::string lines = ReadFile(ExamplesFolder() + "/nrd.jsonl");
  const HostRun group = RunHost({"group", "-q", ExamplesFolder() + "/nrd.jsonl"});
  ASSERT_EQ(group.status, 0) << group.err;
  const auto result = Post("/group", lines, "application/x-ndjson");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->get_header_value("Content-Type"), "application/x-ndjson");
  EXPECT_EQ(result->body, group.out);

  ScratchFolder scratch;
  const std::string csv =
      "SpellId,Id,RenalMod,RenalSite,Age\nS1,1,HD,HOSP,64\nS2,1,XX,\"HOSP\",\nS3,1,CAPD,HOME,50\n";
  const HostRun groupCsv = RunHost({"group", "-q", "--mode", "NRD", scratch.Write("in.csv", csv)});
  ASSERT_EQ(groupCsv.status, 0) << groupCsv.err;
  const auto csvResult = Post("/group?mode=nrd", csv, "text/csv; charset=utf-8");
  ASSERT_TRUE(csvResult);
  EXPECT_EQ(csvResult->status, 200);
  EXPECT_EQ(csvResult->get_header_value("Content-Type"), "text/csv; charset=utf-8");
  EXPECT_EQ(csvResult->body, groupCsv.out);
  // Bytes that are not UTF-8 are read as the group command reads them.
  const std::string latin1 = "Id,RenalMod,RenalSite,Age\n1,H\xe9,HOSP,64\n";
  const HostRun groupLatin1 =
      RunHost({"group", "-q", "--mode", "NRD", scratch.Write("latin1.csv", latin1)});
  ASSERT_EQ(groupLatin1.status, 0) << groupLatin1.err;
  const auto latin1Result = Post("/group?mode=NRD", latin1, "text/csv");
  ASSERT_TRUE(latin1Result);
  EXPECT_EQ(latin1Result->body, groupLatin1.out);
  EXPECT_NE(latin1Result->body.find("H\xef\xbf\xbd"), std::string::npos) << latin1Result->body;
  // A line that is no request keeps its place with the fault, as in a file.
  const auto faulty = Post("/group", std::string(kNrd01) + "\n{\n", "application/x-ndjson");
  ASSERT_TRUE(faulty);
  EXPECT_EQ(faulty->status, 200);
  EXPECT_NE(faulty->body.find("\n{\"Line\":2,\"Success\":false,\"Errors\":[{\"Field\":\"INPUT\""),
            std::string::npos)
      << faulty->body;
}

// A browser accepts brotli, which the HTTP library writes at its slowest setting; the
// service answers such a client in gzip, or plain when gzip is not accepted.
TEST_F(GroupingService, CompressesAnswersWithGzipAlone) {
  const std::string csv = "Id,RenalMod,RenalSite,Age\n1,HD,HOSP,64\n2,CAPD,HOME,50\n";
  const auto plain = Post("/group?mode=NRD", csv, "text/csv");
  ASSERT_TRUE(plain);
  struct Case {
    const char* accepted;
    const char* encoding;
  };
  for (const Case& c : {Case{"gzip, deflate, br, zstd", "gzip"}, Case{"br", ""},
                        Case{"br;q=1, gzip;q=0.5", "gzip"}, Case{"identity", ""}}) {
    SCOPED_TRACE(c.accepted);
    const auto result =
        Client().Post("/group?mode=NRD", {{"Accept-Encoding", c.accepted}}, csv, "text/csv");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Encoding"), c.encoding);
    EXPECT_EQ(result->body, plain->body);  // the client has undone the gzip
  }
}

TEST_F(GroupingService, RefusesMalformedRequestsNamingTheProblem) {
  struct Case {
    const char* name;
    const char* path;
    // A std::string rather than a char pointer, so that a body can hold a NUL byte. That case
    // gives its length: 15 characters of JSON, the NUL and one x make 17; without the length the
    // text would end at the NUL.
    std::string body;
    const char* type;
    int status;
    const char* words;
  };
  // The cases tell three kinds of refusal apart: 400 for a body or mode that cannot be used, 415
  // for a content type not taken, 404 for an unknown path. The CSV without a header passes empty
  // words, so its status and error shape are checked but not its message.
  const Case cases[] = {
      {"not JSON", "/group", "{\"Group\":", kJson, 400, "not valid JSON"},
      {"not an object", "/group", "[1,2]", kJson, 400, "not a JSON object"},
      {"no Group", "/group", R"({"Spell":{}})", kJson, 400, "\\\"Group\\\""},
      {"empty", "/group", "", kJson, 400, "empty"},
      {"NUL byte", "/group", std::string("{\"Group\":\"NRD\"}\0x", 17), kJson, 400, "NUL"},
      {"another content type", "/group", kNrd01, "text/plain", 415, "text/plain"},
      {"CSV without a mode", "/group", "Id,RenalMod\n1,HD\n", "text/csv", 400, "mode"},
      {"CSV with an unknown mode", "/group?mode=XYZ", "Id\n1\n", "text/csv", 400,
       "no mode \\\"XYZ\\\""},
      {"CSV without a header", "/group?mode=NRD", "", "text/csv", 400, ""},
      {"JSON Lines with an unknown mode", "/group?mode=XYZ", kNrd01, "application/x-ndjson", 400,
       "no mode"},
      {"no such page", "/etc/passwd", "", kJson, 404, "there is no POST /etc/passwd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefusal(Post(c.path, c.body, c.type), c.status, c.words);
  }
}

TEST_F(GroupingService, RefusesABodyOverTheLimit) {
  // Spaces after the request keep it a valid document: only its size is wrong.
  std::string body = kNrd01;
  // 65536 + 1 bytes, the smallest body that must be refused. Shrinking it by one below removes
  // just a space and gives the largest body that must be accepted, so the two requests pin the
  // limit from both sides.
  body.resize(kMaxBody + 1, ' ');
  ExpectRefusal(Post("/group", body), 413, "larger than the limit of 65536 bytes");
  body.resize(kMaxBody);
  const auto fits = Post("/group", body);
  ASSERT_TRUE(fits);
  EXPECT_EQ(fits->status, 200);
  // The service is still there.
  const auto after = Get("/health");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 200);
}

TEST_F(GroupingService, DropsAClientThatFallsSilentMidRequest) {
  // A process of its own, because a limit of one second would also apply to the other tests'
  // requests on the shared service.
  ServeProcess quick({"--timeout", "1"});
  ASSERT_TRUE(quick.started()) << quick.failure();
  // A bare socket is used because the HTTP client would send a complete request, and this test
  // needs one that stops in the middle.
  const int sock = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(quick.port()));
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  ASSERT_EQ(connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  // The header promises 100 bytes of body but only the 9 of {"Group": follow, so the service is
  // left waiting for 91 more.
  const std::string half =
      "POST /group HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
      "Content-Length: 100\r\n\r\n{\"Group\":";
  ASSERT_EQ(write(sock, half.data(), half.size()), static_cast<ssize_t>(half.size()));
  // The service gives up on the rest and closes the connection; generous bound.
  timeval wait{20, 0};
  // Without this limit a service that kept the connection open would block the read below for
  // good. With it the read fails with -1 after 20 seconds, far beyond the service's one second.
  setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
  char reply[512];
  ssize_t got = 0;
  // Whatever the service still sends is read and dropped, as the test does not prescribe a reply.
  // The loop ends at 0, an orderly close by the peer, or at -1, an error or the time limit; only
  // the first passes.
  while ((got = read(sock, reply, sizeof(reply))) > 0) {
  }
  EXPECT_EQ(got, 0) << "the connection was not closed";
  close(sock);
  // Having dropped a client must not spoil the shutdown: the process still has to end with status
  // 0.
  EXPECT_EQ(quick.Stop(), 0);
}

TEST_F(GroupingService, PublishesTheSchemaAndItsHealth) {
  const HostRun schema = RunHost({"schema"});
  ASSERT_EQ(schema.status, 0);
  const auto result = Get("/schema");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->body + "\n", schema.out);

  const auto health = Get("/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  EXPECT_EQ(health->body,
            R"({"Status":"ready","DataLoaded":true,"ModesInitialised":true,)"
            R"("UnavailableModes":{},"Plugin":"K_7091","Version":"1.0","DataFolder":")" +
                SampleData() +
                R"(","Modes":["APC","NAC","EM","ACC","NCC","PCC","NRD"],)"
                R"("Threads":4})");
}

TEST_F(GroupingService, ListsTheCodesAFieldAcceptsFromTheReferenceData) {
  struct Case {
    const char* query;
    int status;
    const char* body;  // the whole answer, or words of the error
  };
  const Case cases[] = {
      // The sample's validation lists RenalMod and RenalBBV, in byte order.
      {"mode=NRD&field=RenalMod", 200,
       R"({"Mode":"NRD","Field":"RenalMod","Codes":["APD","CAPD","CONS","HD","HHD"]})"},
      {"mode=nrd&field=HIV", 200, R"({"Mode":"NRD","Field":"HIV","Codes":["NEG","POS","UNK"]})"},
      // Checked to be present, but against no list.
      {"mode=APC&field=PROCODET", 200, R"({"Mode":"APC","Field":"PROCODET","Codes":[]})"},
      {"mode=XYZ&field=Age", 404, "no mode \\\"XYZ\\\""},
      {"mode=NRD&field=Diagnosis", 404, "reads no field \\\"Diagnosis\\\""},
      {"mode=NRD", 400, "mode and field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const auto result = Get(std::string("/values?") + c.query);
    // On success the body must match in full; otherwise the same field holds just words to look
    // for in the error.
    if (c.status == 200) {
      ASSERT_TRUE(result);
      EXPECT_EQ(result->status, 200);
      EXPECT_EQ(result->body, c.body);
    } else {
      ExpectRefusal(result, c.status, c.body);
    }
  }
}

TEST_F(GroupingService, GivesTheTextOfAnErrorHrg) {
  const auto result = Get("/text?code=UZ01Z");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->body, R"({"Code":"UZ01Z","Text":"Data Invalid for Grouping"})");
  // LD02A is an HRG the sample really yields, yet it has no text here, so a valid code without a
  // text is a 404, while a request without the code parameter is a 400.
  ExpectRefusal(Get("/text?code=LD02A"), 404, "no text for the code \\\"LD02A\\\"");
  ExpectRefusal(Get("/text"), 400, "code");
}

TEST_F(GroupingService, ServesTheEntryPageFromTheExecutable) {
  struct Case {
    const char* path;
    const char* type;
    const char* holds;
  };
  const Case cases[] = {
      {"/", "text/html; charset=utf-8",
       "<script src=\"/summary-report.js\" defer></script>\n<script src=\"/entry-page.js\" defer>"},
      {"/entry-page.js", "text/javascript; charset=utf-8", "fetchJson(\"/schema\")"},
      {"/entry-page.css", "text/css; charset=utf-8", ".field-error"},
      // The renderer of grouper group --report, for a grouped file's summary.
      {"/summary-report.js", "text/javascript; charset=utf-8", "function renderSummaryReport("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto result = Get(c.path);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), c.type);
    EXPECT_NE(result->body.find(c.holds), std::string::npos);
    EXPECT_NE(result->get_header_value("Content-Security-Policy").find("default-src 'none'"),
              std::string::npos);
  }
  // Paths that name files are not served, however they are spelt.
  for (const char* path : {"/entry-page.html", "/../CMakeLists.txt", "/web/entry-page.js",
                           "/entry-page.js/", "/%2e%2e/host/main.cpp"}) {
    SCOPED_TRACE(path);
    ExpectRefusal(Get(path), 404, "there is no GET");
  }
}

TEST_F(GroupingService, NeverShowsTheDataKey) {
  // The list mixes JSON answers, page files and a path that is not served, so error bodies are
  // searched too. Statuses are not checked, since only the content matters.
  for (const char* path : {"/health", "/schema", "/", "/entry-page.js",
                           "/values?mode=NRD&field=Age", "/text?code=UZ01Z", "/nothing"}) {
    const auto result = Get(path);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body.find(kDataKey), std::string::npos) << path;
  }
  EXPECT_EQ(service_->banner().find(kDataKey), std::string::npos);
}

TEST_F(GroupingService, ConcurrentRequestsGetTheAnswersOfTheGroupCommand) {
  // Every example request of every mode, and the group command's answer to each.
  std::vector<std::string> requests;
  std::vector<std::string> expected;
  for (const char* mode : {"apc", "nac", "em", "acc", "ncc", "pcc", "nrd"}) {
    const std::string file = ExamplesFolder() + "/" + mode + ".jsonl";
    const HostRun group = RunHost({"group", "-q", file});
    ASSERT_EQ(group.status, 0) << group.err;
    for (const std::string& line : SplitLines(ReadFile(file))) {
      // Blank lines get no answer from the command, so they must be left out here for request i
      // and answer i to belong together.
      if (!line.empty()) requests.push_back(line);
    }
    for (const std::string& line : group.OutLines()) expected.push_back(line);
  }
  // Everything below pairs the two lists by index; a differing length would mean comparing answers
  // with the wrong requests.
  ASSERT_EQ(requests.size(), expected.size());
  ASSERT_GT(requests.size(), 100u);

  constexpr int kClients = 12;
  constexpr int kRounds = 3;
  // All the inner vectors exist before the first thread starts, and each thread appends only to
  // its own, so no lock is needed.
  std::vector<std::vector<std::string>> answers(kClients);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    // The client number is captured by value because the loop changes it while threads are
    // starting. The other variables are shared by reference and outlive the threads, which are
    // joined below.
    clients.emplace_back([&, c] {
      httplib::Client client = Client();
      for (int round = 0; round < kRounds; ++round) {
        // Each client starts at another place, so that different requests meet.
        for (std::size_t i = 0; i < requests.size(); ++i) {
          // Client c begins 17 * c places into the list and wraps round. With 120 requests, client
          // 2 would start at 34 and client 11 at 187 % 120 = 67.
          const std::size_t at = (i + static_cast<std::size_t>(c) * 17) % requests.size();
          const auto result = client.Post("/group", requests[at], kJson);
          // A failed request still adds an entry. Skipping it would shift all later answers of
          // this client and make the comparison blame the wrong requests.
          answers[c].push_back(result && result->status == 200 ? result->body
                                                               : std::string("no answer"));
        }
      }
    });
  }
  // The answers may be read only after all threads have ended.
  for (std::thread& client : clients) client.join();
  for (int c = 0; c < kClients; ++c) {
    ASSERT_EQ(answers[c].size(), requests.size() * kRounds);
    for (std::size_t k = 0; k < answers[c].size(); ++k) {
      // Recovers which request the k-th answer belongs to by repeating the client's own
      // arithmetic. With 120 requests, answer 125 of client 2 is item 5 of its second round, so
      // request 5 + 34 = 39. Both formulas must change together.
      const std::size_t at =
          (k % requests.size() + static_cast<std::size_t>(c) * 17) % requests.size();
      ASSERT_EQ(answers[c][k], expected[at]) << "client " << c << ", request " << requests[at];
    }
  }
}

TEST(GroupingServiceStart, SaysWhyItCannotListen) {
  ServeProcess process({"--listen", "203.0.113.7"});  // an address of no machine here
  EXPECT_FALSE(process.started());
  // The reason comes from the process's error output, which is waited for because the failed start
  // alone does not say why.
  const std::string error = process.WaitForError();
  EXPECT_NE(error.find("grouper: cannot listen on 203.0.113.7"), std::string::npos) << error;
}

TEST(GroupingServiceStart, StopsCleanlyOnSigterm) {
  ServeProcess process;
  ASSERT_TRUE(process.started()) << process.failure();
  EXPECT_EQ(process.Stop(), 0);
}

}  // namespace
}  // namespace grouper::testing
