/*
 * Draws a single status line in place on a C stream, with the rate and time left worked out from
 * the averages since construction. Update rewrites the line and remembers its width, which the
 * next Update and Clear use to blank it.
 */
#include "run/ProgressMeter.h"

#include <string>

namespace grouper::host {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(250);

// Rounds to the nearest second, and minutes are not carried into hours: 75.5 becomes 76 and gives
// "1:16", 3600 gives "60:00".
std::string MinutesAndSeconds(double seconds) {
  const auto whole = static_cast<long long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  return text;
}

}  // namespace

// lastDrawn_ copies start_, which must stay declared before it; nothing is drawn in the first 250
// ms.
ProgressMeter::ProgressMeter(std::FILE* out, uint64_t totalBytes)
    : out_(out), totalBytes_(totalBytes), start_(Clock::now()), lastDrawn_(start_) {}

void ProgressMeter::Update(uint64_t records, uint64_t bytesDone) {
  const Clock::time_point now = Clock::now();
  if (now - lastDrawn_ < kRedrawInterval) return;
  lastDrawn_ = now;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  std::string line = "grouper: " + std::to_string(records) + " records, " +
                     std::to_string(static_cast<uint64_t>(
                         elapsed > 0 ? static_cast<double>(records) / elapsed : 0.0)) +
                     " a second";
  // bytesDone must be above 0 for the division and at most totalBytes_, or the unsigned
  // subtraction would wrap. With 25 of 100 bytes done in 10 s, 10 * 75 / 25 gives 30 s left.
  if (totalBytes_ > 0 && bytesDone > 0 && bytesDone <= totalBytes_) {
    const double left =
        elapsed * static_cast<double>(totalBytes_ - bytesDone) / static_cast<double>(bytesDone);
    line += ", " + MinutesAndSeconds(left) + " left";
  }
  const int length = static_cast<int>(line.size());
  // Spaces wipe what a longer earlier line left behind.
  std::fprintf(out_, "\r%s%*s", line.c_str(), width_ > length ? width_ - length : 0, "");
  std::fflush(out_);
  width_ = length;
}

void ProgressMeter::Clear() {
  if (width_ == 0) return;
  std::fprintf(out_, "\r%*s\r", width_, "");
  std::fflush(out_);
  width_ = 0;
}

}  // namespace grouper::host
