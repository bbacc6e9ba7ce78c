#include "run/OutputFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>

namespace grouper::host {
namespace {

// Small writes gather in a buffer as large as a file stream's; a write at least as large
// goes out at once, so that each batch the run writes reaches the file when it is written.
constexpr std::size_t kBufferSize = 8 * 1024;

// A write to a pipe whose reader has gone raises SIGPIPE, which ends the process without a
// word; ignored, the write fails with EPIPE instead and the run says so.
void IgnoreBrokenPipes() {
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

std::string Reason(int error) { return std::generic_category().message(error); }

}  // namespace

std::unique_ptr<OutputFile> OutputFile::Open(const std::string& name, bool append,
                                             std::string& reason) {
  IgnoreBrokenPipes();
  if (name.empty() || name == "-") {
    return std::unique_ptr<OutputFile>(new OutputFile(stdout, false));
  }
  errno = 0;
  std::FILE* file = std::fopen(name.c_str(), append ? "ab" : "wb");
  if (file == nullptr) {
    reason = errno != 0 ? Reason(errno) : std::string();
    return nullptr;
  }
  return std::unique_ptr<OutputFile>(new OutputFile(file, true));
}

// The stream's own buffer does the buffering: the C stream writes each flush at once, so
// that its failure is seen with its reason when it happens.
OutputFile::OutputFile(std::FILE* file, bool owned)
    : file_(file), owned_(owned), buffer_(kBufferSize) {
  std::setvbuf(file_, nullptr, _IONBF, 0);
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

OutputFile::~OutputFile() { Close(); }

void OutputFile::Fail(int error) {
  if (failed()) return;
  reason_ = Reason(error != 0 ? error : EIO);
  failed_.store(true, std::memory_order_release);
}

bool OutputFile::Flush() {
  const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  if (failed()) return false;
  if (pending == 0) return true;
  errno = 0;
  if (std::fwrite(buffer_.data(), 1, pending, file_) != pending || std::fflush(file_) != 0) {
    Fail(errno);
    return false;
  }
  return true;
}

OutputFile::int_type OutputFile::overflow(int_type byte) {
  if (!Flush()) return traits_type::eof();
  if (traits_type::eq_int_type(byte, traits_type::eof())) return traits_type::not_eof(byte);
  *pptr() = traits_type::to_char_type(byte);
  pbump(1);
  return byte;
}

std::streamsize OutputFile::xsputn(const char* bytes, std::streamsize count) {
  const auto size = static_cast<std::size_t>(count);
  if (size >= buffer_.size()) {
    if (!Flush()) return 0;
    errno = 0;
    if (std::fwrite(bytes, 1, size, file_) != size || std::fflush(file_) != 0) {
      Fail(errno);
      return 0;
    }
    return count;
  }
  std::streamsize written = 0;
  while (written < count) {
    if (pptr() == epptr() && !Flush()) return written;
    const std::streamsize room = epptr() - pptr();
    const std::streamsize taken = std::min(room, count - written);
    std::memcpy(pptr(), bytes + written, static_cast<std::size_t>(taken));
    pbump(static_cast<int>(taken));
    written += taken;
  }
  return written;
}

int OutputFile::sync() { return Flush() ? 0 : -1; }

bool OutputFile::Close() {
  bool good = Flush();
  if (owned_ && file_ != nullptr) {
    errno = 0;
    if (std::fclose(file_) != 0 && good) {
      Fail(errno);
      good = false;
    }
    file_ = nullptr;
  }
  return good && !failed();
}

}  // namespace grouper::host
