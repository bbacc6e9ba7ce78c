// The batch host at the edges of its input and output: a write that fails ends the run at
// once with the system's reason, a byte order mark is passed over, a NUL in CSV is named,
// bytes that are not UTF-8 never reach the output, and a pipe fed slowly is answered as
// it comes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "host/HostRunner.h"

namespace grouper::testing {
namespace {

std::string NrdRequests() { return ReadFile(ExamplesFolder() + "/nrd.jsonl"); }

// Whether `text` is well-formed UTF-8.
bool IsUtf8(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4 || at + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i) {
      if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
    }
    at += length;
  }
  return true;
}

struct StreamedRun {
  int status = -1;
  std::string err;
  std::size_t linesTaken = 0;  // lines of input the host took before it ended
};

// Runs `grouper group -q --threads 1 -` with its standard output on `outputFd` and feeds
// it up to `lines` copies of one request, for as long as it reads them; the host ends
// the run itself, or the test would feed all of them.
StreamedRun FeedUntilItStops(int outputFd, std::size_t lines) {
  int input[2];
  int errors[2];
  EXPECT_EQ(pipe(input), 0);
  EXPECT_EQ(pipe(errors), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(input[0], 0);
    dup2(outputFd, 1);
    dup2(errors[1], 2);
    close(input[1]);
    close(errors[0]);
    std::signal(SIGPIPE, SIG_DFL);  // as a shell starts it
    const std::string host = HostPath();
    execl(host.c_str(), host.c_str(), "group", "-q", "--threads", "1", "-", nullptr);
    _exit(127);
  }
  close(input[0]);
  close(errors[1]);
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  const std::string line = SplitLines(NrdRequests()).front() + "\n";
  StreamedRun run;
  for (; run.linesTaken < lines; ++run.linesTaken) {
    if (write(input[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
  }
  close(input[1]);
  std::signal(SIGPIPE, previous);
  char buffer[4096];
  for (ssize_t got; (got = read(errors[0], buffer, sizeof buffer)) > 0;) {
    run.err.append(buffer, static_cast<std::size_t>(got));
  }
  close(errors[0]);
  int status = 0;
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(HostWriteErrors, AFullDiskEndsTheRunAtOnceWithTheSystemsReason) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  constexpr std::size_t kLines = 200000;  // about 30 MB: far more than the run holds in flight
  const StreamedRun run = FeedUntilItStops(full, kLines);
  close(full);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "grouper: could not write all of the output to standard output: No space left on "
            "device\n");
  EXPECT_LT(run.linesTaken, kLines) << "it read on after the write failed";
}

TEST(HostWriteErrors, AClosedPipeEndsTheRunWithTheSystemsReason) {
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  close(output[0]);  // nobody reads the output
  constexpr std::size_t kLines = 200000;
  const StreamedRun run = FeedUntilItStops(output[1], kLines);
  close(output[1]);
  EXPECT_EQ(run.status, 2) << "ended by a signal without a word";
  EXPECT_EQ(run.err,
            "grouper: could not write all of the output to standard output: Broken pipe\n");
  EXPECT_LT(run.linesTaken, kLines);
}

TEST(HostInputEdges, AByteOrderMarkBeforeJsonLinesIsPassedOver) {
  const HostRun plain = RunHost({"group", "-q"}, NrdRequests());
  ASSERT_EQ(plain.status, 0) << plain.err;
  ScratchFolder folder;
  const std::string marked = "\xEF\xBB\xBF" + NrdRequests();
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"group", "-q"},  // the format told from the content
        std::vector<std::string>{"group", "-q", folder.Write("marked.jsonl", marked)},
        std::vector<std::string>{"group", "-q", "--format", "jsonl"}}) {
    SCOPED_TRACE(arguments.back());
    const HostRun run = RunHost(arguments, marked);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, plain.out);
  }
}

TEST(HostInputEdges, ANulInCsvIsNamedAsSuch) {
  const std::string csv = "SpellId,Id,RenalMod\nNRD01,1,HD\nNRD02,1,H" + std::string(1, '\0') +
                          "D\n\"NRD03\",\"1\",\"" + std::string(1, '\0') + "\"\nNRD04,1,HD\n";
  const HostRun run = RunHost({"group", "-q", "--mode", "NRD", "--format", "csv"}, csv);
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> lines = run.OutLines();
  ASSERT_EQ(lines.size(), 5u) << run.out;
  const std::string named = "holds a NUL byte, which no CSV text does";
  EXPECT_NE(lines[2].find("line 3: field 3 " + named), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find("line 4: field 3 " + named), std::string::npos) << lines[3];
  EXPECT_EQ(lines[4].rfind("NRD04,1,", 0), 0u) << "reading goes on after it";
}

// Bytes that are not UTF-8 in the identifiers come out as U+FFFD, in JSON Lines and CSV
// alike, and one warning names the first line that held them.
TEST(HostInputEdges, TheOutputIsUtf8WhateverTheInputHolds) {
  std::vector<std::string> requests = SplitLines(NrdRequests());
  ASSERT_GE(requests.size(), 4u);
  requests[1].replace(requests[1].find("\"Id\":\"") + 6, 0, "caf\xE9");
  requests[3].replace(requests[3].find("\"Id\":\"") + 6, 0, "\xFF\xC3(\xED\xA0\x80");
  std::string jsonl;
  for (const std::string& request : requests) jsonl += request + "\n";
  const std::string csv = "SpellId,Id,RenalMod\nNRD01,1,HD\nNRD\xE9,1,HD\n";
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    const char* mended;  // the identifier as it comes out
    const char* warning;
  } cases[] = {
      {"JSON Lines",
       {"group", "-q"},
       jsonl,
       "caf\xEF\xBF\xBDNRD02",
       "grouper: warning: line 2 of the input holds bytes that are not UTF-8 (and so does 1 "
       "other line); each such byte was read as U+FFFD, the replacement character\n"},
      {"CSV",
       {"group", "-q", "--mode", "NRD", "--format", "csv"},
       csv,
       "NRD\xEF\xBF\xBD,",
       "grouper: warning: line 3 of the input holds bytes that are not UTF-8; each such byte "
       "was read as U+FFFD, the replacement character\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HostRun run = RunHost(c.arguments, c.input);
    EXPECT_TRUE(IsUtf8(run.out)) << run.out;
    EXPECT_NE(run.out.find(c.mended), std::string::npos) << run.out;
    EXPECT_EQ(run.err, c.warning);
  }
}

// A character that the input's chunks split is read whole: no replacement, no warning.
TEST(HostInputEdges, UTF8AcrossTheReadersChunksIsKept) {
  std::string request = SplitLines(NrdRequests()).front();
  const std::size_t id = request.find("\"Id\":\"") + 6;
  request.insert(id, std::string(256 * 1024 - 1 - id, 'x') + "\xC3\xA9");  // é at 256 KiB
  const HostRun run = RunHost({"group", "-q"}, request + "\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("x\xC3\xA9NRD01"), std::string::npos);
}

// A CSV extract of several blocks: identifiers with quoted line breaks now and then, CRLF
// rows among LF ones, and a malformed row now and then, whose fault names its line, on any
// number of threads.
TEST(HostInputEdges, ACsvErrorRowNamesItsLineAfterQuotedLineBreaks) {
  std::string csv = "SpellId,Id,RenalMod,RenalSite,RenalAccess,HCV,HBV,HIV,Age\n";
  uint64_t line = 2;
  std::vector<uint64_t> faultLines;
  for (int n = 0; csv.size() < 300 * 1024; ++n) {
    const std::string spell = "NRD" + std::to_string(n);
    if (n % 97 == 0) {
      faultLines.push_back(line);
      csv += spell + ",1,H\"D,HOSP,AVF,NEG,NEG,NEG,64\n";
    } else if (n % 13 == 0) {
      csv += spell + ",\"1\n\r\n2\",HD,HOSP,AVF,NEG,NEG,NEG,64\r\n";
      line += 2;
    } else {
      csv += spell + ",1,HD,HOSP,AVF,NEG,NEG,NEG,64\n";
    }
    ++line;
  }
  const std::vector<std::string> grouping = {"group", "-q", "--mode", "NRD", "--format", "csv"};
  std::string one;
  for (const char* threads : {"1", "4"}) {
    SCOPED_TRACE(threads);
    std::vector<std::string> arguments = grouping;
    arguments.insert(arguments.end(), {"--threads", threads});
    const HostRun run = RunHost(arguments, csv);
    EXPECT_EQ(run.status, 1) << run.err;
    std::size_t at = 0;
    for (const uint64_t faultLine : faultLines) {
      const std::string fault = "line " + std::to_string(faultLine) +
                                ": a quotation mark stands inside a field that does not start";
      at = run.out.find(fault, at);
      ASSERT_NE(at, std::string::npos) << fault;
    }
    EXPECT_EQ(run.out.find("line ", at + 1), std::string::npos) << "a fault more than there are";
    if (one.empty()) one = run.out;
    EXPECT_EQ(run.out, one);
  }
}

struct SlowRun {
  bool answeredEarly = false;  // `early` came out while the input was still open
  std::string out;             // the whole output
};

// Runs grouper with `arguments` on a pipe: writes `first`, waits (10 s at most) for the
// output to start with `early` while the pipe stays open, then writes `rest` and closes it.
SlowRun FeedInTwoParts(const std::vector<std::string>& arguments, const std::string& first,
                       const std::string& early, const std::string& rest) {
  int input[2];
  int output[2];
  SlowRun run;
  if (pipe(input) != 0 || pipe(output) != 0) return run;
  const pid_t child = fork();
  if (child == 0) {
    dup2(input[0], 0);
    dup2(output[1], 1);
    close(input[1]);
    close(output[0]);
    const std::string host = HostPath();
    std::vector<char*> argv{const_cast<char*>(host.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(host.c_str(), argv.data());
    _exit(127);
  }
  close(input[0]);
  close(output[1]);
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  const auto readSome = [&](int milliseconds) {
    pollfd ready{output[0], POLLIN, 0};
    if (poll(&ready, 1, milliseconds) <= 0) return false;
    char buffer[4096];
    const ssize_t got = read(output[0], buffer, sizeof buffer);
    if (got <= 0) return false;
    run.out.append(buffer, static_cast<std::size_t>(got));
    return true;
  };
  bool written = write(input[1], first.data(), first.size()) == static_cast<ssize_t>(first.size());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (written && run.out.size() < early.size() && std::chrono::steady_clock::now() < deadline) {
    readSome(100);
  }
  run.answeredEarly = run.out.starts_with(early);
  written =
      written && write(input[1], rest.data(), rest.size()) == static_cast<ssize_t>(rest.size());
  close(input[1]);
  std::signal(SIGPIPE, previous);
  while (readSome(10000)) {
  }
  close(output[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return run;
}

// `tail -f log | grouper group`: what has come through the pipe is grouped and written
// without waiting for a batch to fill or the pipe to close, and the output is the same as
// when the input comes at once. A CSV spell is whole once a row of the next one is read.
TEST(HostInputEdges, APipeFedSlowlyIsAnsweredAsItComes) {
  const std::vector<std::string> requests = SplitLines(NrdRequests());
  ASSERT_GE(requests.size(), 3u);
  const std::vector<std::string> rows = SplitLines(ReadFile(ExamplesFolder() + "/nrd.csv"));
  ASSERT_GE(rows.size(), 4u);
  std::string restOfRequests;
  for (std::size_t i = 1; i < requests.size(); ++i) restOfRequests += requests[i] + "\n";
  std::string restOfRows;
  for (std::size_t i = 3; i < rows.size(); ++i) restOfRows += rows[i] + "\n";
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::string first;
    std::size_t earlyLines;  // output lines that answer `first`
    std::string rest;
  } cases[] = {
      {"JSON Lines", {"group", "-q", "--threads", "2", "-"}, requests[0] + "\n", 1, restOfRequests},
      {"CSV",
       {"group", "-q", "--mode", "NRD", "--format", "csv", "--threads", "2", "-"},
       rows[0] + "\n" + rows[1] + "\n" + rows[2] + "\n",
       2,  // the header and the first spell's row
       restOfRows},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HostRun whole = RunHost(c.arguments, c.first + c.rest);
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::vector<std::string> lines = whole.OutLines();
    ASSERT_GT(lines.size(), c.earlyLines);
    std::string early;
    for (std::size_t i = 0; i < c.earlyLines; ++i) early += lines[i] + "\n";
    const SlowRun slow = FeedInTwoParts(c.arguments, c.first, early, c.rest);
    EXPECT_TRUE(slow.answeredEarly) << "before the pipe closed it wrote: " << slow.out;
    EXPECT_EQ(slow.out, whole.out);
  }
}

}  // namespace
}  // namespace grouper::testing
