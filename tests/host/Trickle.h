// A stream buffer that hands out the bytes of a text a few at a time, as a pipe does, for
// the tests of the host's readers.
#ifndef GROUPER_TESTS_HOST_TRICKLE_H_
#define GROUPER_TESTS_HOST_TRICKLE_H_

#include <algorithm>
#include <streambuf>
#include <string>

namespace grouper::testing {

class Trickle : public std::streambuf {
 public:
  Trickle(const std::string& text, std::size_t piece) : text_(text), piece_(piece) {}

 private:
  int_type underflow() override {
    if (at_ == text_.size()) return traits_type::eof();
    const std::size_t count = std::min(piece_, text_.size() - at_);
    char* begin = text_.data() + at_;
    setg(begin, begin, begin + count);
    at_ += count;
    return traits_type::to_int_type(*begin);
  }

  std::string text_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

}  // namespace grouper::testing

#endif  // GROUPER_TESTS_HOST_TRICKLE_H_
