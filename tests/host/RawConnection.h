// A connection to a service on this machine that sends and reads raw bytes, for the tests
// that speak HTTP as a hostile or careless client would: slowly, in pieces, back to back,
// or half closed.
#ifndef GROUPER_TESTS_HOST_RAWCONNECTION_H_
#define GROUPER_TESTS_HOST_RAWCONNECTION_H_

#include <string>

namespace grouper::testing {

class RawConnection {
 public:
  // Connects to 127.0.0.1:`port`; connected() says whether it did.
  explicit RawConnection(int port);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return fd_ >= 0; }
  // Sends all of `bytes`; false when the connection refused them.
  bool Send(const std::string& bytes) const;
  // Says that nothing more will be sent (a half close).
  void EndSending() const;
  // Reads until the service closes the connection or `seconds` pass; `closed` tells which.
  std::string ReadUntilClosed(int seconds, bool& closed) const;
  // Reads until `text` has been received `count` times, the connection closes or
  // `seconds` pass.
  std::string ReadUntil(const std::string& text, int count, int seconds) const;

 private:
  int fd_ = -1;
};

// How many times `text` holds `part`.
int Occurrences(const std::string& text, const std::string& part);

}  // namespace grouper::testing

#endif  // GROUPER_TESTS_HOST_RAWCONNECTION_H_
