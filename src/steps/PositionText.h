// The decimal text of a position in a list item, as the steps write it to
// "GateTriggerPos": made in a buffer of its own, so that no string is built for it.
#ifndef GROUPER_STEPS_POSITIONTEXT_H_
#define GROUPER_STEPS_POSITIONTEXT_H_

#include <array>
#include <charconv>
#include <cstddef>
#include <limits>
#include <string_view>

namespace grouper {

class PositionText {
 public:
  explicit PositionText(std::size_t position) {
    const auto written = std::to_chars(digits_.data(), digits_.data() + digits_.size(), position);
    size_ = static_cast<std::size_t>(written.ptr - digits_.data());
  }

  std::string_view view() const { return std::string_view(digits_.data(), size_); }

 private:
  std::array<char, std::numeric_limits<std::size_t>::digits10 + 1> digits_;
  std::size_t size_ = 0;
};

}  // namespace grouper

#endif  // GROUPER_STEPS_POSITIONTEXT_H_
