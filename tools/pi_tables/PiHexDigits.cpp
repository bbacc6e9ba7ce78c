#include "PiHexDigits.h"

#include <stdexcept>

namespace grouper::pi {
namespace {

// A non-negative fixed-point number: word 0 is the integer part, the others the fraction,
// most significant first.
using Fixed = std::vector<uint32_t>;

// Extra fraction words beyond those asked for; they absorb the truncation error of every
// series term (at most one unit of the last word per term).
constexpr std::size_t kGuardWords = 4;

// number /= divisor, truncating. Returns false when the number has become zero.
bool DivideInPlace(Fixed& number, uint32_t divisor) {
  uint64_t remainder = 0;
  bool nonZero = false;
  for (uint32_t& word : number) {
    const uint64_t current = (remainder << 32) | word;
    word = static_cast<uint32_t>(current / divisor);
    remainder = current % divisor;
    nonZero = nonZero || word != 0;
  }
  return nonZero;
}

void AddInPlace(Fixed& sum, const Fixed& term) {
  uint64_t carry = 0;
  for (std::size_t i = sum.size(); i-- > 0;) {
    const uint64_t current = uint64_t{sum[i]} + term[i] + carry;
    sum[i] = static_cast<uint32_t>(current);
    carry = current >> 32;
  }
}

// minuend -= subtrahend. REQUIRES: minuend >= subtrahend.
void SubtractInPlace(Fixed& minuend, const Fixed& subtrahend) {
  int64_t borrow = 0;
  for (std::size_t i = minuend.size(); i-- > 0;) {
    int64_t current = int64_t{minuend[i]} - subtrahend[i] - borrow;
    borrow = current < 0 ? 1 : 0;
    if (current < 0) current += int64_t{1} << 32;
    minuend[i] = static_cast<uint32_t>(current);
  }
}

// factor * arctan(1 / x) by its Taylor series, with the positive and the negative terms
// summed apart so that every intermediate value stays non-negative.
struct SeriesSums {
  Fixed positive;
  Fixed negative;
};

SeriesSums ScaledArctanOfReciprocal(uint32_t factor, uint32_t x, std::size_t words) {
  Fixed power(words, 0);  // factor / x^(2n+1)
  power[0] = factor;
  DivideInPlace(power, x);
  SeriesSums sums{Fixed(words, 0), Fixed(words, 0)};
  for (uint32_t n = 0;; ++n) {
    Fixed term = power;
    DivideInPlace(term, 2 * n + 1);
    AddInPlace(n % 2 == 0 ? sums.positive : sums.negative, term);
    if (!DivideInPlace(power, x * x)) break;
  }
  return sums;
}

}  // namespace

std::vector<uint32_t> FractionWords(std::size_t count) {
  const std::size_t words = 1 + count + kGuardWords;
  // Machin: pi = 16 arctan(1/5) - 4 arctan(1/239).
  SeriesSums fifth = ScaledArctanOfReciprocal(16, 5, words);
  SeriesSums reciprocal239 = ScaledArctanOfReciprocal(4, 239, words);
  Fixed pi = fifth.positive;
  AddInPlace(pi, reciprocal239.negative);
  Fixed subtract = fifth.negative;
  AddInPlace(subtract, reciprocal239.positive);
  SubtractInPlace(pi, subtract);
  if (pi[0] != 3) throw std::logic_error("the pi series did not converge to 3.14...");
  // The accumulated truncation error is far below one guard word, so unless every guard
  // bit sits at a carry boundary, the asked-for words are exact.
  const uint32_t guard = pi[1 + count];
  if (guard == 0 || guard == 0xFFFFFFFFu) {
    throw std::logic_error("the guard words of the pi series are too close to a carry");
  }
  return std::vector<uint32_t>(pi.begin() + 1, pi.begin() + 1 + static_cast<std::ptrdiff_t>(count));
}

}  // namespace grouper::pi
