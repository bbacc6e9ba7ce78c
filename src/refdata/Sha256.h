// SHA-256 (FIPS 180-4), for the manifest of digests that is written beside the enciphered
// data files and checked when they load. Small and self-contained, so that the plug-in
// needs no cryptographic library on any of its platforms.
#ifndef GROUPER_REFDATA_SHA256_H_
#define GROUPER_REFDATA_SHA256_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace grouper {

class Sha256 {
 public:
  using Digest = std::array<uint8_t, 32>;

  Sha256();

  // Adds `size` bytes at `bytes` to the message.
  void Update(const void* bytes, std::size_t size);
  void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }

  // The digest of everything added; the object then starts a new message.
  Digest Finish();

  // The digest of `bytes` as 64 lower-case hexadecimal digits.
  static std::string HexOf(std::string_view bytes);
  static std::string Hex(const Digest& digest);

 private:
  void Compress(const uint8_t* block);

  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> block_{};  // the bytes of the block being filled
  std::size_t filled_ = 0;           // bytes in block_
  uint64_t length_ = 0;              // bytes of the message so far
};

}  // namespace grouper

#endif  // GROUPER_REFDATA_SHA256_H_
