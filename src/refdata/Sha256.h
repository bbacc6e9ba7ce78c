// SHA-256 (FIPS 180-4), for the manifest of digests that is written beside the enciphered
// data files and checked when they load. Self-contained, so that the plug-in needs no
// cryptographic library on any of its platforms; on x86 processors with the SHA extensions
// it uses them.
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

  // How the blocks are compressed: with the processor's SHA extensions when it has them,
  // or always in portable code (which the tests compare with the other).
  enum class Engine { kFastest, kPortable };

  explicit Sha256(Engine engine = Engine::kFastest);

  // Adds `size` bytes at `bytes` to the message.
  void Update(const void* bytes, std::size_t size);
  void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }

  // The digest of everything added; the object then starts a new message.
  Digest Finish();

  // The digest of `bytes` as 64 lower-case hexadecimal digits.
  static std::string HexOf(std::string_view bytes, Engine engine = Engine::kFastest);
  static std::string Hex(const Digest& digest);

 private:
  // Adds `count` whole blocks of 64 bytes, with the SHA extensions when the processor has
  // them, else with Compress.
  void CompressBlocks(const uint8_t* blocks, std::size_t count);
  void Compress(const uint8_t* block);

  Engine engine_;
  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> block_{};  // the bytes of the block being filled
  std::size_t filled_ = 0;           // bytes in block_
  uint64_t length_ = 0;              // bytes of the message so far
};

}  // namespace grouper

#endif  // GROUPER_REFDATA_SHA256_H_
