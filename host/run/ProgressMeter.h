// The progress line of a grouping run on a terminal: records done, rate and, when the
// input's size is known, the time left. It overwrites itself and is cleared at the end.
#ifndef GROUPER_HOST_RUN_PROGRESSMETER_H_
#define GROUPER_HOST_RUN_PROGRESSMETER_H_

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace grouper::host {

class ProgressMeter {
 public:
  // `totalBytes`: the size of the input, or 0 when it is not known. REQUIRES: `out`
  // outlives the meter.
  ProgressMeter(std::FILE* out, uint64_t totalBytes);

  // Redraws the line, at most a few times a second.
  void Update(uint64_t records, uint64_t bytesDone);
  // Removes the line.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;

  std::FILE* out_;  // not owned
  const uint64_t totalBytes_;
  const Clock::time_point start_;
  Clock::time_point lastDrawn_;
  int width_ = 0;  // length of the line on screen
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_RUN_PROGRESSMETER_H_
