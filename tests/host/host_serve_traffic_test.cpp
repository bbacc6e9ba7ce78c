// The grouping service under traffic that a careless or hostile client sends, spoken to
// with raw bytes on this machine: bodies over the limit however they are framed or
// compressed, oversized headers, requests back to back on one connection, a half close,
// more connections than the cap, a client that sends too slowly, a second service on the
// same port and a stop while an answer is being written.
#include <gtest/gtest.h>
#include <signal.h>
#include <zlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HostRunner.h"
#include "RawConnection.h"
#include "ServeProcess.h"

namespace grouper::testing {
namespace {

// Passed to the service as `--max-body`. The refusal texts below spell the number out as 65536, so
// a change here has to be made there as well.
constexpr std::size_t kMaxBody = 65536;

constexpr char kNrd01[] =
    R"({"Group":"NRD","Spell":{"Id":"NRD01","Episodes":[{"Id":"1","RenalMod":"HD",)"
    R"("RenalSite":"HOSP","RenalAccess":"AVF","HCV":"NEG","HBV":"NEG","HIV":"NEG","Age":"64"}]}})";
// Compared byte for byte, both as the end of a raw answer and as a text to count, so field order
// and spacing matter.
constexpr char kNrd01Answer[] =
    R"({"Success":true,"Id":"NRD01","Episodes":[{"Id":"1","Success":true,"HRG":"LD02A"}]})";

// Adding 16 to the 15 window bits makes zlib write a gzip header and trailer instead of its own,
// as `Content-Encoding: gzip` needs.
std::string Gzip(const std::string& text) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  // `deflateBound` needs the initialised stream. Its upper bound gives the one `deflate` call with
  // `Z_FINISH` room for the whole output.
  std::string out(deflateBound(&stream, text.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  // Cuts the buffer from the bound to the bytes written; otherwise `Sized` would count trailing
  // zeros as part of the body.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// One chunk of a chunked body: the size in hexadecimal, CRLF, the data, CRLF. 40000 bytes start
// with `9c40`. Empty data would give the chunk that ends the body, which callers write themselves
// as `0\r\n\r\n`.
std::string Chunk(const std::string& data) {
  char size[32];
  std::snprintf(size, sizeof(size), "%zx\r\n", data.size());
  return size + data + "\r\n";
}

// A POST /group of `body` with the header fields `fields` (each ending in CRLF).
std::string Post(const std::string& fields, const std::string& body) {
  // Adds no framing of its own: `fields` must carry a Content-Length or Transfer-Encoding when
  // there is a body. The lone CRLF after the fields ends the header.
  return "POST /group HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n" + fields +
         "\r\n" + body;
}

// Counts the bytes as sent, so a compressed body is passed here already compressed.
std::string Sized(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n";
}

// The body of a chunked answer, its chunks joined.
std::string Dechunked(const std::string& answer) {
  std::size_t at = answer.find("\r\n\r\n");
  if (at == std::string::npos) return {};
  at += 4;
  std::string body;
  while (at < answer.size()) {
    const std::size_t end = answer.find("\r\n", at);
    if (end == std::string::npos) break;
    // Chunk sizes are hexadecimal; `stoul` stops at the first other character and throws if there
    // is no digit at all.
    const std::size_t size = std::stoul(answer.substr(at, end - at), nullptr, 16);
    if (size == 0) break;
    // `substr` stops at the end of the answer, so an answer cut off inside a chunk yields the part
    // that came.
    body += answer.substr(end + 2, size);
    // Steps over the CRLF after the size, the data and the CRLF after the data. With a size of 5
    // whose line ends at 101, the data starts at 103 and the next size at 110.
    at = end + 2 + size + 2;
  }
  return body;
}

class ServiceUnderHostileTraffic : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One process serves all tests of this suite. The slow client test depends on the 2 s timeout
    // being well below the 8 s it keeps sending.
    service_ = new ServeProcess(
        {"--max-body", std::to_string(kMaxBody), "--threads", "2", "--timeout", "2"});
  }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(service_->started()) << service_->failure(); }

  // What the service answers to `request` sent whole on a fresh connection.
  static std::string Exchange(const std::string& request) {
    RawConnection connection(service_->port());
    EXPECT_TRUE(connection.connected());
    connection.Send(request);
    bool closed = false;
    // The service can keep the connection open after an answer, so reading stops at a closing
    // brace instead of waiting for the close.
    std::string answer = connection.ReadUntil("}", 1, 10);
    if (answer.find("\r\n\r\n") == std::string::npos)
      answer += connection.ReadUntilClosed(5, closed);
    return answer;
  }

  static ServeProcess* service_;
};

ServeProcess* ServiceUnderHostileTraffic::service_ = nullptr;

TEST_F(ServiceUnderHostileTraffic, RefusesWhatBreaksALimitHoweverItIsSent) {
  const std::string padded = kNrd01 + std::string(kMaxBody, ' ');  // one request over the limit
  // The spaces shrink to a small fraction of the limit, so the Content-Length is acceptable and
  // only the inflated size, over 262144 bytes, breaks the limit.
  const std::string zipped = Gzip(kNrd01 + std::string(4 * kMaxBody, ' '));
  std::string manyFields;
  // 150 short fields come to 2290 bytes, far below the 16384 allowed for a header, so it is their
  // number that is refused and not their size.
  for (int i = 0; i < 150; ++i) manyFields += "X-Field-" + std::to_string(i) + ": 1\r\n";
  struct Case {
    const char* name;
    std::string request;
    const char* status;
    const char* words;
  };
  // `padded` is 164 + 65536 = 65700 bytes, sent as chunks of 40000 and 25700. Neither chunk is
  // over the limit alone, so the service has to add them up.
  const Case cases[] = {
      {"a chunked body over the limit",
       Post("Transfer-Encoding: chunked\r\n",
            Chunk(padded.substr(0, 40000)) + Chunk(padded.substr(40000)) + "0\r\n\r\n"),
       "HTTP/1.1 413", "larger than the limit of 65536 bytes"},
      {"a gzip body that inflates over the limit",
       Post("Content-Encoding: gzip\r\n" + Sized(zipped), zipped), "HTTP/1.1 413",
       "larger than the limit of 65536 bytes"},
      {"a Content-Length over the limit", Post(Sized(padded), padded), "HTTP/1.1 413",
       "larger than the limit"},
      {"a header over its limit", Post("X-Filler: " + std::string(70000, 'a') + "\r\n", ""),
       "HTTP/1.1 431", "header is larger than the limit of 16384 bytes"},
      {"too many header fields", Post(manyFields + Sized(kNrd01), kNrd01), "HTTP/1.1 431",
       "more than 100 header fields"},
      {"an encoding it does not know", Post("Content-Encoding: zstd\r\n" + Sized(kNrd01), kNrd01),
       "HTTP/1.1 415", "zstd"},
      {"a gzip body that is not gzip",
       Post("Content-Encoding: gzip\r\nContent-Length: 5\r\n", "abcde"), "HTTP/1.1 400",
       "not valid gzip"},
      {"not HTTP", "HELLO\r\n\r\n", "HTTP/1.1 400", "not well-formed HTTP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string answer = Exchange(c.request);
    EXPECT_TRUE(answer.starts_with(c.status)) << answer.substr(0, 200);
    EXPECT_NE(answer.find(c.words), std::string::npos) << answer.substr(0, 400);
  }
}

TEST_F(ServiceUnderHostileTraffic, TakesChunkedAndCompressedBodiesWithinTheLimit) {
  const std::string zipped = Gzip(kNrd01);
  // The first chunk ends after 50 bytes, inside the JSON document, so the body parses only once
  // the chunks are joined.
  for (const std::string& request : {Post("Transfer-Encoding: chunked\r\n",
                                          Chunk(std::string(kNrd01).substr(0, 50)) +
                                              Chunk(std::string(kNrd01).substr(50)) + "0\r\n\r\n"),
                                     Post("Content-Encoding: gzip\r\n" + Sized(zipped), zipped)}) {
    const std::string answer = Exchange(request);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer;
    // This also requires an unchunked answer, since a chunked one would end with its zero-size
    // chunk.
    EXPECT_TRUE(answer.ends_with(kNrd01Answer)) << answer;
  }
}

TEST_F(ServiceUnderHostileTraffic, AnswersEveryRequestSentBackToBackInOrder) {
  RawConnection connection(service_->port());
  ASSERT_TRUE(connection.connected());
  std::string requests;
  for (int i = 0; i < 7; ++i) {
    // `[1]` is valid JSON but not an object. Its refusal must leave the connection usable for the
    // requests queued behind it.
    const std::string body = i % 2 == 0 ? std::string(kNrd01) : "[1]";
    requests += Post(Sized(body), body);
  }
  requests += "GET /health HTTP/1.1\r\nHost: localhost\r\n\r\n";
  ASSERT_TRUE(connection.Send(requests));
  // Eight status lines: seven for the POSTs and one for the health request.
  const std::string answers = connection.ReadUntil("HTTP/1.1 ", 8, 10);
  // The 200s are the requests at i = 0, 2, 4 and 6 and the health; the 400s are those at i = 1, 3
  // and 5.
  EXPECT_EQ(Occurrences(answers, "HTTP/1.1 200"), 5) << answers;
  EXPECT_EQ(Occurrences(answers, "HTTP/1.1 400"), 3) << answers;
  EXPECT_EQ(Occurrences(answers, kNrd01Answer), 4);
  // In the order sent: the last is the health.
  EXPECT_GT(answers.rfind("\"Status\":\"ready\""), answers.rfind(kNrd01Answer));
}

TEST_F(ServiceUnderHostileTraffic, AnswersAClientThatHalfClosesAfterSending) {
  RawConnection connection(service_->port());
  ASSERT_TRUE(connection.connected());
  ASSERT_TRUE(connection.Send(Post(Sized(kNrd01), kNrd01)));
  // The end of the client's input must not be taken for a client that has gone: the answer is
  // still due, and then the close.
  connection.EndSending();
  bool closed = false;
  const std::string answer = connection.ReadUntilClosed(10, closed);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer;
  EXPECT_TRUE(answer.ends_with(kNrd01Answer)) << answer;
  EXPECT_TRUE(closed);
}

TEST_F(ServiceUnderHostileTraffic, DropsAClientThatSendsARequestTooSlowly) {
  // A byte every 200 ms keeps every read short, but the whole request takes too long.
  RawConnection connection(service_->port());
  ASSERT_TRUE(connection.connected());
  const std::string request = Post(Sized(kNrd01), kNrd01);
  bool refused = false;
  const auto start = std::chrono::steady_clock::now();
  for (char c : request) {
    // A failed send means the service has already closed the connection, which is the outcome
    // wanted.
    if (!connection.Send(std::string(1, c))) {
      refused = true;
      break;
    }
    bool closed = false;
    // Takes what has arrived and drops it. This `closed` is local to the loop; a close shows in a
    // later failed send or in the read after the loop.
    connection.ReadUntilClosed(0, closed);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // At 200 ms a byte, 8 s lets through about 40 bytes, which is not even the whole header, so a
    // 200 can never be due.
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(8)) break;
  }
  bool closed = false;
  const std::string answer = connection.ReadUntilClosed(2, closed);
  EXPECT_TRUE(refused || closed) << "the slow client was kept for 8 s";
  EXPECT_EQ(answer.find("HTTP/1.1 200"), std::string::npos);
}

TEST(ServiceConnections, PastTheCapAClientGets503AtOnce) {
  ServeProcess service({"--max-connections", "3"});
  ASSERT_TRUE(service.started()) << service.failure();
  // Held by pointer so that the connections stay open for the test and one can be closed by
  // dropping it.
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < 3; ++i) idle.push_back(std::make_unique<RawConnection>(service.port()));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let the service take them
  RawConnection past(service.port());
  ASSERT_TRUE(past.connected());
  bool closed = false;
  // Nothing was sent on this connection: the refusal comes on connecting, without waiting for a
  // request.
  const std::string answer = past.ReadUntilClosed(5, closed);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 503")) << answer;
  EXPECT_NE(answer.find("\"Status\":503}"), std::string::npos) << answer;
  // The refusal is the service's JSON error, with the connection closed after it.
  EXPECT_EQ(answer,
            "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\n"
            "Connection: close\r\nContent-Length: 88\r\n\r\n"
            "{\"Error\":\"the service has as many connections open as it takes; try "
            "again\",\"Status\":503}");
  // Once one closes, a new client is served.
  idle.pop_back();
  std::string health;
  // The service may need a moment to notice the closed connection, so a refused attempt is
  // repeated, with up to 5 s of pauses in all.
  for (int attempt = 0; attempt < 50 && !health.starts_with("HTTP/1.1 200"); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RawConnection next(service.port());
    next.Send("GET /health HTTP/1.1\r\nHost: localhost\r\n\r\n");
    health = next.ReadUntil("}", 1, 5);
  }
  EXPECT_TRUE(health.starts_with("HTTP/1.1 200")) << health;
  EXPECT_EQ(service.Stop(), 0);
}

TEST(ServiceConnections, ASecondServiceOnTheSamePortIsRefused) {
  ServeProcess first;
  ASSERT_TRUE(first.started()) << first.failure();
  const std::string port = std::to_string(first.port());
  const HostRun second = RunHost({"serve", "--port", port});
  EXPECT_EQ(second.status, 2);
  EXPECT_NE(second.err.find("cannot listen on 127.0.0.1 port " + port), std::string::npos)
      << second.err;
  // The first service must have survived the second one's attempt and still stop normally.
  EXPECT_EQ(first.Stop(), 0);
}

TEST(ServiceConnections, ASigtermAnswersTheRequestInFlightAndExitsCleanly) {
  ServeProcess service({"--threads", "1"});
  ASSERT_TRUE(service.started()) << service.failure();
  std::string lines;
  constexpr int kLines = 4000;
  // 4000 lines of 165 bytes make 660000 bytes, about ten times `kMaxBody`, so this service runs
  // with its default body limit, which has to take them.
  for (int i = 0; i < kLines; ++i) lines += std::string(kNrd01) + "\n";
  RawConnection connection(service.port());
  ASSERT_TRUE(connection.connected());
  // Sends nothing; it is there to show that the stop also closes connections without a request.
  RawConnection idle(service.port());
  ASSERT_TRUE(connection.Send(
      "POST /group HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/x-ndjson\r\n" +
      Sized(lines) + "\r\n" + lines));
  // The signal must wait for the status line: only then is the answer known to have begun. What is
  // read here is kept, as `Dechunked` needs the header.
  std::string answer = connection.ReadUntil("HTTP/1.1 200", 1, 20);
  service.Signal(SIGTERM);
  bool closed = false;
  answer += connection.ReadUntilClosed(30, closed);
  EXPECT_TRUE(closed);
  // Counted after joining the chunks, since a chunk boundary could split the text searched for.
  // All 4000 results must be there despite the signal.
  EXPECT_EQ(Occurrences(Dechunked(answer), "\"HRG\":\"LD02A\""), kLines);
  bool idleClosed = false;
  idle.ReadUntilClosed(10, idleClosed);
  EXPECT_TRUE(idleClosed) << "an idle connection was kept open after the stop";
  EXPECT_EQ(service.Stop(), 0);
}

}  // namespace
}  // namespace grouper::testing
