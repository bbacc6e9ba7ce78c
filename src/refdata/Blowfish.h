// The Blowfish block cipher (16 rounds, standard key schedule) in electronic-codebook
// mode, with each 8-byte block read as two little-endian 32-bit halves.
#ifndef GROUPER_REFDATA_BLOWFISH_H_
#define GROUPER_REFDATA_BLOWFISH_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace grouper {

class Blowfish {
 public:
  static constexpr std::size_t kBlockSize = 8;

  // Sets the cipher up from `key`, whose bytes are taken cyclically; only the first 72
  // bytes can have any effect. An empty key leaves the initial tables unmixed.
  explicit Blowfish(std::string_view key);

  // One block given as its two 32-bit halves, left first, in the cipher's own order.
  void EncryptBlock(uint32_t& left, uint32_t& right) const;
  void DecryptBlock(uint32_t& left, uint32_t& right) const;

  // Enciphers or deciphers `blocks` consecutive 8-byte blocks of `data` in place, each by
  // itself. Bytes 0 to 3 of a block are its left half with the first byte least
  // significant, bytes 4 to 7 its right half likewise.
  // REQUIRES: `data` holds at least 8 * `blocks` bytes.
  void EncipherBlocks(uint8_t* data, std::size_t blocks) const;
  void DecipherBlocks(uint8_t* data, std::size_t blocks) const;

 private:
  uint32_t Mix(uint32_t half) const;

  std::array<uint32_t, 18> p_;                  // subkeys of the rounds and the output
  std::array<std::array<uint32_t, 256>, 4> s_;  // the key-dependent S-boxes
};

}  // namespace grouper

#endif  // GROUPER_REFDATA_BLOWFISH_H_
