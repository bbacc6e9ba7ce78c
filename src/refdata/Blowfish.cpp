/*
 * Implements the Blowfish block cipher. The constructor mixes the key into copies of the initial
 * tables and then runs the cipher over its own state to replace them; after that the const methods
 * only read the tables. Buffers are changed in place, block by block, each independently of the
 * others.
 */
#include "refdata/Blowfish.h"

#include <utility>

#include "refdata/BlowfishTables.h"

namespace grouper {
namespace {

constexpr int kRounds = 16;

// Fixes the byte order whatever the host's. Loading and storing must agree, or deciphering would
// not restore the data.
uint32_t LoadLittleEndian(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

void StoreLittleEndian(uint32_t word, uint8_t* bytes) {
  bytes[0] = static_cast<uint8_t>(word);
  bytes[1] = static_cast<uint8_t>(word >> 8);
  bytes[2] = static_cast<uint8_t>(word >> 16);
  bytes[3] = static_cast<uint8_t>(word >> 24);
}

// The next four key bytes, taken cyclically, the first as the most significant.
uint32_t NextKeyWord(std::string_view key, std::size_t& position) {
  uint32_t word = 0;
  for (int i = 0; i < 4; ++i) {
    // The cast stops a negative char from spreading its sign over the bytes already gathered.
    word = word << 8 | static_cast<uint8_t>(key[position]);
    // Wraps at the end of the key: with 5 bytes, the first word takes bytes 0 to 3 and the second
    // takes 4, 0, 1, 2.
    position = (position + 1) % key.size();
  }
  return word;
}

// Applies `transform` to the two little-endian halves of each 8-byte block in place.
template <typename Transform>
void ForEachBlock(uint8_t* data, std::size_t blocks, Transform transform) {
  for (std::size_t i = 0; i < blocks; ++i, data += Blowfish::kBlockSize) {
    uint32_t left = LoadLittleEndian(data);
    uint32_t right = LoadLittleEndian(data + 4);
    transform(left, right);
    StoreLittleEndian(left, data);
    StoreLittleEndian(right, data + 4);
  }
}

}  // namespace

Blowfish::Blowfish(std::string_view key) : p_(kBlowfishInitialP), s_(kBlowfishInitialS) {
  // An empty key would make NextKeyWord take a remainder by zero.
  if (!key.empty()) {
    std::size_t position = 0;
    for (uint32_t& subkey : p_) subkey ^= NextKeyWord(key, position);
  }
  // The all-zero block, enciphered again and again, replaces the P-array and then the
  // S-boxes two words at a time.
  uint32_t left = 0;
  // Both halves carry over from the P-array into the S-boxes, and each step uses the entries
  // already replaced, so the order of these loops fixes the result.
  uint32_t right = 0;
  for (std::size_t i = 0; i < p_.size(); i += 2) {
    EncryptBlock(left, right);
    p_[i] = left;
    p_[i + 1] = right;
  }
  for (auto& box : s_) {
    for (std::size_t i = 0; i < box.size(); i += 2) {
      EncryptBlock(left, right);
      box[i] = left;
      box[i + 1] = right;
    }
  }
}

// The sums wrap modulo 2^32, as the cipher requires.
uint32_t Blowfish::Mix(uint32_t half) const {
  return ((s_[0][half >> 24] + s_[1][(half >> 16) & 0xFF]) ^ s_[2][(half >> 8) & 0xFF]) +
         s_[3][half & 0xFF];
}

void Blowfish::EncryptBlock(uint32_t& left, uint32_t& right) const {
  uint32_t l = left;
  uint32_t r = right;
  for (int round = 0; round < kRounds; ++round) {
    l ^= p_[round];
    r ^= Mix(l);
    std::swap(l, r);
  }
  // Undoes the swap of the last round before the two remaining subkeys are applied.
  std::swap(l, r);
  r ^= p_[kRounds];
  l ^= p_[kRounds + 1];
  left = l;
  right = r;
}

void Blowfish::DecryptBlock(uint32_t& left, uint32_t& right) const {
  uint32_t l = left;
  uint32_t r = right;
  // The same rounds with the subkeys in reverse, from 17 down to 2, leaving 1 and 0 for the end.
  for (int round = kRounds + 1; round > 1; --round) {
    l ^= p_[round];
    r ^= Mix(l);
    std::swap(l, r);
  }
  std::swap(l, r);
  r ^= p_[1];
  l ^= p_[0];
  left = l;
  right = r;
}

// The count is in blocks of 8 bytes, so the caller must provide blocks * 8 writable bytes.
void Blowfish::EncipherBlocks(uint8_t* data, std::size_t blocks) const {
  ForEachBlock(data, blocks,
               [this](uint32_t& left, uint32_t& right) { EncryptBlock(left, right); });
}

void Blowfish::DecipherBlocks(uint8_t* data, std::size_t blocks) const {
  ForEachBlock(data, blocks,
               [this](uint32_t& left, uint32_t& right) { DecryptBlock(left, right); });
}

}  // namespace grouper
