/*
 * Opens a TCP connection to a port on the loopback address and moves bytes over it without
 * interpreting them. The constructor leaves fd_ at -1 when it can't connect, which connected() and
 * the destructor rely on. Both reading methods wait in short polls, so that a silent service can't
 * hold a test much beyond its time limit.
 */
#include "RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace grouper::testing {

RawConnection::RawConnection(int port) {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) close(fd_);
}

bool RawConnection::Send(const std::string& bytes) const {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // send() may take just part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection
    // closed by the other side into an error return, where SIGPIPE would end the test process.
    const ssize_t put = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (put <= 0) return false;
    sent += static_cast<std::size_t>(put);
  }
  return true;
}

// Closes the sending direction only, so the answer can still be read.
void RawConnection::EndSending() const { shutdown(fd_, SHUT_WR); }

std::string RawConnection::ReadUntil(const std::string& text, int count, int seconds) const {
  std::string received;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // With an empty text the count is ignored and reading goes on until the close or the time limit.
  // That test must come first, since Occurrences would not advance past an empty part.
  while (std::chrono::steady_clock::now() < end &&
         (text.empty() || Occurrences(received, text) < count)) {
    pollfd ready{fd_, POLLIN, 0};
    if (poll(&ready, 1, 50) <= 0) continue;
    char chunk[65536];
    const ssize_t got = read(fd_, chunk, sizeof(chunk));
    if (got <= 0) break;
    received.append(chunk, static_cast<std::size_t>(got));
  }
  return received;
}

std::string RawConnection::ReadUntilClosed(int seconds, bool& closed) const {
  std::string received;
  closed = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    pollfd ready{fd_, POLLIN, 0};
    if (poll(&ready, 1, 50) <= 0) continue;
    char chunk[65536];
    const ssize_t got = read(fd_, chunk, sizeof(chunk));
    // An end of stream and a read error both count as closed; running out of time leaves `closed`
    // false.
    if (got <= 0) {
      closed = true;
      break;
    }
    received.append(chunk, static_cast<std::size_t>(got));
  }
  return received;
}

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  // The search resumes behind each match, so overlaps don't count: "aaa" holds "aa" once.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

}  // namespace grouper::testing
