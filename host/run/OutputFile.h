// Where a grouping run's output goes: a file or standard output behind a stream buffer
// that remembers the first write that failed and the system's reason, so that the run can
// stop reading at once rather than group the rest of its input for nothing.
#ifndef GROUPER_HOST_RUN_OUTPUTFILE_H_
#define GROUPER_HOST_RUN_OUTPUTFILE_H_

#include <atomic>
#include <cstdio>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

namespace grouper::host {

class OutputFile : public std::streambuf {
 public:
  // Opens `name` for writing, truncated (or, when `append`, after what it holds), or
  // standard output for "" and "-". Null, with `reason` the system's reason (or ""), when
  // the file cannot be opened. A closed pipe is then a failed write like any other (its
  // signal is ignored), not the end of the process.
  static std::unique_ptr<OutputFile> Open(const std::string& name, bool append,
                                          std::string& reason);

  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Whether a write has failed; from then on nothing more is written. Safe to ask from
  // any thread while another writes.
  bool failed() const { return failed_.load(std::memory_order_acquire); }
  // The system's reason for the failure ("No space left on device"). REQUIRES: failed().
  const std::string& reason() const { return reason_; }

  // Writes what is buffered and closes a file (standard output stays open). False when a
  // write, or the closing, failed.
  bool Close();

 protected:
  int_type overflow(int_type byte) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;

 private:
  OutputFile(std::FILE* file, bool owned);
  // Writes the buffered bytes; false, noting why, when that fails.
  bool Flush();
  void Fail(int error);

  std::FILE* file_;
  bool owned_;  // closed by Close
  std::vector<char> buffer_;
  std::atomic<bool> failed_{false};
  std::string reason_;  // written once, before failed_ is set
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_RUN_OUTPUTFILE_H_
