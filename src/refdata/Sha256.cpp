#include "refdata/Sha256.h"

#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define GROUPER_SHA256_X86 1
#endif

namespace grouper {
namespace {

constexpr std::array<uint32_t, 8> kInitialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

constexpr std::array<uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr uint32_t Rotate(uint32_t word, int bits) {
  return (word >> bits) | (word << (32 - bits));
}

uint32_t BigEndianWord(const uint8_t* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
         uint32_t{bytes[3]};
}

#ifdef GROUPER_SHA256_X86
// Whether the processor has the SHA extensions (with the SSSE3 and SSE4.1 they need):
// leaf 7 EBX bit 29, leaf 1 ECX bits 9 and 19.
bool HasShaExtensions() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
  const bool vectors = (c & (1u << 9)) != 0 && (c & (1u << 19)) != 0;
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
  return vectors && (b & (1u << 29)) != 0;
}

// `count` blocks through the SHA extensions, four rounds at a time. The instructions keep
// the state as the words A, B, E, F in one register and C, D, G, H in the other; each
// sha256rnds2 does two rounds from the sum of two message words and their constants.
__attribute__((target("sha,sse4.1,ssse3"))) void CompressWithShaExtensions(
    std::array<uint32_t, 8>& state, const uint8_t* blocks, std::size_t count) {
  const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));   // a b c d
  __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));  // e f g h
  low = _mm_shuffle_epi32(low, 0xB1);                                           // b a d c
  high = _mm_shuffle_epi32(high, 0x1B);                                         // h g f e
  __m128i abef = _mm_alignr_epi8(low, high, 8);                                 // f e b a
  __m128i cdgh = _mm_blend_epi16(high, low, 0xF0);                              // h g d c
  for (; count != 0; --count, blocks += 64) {
    const __m128i abefBefore = abef;
    const __m128i cdghBefore = cdgh;
    __m128i words[4];  // the message words of the last four groups of four rounds
    for (std::size_t group = 0; group < 16; ++group) {
      __m128i& next = words[group % 4];
      if (group < 4) {
        next = _mm_shuffle_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * group)), byteSwap);
      } else {
        const __m128i& previous = words[(group + 3) % 4];
        const __m128i sevenBack = _mm_alignr_epi8(previous, words[(group + 2) % 4], 4);
        next = _mm_sha256msg2_epu32(
            _mm_add_epi32(_mm_sha256msg1_epu32(next, words[(group + 1) % 4]), sevenBack), previous);
      }
      __m128i sums = _mm_add_epi32(
          next, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kRoundConstants[4 * group])));
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, sums);
      sums = _mm_shuffle_epi32(sums, 0x0E);
      // After two rounds the old A, B, E, F are the new C, D, G, H.
      abef = _mm_sha256rnds2_epu32(abef, cdgh, sums);
    }
    abef = _mm_add_epi32(abef, abefBefore);
    cdgh = _mm_add_epi32(cdgh, cdghBefore);
  }
  const __m128i reversed = _mm_shuffle_epi32(abef, 0x1B);  // a b e f
  cdgh = _mm_shuffle_epi32(cdgh, 0xB1);                    // g h c d
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), _mm_blend_epi16(reversed, cdgh, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), _mm_alignr_epi8(cdgh, reversed, 8));
}
#endif

}  // namespace

Sha256::Sha256(Engine engine) : engine_(engine), state_(kInitialState) {}

void Sha256::CompressBlocks(const uint8_t* blocks, std::size_t count) {
#ifdef GROUPER_SHA256_X86
  static const bool kShaExtensions = HasShaExtensions();
  if (kShaExtensions && engine_ == Engine::kFastest) {
    return CompressWithShaExtensions(state_, blocks, count);
  }
#endif
  for (; count != 0; --count, blocks += 64) Compress(blocks);
}

void Sha256::Compress(const uint8_t* block) {
  std::array<uint32_t, 64> schedule;
  for (std::size_t i = 0; i < 16; ++i) schedule[i] = BigEndianWord(block + 4 * i);
  for (std::size_t i = 16; i < 64; ++i) {
    const uint32_t before15 = schedule[i - 15];
    const uint32_t before2 = schedule[i - 2];
    const uint32_t sigma0 = Rotate(before15, 7) ^ Rotate(before15, 18) ^ (before15 >> 3);
    const uint32_t sigma1 = Rotate(before2, 17) ^ Rotate(before2, 19) ^ (before2 >> 10);
    schedule[i] = schedule[i - 16] + sigma0 + schedule[i - 7] + sigma1;
  }
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
  for (std::size_t i = 0; i < 64; ++i) {
    const uint32_t sum1 = Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25);
    const uint32_t choice = (e & f) ^ (~e & g);
    const uint32_t first = h + sum1 + choice + kRoundConstants[i] + schedule[i];
    const uint32_t sum0 = Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22);
    const uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const uint32_t second = sum0 + majority;
    h = g;
    g = f;
    f = e;
    e = d + first;
    d = c;
    c = b;
    b = a;
    a = first + second;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
  state_[5] += f;
  state_[6] += g;
  state_[7] += h;
}

void Sha256::Update(const void* bytes, std::size_t size) {
  const auto* next = static_cast<const uint8_t*>(bytes);
  length_ += size;
  if (filled_ != 0) {
    const std::size_t taken = std::min(size, block_.size() - filled_);
    std::memcpy(block_.data() + filled_, next, taken);
    filled_ += taken;
    next += taken;
    size -= taken;
    if (filled_ < block_.size()) return;
    CompressBlocks(block_.data(), 1);
    filled_ = 0;
  }
  const std::size_t blocks = size / block_.size();
  CompressBlocks(next, blocks);
  next += blocks * block_.size();
  size -= blocks * block_.size();
  if (size != 0) std::memcpy(block_.data(), next, size);
  filled_ = size;
}

// The message is padded with a one bit, zeros up to 56 bytes of the last block, and its
// length in bits as a 64-bit big-endian number.
Sha256::Digest Sha256::Finish() {
  const uint64_t bits = length_ * 8;
  block_[filled_++] = 0x80;
  if (filled_ > 56) {
    std::memset(block_.data() + filled_, 0, block_.size() - filled_);
    CompressBlocks(block_.data(), 1);
    filled_ = 0;
  }
  std::memset(block_.data() + filled_, 0, 56 - filled_);
  for (std::size_t i = 0; i < 8; ++i) block_[56 + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  CompressBlocks(block_.data(), 1);
  Digest digest;
  for (std::size_t i = 0; i < state_.size(); ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      digest[4 * i + j] = static_cast<uint8_t>(state_[i] >> (24 - 8 * j));
    }
  }
  state_ = kInitialState;
  filled_ = 0;
  length_ = 0;
  return digest;
}

std::string Sha256::Hex(const Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * digest.size());
  for (const uint8_t byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

std::string Sha256::HexOf(std::string_view bytes, Engine engine) {
  Sha256 hash(engine);
  hash.Update(bytes);
  return Hex(hash.Finish());
}

}  // namespace grouper
