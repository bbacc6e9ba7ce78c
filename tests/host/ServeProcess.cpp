/*
 * Starts the service with fork and exec, its two output streams connected to pipes, and learns its
 * address from the first line it prints. The constructor blocks until that line arrives, the
 * stream ends or the time is up, then splits the line into host_ and port_. Stop and WaitForError
 * both reap the child and set pid_ to -1, so whichever runs first is the one that gets its status.
 */
#include "ServeProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace grouper::testing {
namespace {

// How long the service may take to load the sample data and print its first line.
constexpr int kStartMilliseconds = 30000;

// Reads from `fd` up to the first line feed, waiting at most `milliseconds` in all.
std::string ReadLine(int fd, int milliseconds) {
  std::string line;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    // Reading byte by byte leaves whatever follows the line feed in the pipe.
    char c = 0;
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line += c;
  }
  return line;
}

std::string ReadAll(int fd) {
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof(chunk));
    if (got <= 0) return text;
    text.append(chunk, static_cast<std::size_t>(got));
  }
}

int ExitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

ServeProcess::ServeProcess(const std::vector<std::string>& extra) {
  std::vector<std::string> arguments = {GROUPER_HOST_PATH, "serve", "--port", "0"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  int out[2];
  int err[2];
  if (pipe(out) != 0 || pipe(err) != 0) {
    failure_ = "no pipe";
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    close(err[0]);
    close(err[1]);
    std::vector<char*> argv;
    // These pointers lead into `arguments`, which must stay unchanged until execv.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream flushing that the
    // child copied from the test process.
    _exit(127);
  }
  // The parent must drop its copies of the write ends, or ReadAll would never see the end of the
  // stream after the child exits.
  close(out[1]);
  close(err[1]);
  out_ = out[0];
  err_ = err[0];
  banner_ = ReadLine(out_, kStartMilliseconds);
  const std::string marker = "listening on http://";
  const auto at = banner_.find(marker);
  const auto colon = banner_.rfind(':');
  if (at == std::string::npos || colon == std::string::npos || colon < at + marker.size()) {
    failure_ = "grouper serve did not start: " + banner_;
    return;
  }
  host_ = banner_.substr(at + marker.size(), colon - at - marker.size());
  port_ = std::atoi(banner_.c_str() + colon + 1);
}

ServeProcess::~ServeProcess() {
  if (pid_ > 0) Stop();
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
}

int ServeProcess::Stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  // Once reaped, the process id may be given to another process, so it must not be signalled
  // again.
  pid_ = -1;
  return ExitStatus(status);
}

void ServeProcess::Signal(int signal) const {
  if (pid_ > 0) kill(pid_, signal);
}

std::string ServeProcess::WaitForError() {
  // Reading to the end comes before waiting: a child blocked on a full pipe would not exit.
  std::string text = ReadAll(err_);
  if (pid_ > 0) {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  return text;
}

}  // namespace grouper::testing
