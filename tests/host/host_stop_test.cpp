// A long run stopped by SIGINT or SIGTERM: a real grouper process is fed part of its input
// through a pipe, signalled while it waits for more, and must write what it has, say where
// the partial output is, leave no file under the output's own name, and exit 130 or 143;
// --resume then finishes the same bytes as a run that was never stopped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/HostRunner.h"

namespace grouper::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A grouper process whose standard input is a pipe the test writes, and whose standard
// error goes to a file.
class PipedHost {
 public:
  PipedHost(const std::vector<std::string>& arguments, const std::string& errorFile) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[0], 0);
      close(fds[0]);
      close(fds[1]);
      const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, 2);
      unsetenv("GROUPER_DATA");
      unsetenv("GROUPER_PLUGIN");
      std::vector<char*> argv;
      const std::string program = HostPath();
      argv.push_back(const_cast<char*>(program.c_str()));
      for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(fds[0]);
    input_ = fds[1];
  }
  ~PipedHost() {
    if (input_ >= 0) close(input_);
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool started() const { return pid_ > 0 && input_ >= 0; }
  bool Write(const std::string& text) {
    return ::write(input_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  void Signal(int signal) { kill(pid_, signal); }
  // The exit status, or -1 when the process did not exit within `bound`.
  int Wait(std::chrono::seconds bound) {
    const auto end = Clock::now() + bound;
    while (Clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  bool reaped_ = false;
};

// Waits, at most `bound`, until the file at `path` holds more than `bytes` bytes.
bool GrowsBeyond(const std::string& path, std::uintmax_t bytes, std::chrono::seconds bound) {
  const auto end = Clock::now() + bound;
  while (Clock::now() < end) {
    std::error_code failure;
    if (std::filesystem::file_size(path, failure) > bytes && !failure) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The header and records of an example file, the records repeated `times` times.
struct Extract {
  std::string head;  // the CSV header line, or ""
  std::string records;
};

Extract Repeated(const std::string& file, bool csv, int times) {
  const std::vector<std::string> lines = SplitLines(ReadFile(ExamplesFolder() + "/" + file));
  Extract extract;
  std::size_t first = 0;
  if (csv) {
    extract.head = lines.front() + "\n";
    first = 1;
  }
  for (int i = 0; i < times; ++i) {
    for (std::size_t line = first; line < lines.size(); ++line) {
      extract.records += lines[line] + "\n";
    }
  }
  return extract;
}

TEST(StopAndResume, AStoppedRunLeavesAPartialOutputThatResumeCompletes) {
  struct Case {
    const char* name;
    const char* file;
    bool csv;
    int repeats;  // enough that half of them fill the reading's first chunks
    int signal;
    int status;
  };
  const Case cases[] = {
      {"CSV stopped by SIGTERM", "apc.csv", true, 40, SIGTERM, 143},
      {"JSON Lines stopped by SIGINT", "nrd.jsonl", false, 1000, SIGINT, 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    const Extract whole = Repeated(c.file, c.csv, c.repeats);
    const std::string input =
        scratch.Write(c.csv ? "in.csv" : "in.jsonl", whole.head + whole.records);
    const std::string extension = c.csv ? ".csv" : ".jsonl";
    const std::string output = scratch.Path("out" + extension);
    const std::string partial = output + ".partial";
    std::vector<std::string> arguments = {"group", "--data", SampleData(), "-q",
                                          "-o",    output,   "--format",   c.csv ? "csv" : "jsonl"};
    if (c.csv) arguments.insert(arguments.end(), {"--mode", "APC"});

    {
      PipedHost host(arguments, scratch.Path("stderr"));
      ASSERT_TRUE(host.started());
      // The first half of the input, then the run waits for more and is stopped.
      ASSERT_TRUE(host.Write(whole.head + whole.records.substr(0, whole.records.size() / 2)));
      ASSERT_TRUE(GrowsBeyond(partial, whole.head.size(), std::chrono::seconds(20)));
      host.Signal(c.signal);
      EXPECT_EQ(host.Wait(std::chrono::seconds(20)), c.status);
    }
    const std::string err = ReadFile(scratch.Path("stderr"));
    EXPECT_NE(err.find(c.signal == SIGINT ? "stopped by SIGINT: " : "stopped by SIGTERM: "),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("the partial output is " + partial), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(output)) << "a file under the output's name is complete";
    ASSERT_TRUE(std::filesystem::exists(partial));

    std::vector<std::string> resume = arguments;
    resume.insert(resume.end(), {input, "--resume"});
    const HostRun resumed = RunHost(resume);
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_FALSE(std::filesystem::exists(partial));

    std::vector<std::string> uninterrupted = arguments;
    const std::string reference = scratch.Path("reference" + extension);
    uninterrupted[5] = reference;
    uninterrupted.push_back(input);
    ASSERT_EQ(RunHost(uninterrupted).status, 0);
    EXPECT_EQ(ReadFile(output), ReadFile(reference));
  }
}

TEST(StopAndResume, ResumeRefusesWhatItCannotContinue) {
  ScratchFolder scratch;
  const std::string input = ExamplesFolder() + "/nrd.jsonl";
  const HostRun noPartial = RunHost(
      {"group", "--data", SampleData(), input, "-o", scratch.Path("out.jsonl"), "--resume"});
  EXPECT_EQ(noPartial.status, 2);
  EXPECT_NE(noPartial.err.find("there is no partial output"), std::string::npos) << noPartial.err;
  const HostRun toStandardOutput = RunHost({"group", "--data", SampleData(), input, "--resume"});
  EXPECT_EQ(toStandardOutput.status, 2);
  EXPECT_NE(toStandardOutput.err.find("--resume continues a run whose output is a regular file"),
            std::string::npos)
      << toStandardOutput.err;
  // A partial output of more records than the input has is not this input's.
  scratch.Write("long.jsonl.partial", std::string(500, '\n'));
  const HostRun tooLong = RunHost(
      {"group", "--data", SampleData(), input, "-o", scratch.Path("long.jsonl"), "--resume"});
  EXPECT_EQ(tooLong.status, 2);
  EXPECT_NE(tooLong.err.find("holds more records than the input has"), std::string::npos)
      << tooLong.err;
}

}  // namespace
}  // namespace grouper::testing
