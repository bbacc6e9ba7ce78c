// A running `grouper serve` for the service tests: started as a separate process on a free
// port of this machine, with its address read from the line it prints, and stopped with
// SIGTERM the way an operator stops it.
#ifndef GROUPER_TESTS_HOST_SERVEPROCESS_H_
#define GROUPER_TESTS_HOST_SERVEPROCESS_H_

#include <sys/types.h>

#include <string>
#include <vector>

namespace grouper::testing {

class ServeProcess {
 public:
  // Starts `grouper serve --port 0` with the `extra` arguments and waits for its first
  // line. When it does not start, `started()` is false and `failure()` says why.
  explicit ServeProcess(const std::vector<std::string>& extra = {});
  // Stops the service if it still runs.
  ~ServeProcess();
  ServeProcess(const ServeProcess&) = delete;
  ServeProcess& operator=(const ServeProcess&) = delete;

  bool started() const { return port_ > 0; }
  const std::string& failure() const { return failure_; }
  // The line it printed, for instance "grouper serve: listening on http://127.0.0.1:4711/".
  const std::string& banner() const { return banner_; }
  const std::string& host() const { return host_; }
  int port() const { return port_; }

  // Sends SIGTERM and returns the exit status; -1 when it did not exit normally.
  int Stop();
  // Sends `signal` (SIGHUP, for instance) and returns at once.
  void Signal(int signal) const;
  // Waits for the process to end by itself and returns what it wrote to stderr.
  std::string WaitForError();

 private:
  pid_t pid_ = -1;
  int out_ = -1;  // the read end of its standard output
  int err_ = -1;  // the read end of its standard error
  std::string banner_;
  std::string host_;
  int port_ = 0;
  std::string failure_;
};

}  // namespace grouper::testing

#endif  // GROUPER_TESTS_HOST_SERVEPROCESS_H_
