// The cipher: the published test vectors, agreement with OpenSSL's Blowfish, the byte
// order of a block, and the initial tables against the digits of pi.
#include <gtest/gtest.h>

// OpenSSL 3 marks its low-level cipher functions deprecated; they are used here only to
// cross-check the cipher.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "PiHexDigits.h"
#include "refdata/Blowfish.h"
#include "refdata/BlowfishTables.h"

namespace grouper {
namespace {

// Each pass hands the two characters at hex + 2 * i to stoul in base 16, so a text starting "4EF9"
// gives 0x4E, then 0xF9. The text must hold at least 16 hex digits: the two-character copy does
// not look for the end of the string, and stoul throws when a pair holds no number.
std::array<uint8_t, 8> HexBlock(const char* hex) {
  std::array<uint8_t, 8> block{};
  for (std::size_t i = 0; i < 8; ++i)
    block[i] = static_cast<uint8_t>(std::stoul(std::string(hex + 2 * i, 2), nullptr, 16));
  return block;
}

// Each byte is widened to uint32_t before its shift; as a promoted int, a first byte of 0x80 or
// more would be shifted into the sign bit. The bytes 4E F9 97 45 give 0x4EF99745. Four bytes are
// read, so callers reach a block's second half with data() + 4.
uint32_t BigEndianWord(const uint8_t* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// Each field must hold 16 hex digits, the length HexBlock reads. Pointers to string literals let
// the table be constexpr.
struct EcbVector {
  const char* key;
  const char* plain;
  const char* cipher;
};

// Eric Young's published electronic-codebook vectors: 8-byte keys, big-endian halves.
constexpr EcbVector kEcbVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
    {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
    {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
    {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
    {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
    {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
    {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
    {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
    {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
    {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
    {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
    {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
    {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
    {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
    {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
    {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
    {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
    {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
    {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
    {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
    {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
    {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
    {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
    {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
};

// The range constructor takes all eight bytes, zeros included; a string built from a bare char
// pointer would end at the first zero byte and give a shorter key.
std::string KeyText(const std::array<uint8_t, 8>& key) {
  return std::string(key.begin(), key.end());
}

TEST(BlowfishTest, MatchesThePublishedVectors) {
  for (const EcbVector& vector : kEcbVectors) {
    SCOPED_TRACE(vector.key);
    const Blowfish cipher(KeyText(HexBlock(vector.key)));
    const auto plain = HexBlock(vector.plain);
    const auto expected = HexBlock(vector.cipher);
    uint32_t left = BigEndianWord(plain.data());
    uint32_t right = BigEndianWord(plain.data() + 4);
    // The halves are replaced in place, so the decryption below starts from the cipher text just
    // checked and must lead back to the plain halves.
    cipher.EncryptBlock(left, right);
    EXPECT_EQ(left, BigEndianWord(expected.data()));
    EXPECT_EQ(right, BigEndianWord(expected.data() + 4));
    cipher.DecryptBlock(left, right);
    EXPECT_EQ(left, BigEndianWord(plain.data()));
    EXPECT_EQ(right, BigEndianWord(plain.data() + 4));
  }
}

// A published vector through the byte interface: the file's block holds each half with
// its least significant byte first, the reverse of the vector's byte order.
TEST(BlowfishTest, ReadsEachHalfOfABlockLittleEndian) {
  const Blowfish cipher(KeyText(HexBlock("0123456789ABCDEF")));
  // Eight equal bytes read the same in either order, so only the enciphered bytes can show the
  // order. The vector's cipher text is 61F9C380 2281B096; with each half's lowest byte first it
  // becomes 80 C3 F9 61, 96 B0 81 22.
  std::array<uint8_t, 8> block = {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
  cipher.EncipherBlocks(block.data(), 1);
  const std::array<uint8_t, 8> expected = {0x80, 0xC3, 0xF9, 0x61, 0x96, 0xB0, 0x81, 0x22};
  EXPECT_EQ(block, expected);
  cipher.DecipherBlocks(block.data(), 1);
  EXPECT_EQ(block, HexBlock("1111111111111111"));
}

// OpenSSL's BF_ecb_encrypt reads the halves big-endian: each half's bytes are swapped
// before and after to compare it with the file's order.
TEST(BlowfishTest, AgreesWithOpenSslForDataKeysAndRandomBlocks) {
  // The fixed seed gives the same blocks on every run, so a failure can be repeated.
  std::mt19937 random(7091);
  // The lengths run from 1 byte through 14 and 56 to 80. The key is mixed into 18 four-byte P
  // entries, 72 bytes in all, so the last 8 bytes of the 80 have no entry to go into. Bytes of
  // 0xA5 have their top bit set, which would spoil the neighbouring bytes of a key word if a
  // signed char were sign-extended.
  const std::string keys[] = {"S_2023examples",     "A_0000aaaaaaaa",       "Z_9999zzzzzzzz", "k",
                              std::string(56, 'q'), std::string(80, '\xA5')};
  for (const std::string& key : keys) {
    SCOPED_TRACE(key.size());
    const Blowfish cipher(key);
    BF_KEY reference;
    BF_set_key(&reference, static_cast<int>(key.size()),
               reinterpret_cast<const unsigned char*>(key.data()));
    for (int trial = 0; trial < 200; ++trial) {
      std::array<uint8_t, 8> block{};
      for (uint8_t& byte : block) byte = static_cast<uint8_t>(random());
      // Reversing each half makes both ciphers see the same numbers: 01 02 03 04 is 0x04030201
      // read little-endian, and so is 04 03 02 01 read big-endian. The halves themselves keep
      // their places.
      std::array<uint8_t, 8> swapped = {block[3], block[2], block[1], block[0],
                                        block[7], block[6], block[5], block[4]};
      std::array<uint8_t, 8> expected{};
      BF_ecb_encrypt(swapped.data(), expected.data(), &reference, BF_ENCRYPT);
      // EncipherBlocks overwrites its buffer, so it works on a copy and block stays intact for the
      // round-trip check.
      std::array<uint8_t, 8> ours = block;
      cipher.EncipherBlocks(ours.data(), 1);
      const std::array<uint8_t, 8> unswapped = {expected[3], expected[2], expected[1], expected[0],
                                                expected[7], expected[6], expected[5], expected[4]};
      ASSERT_EQ(ours, unswapped);
      cipher.DecipherBlocks(ours.data(), 1);
      ASSERT_EQ(ours, block);
    }
  }
}

// Deciphering a run of blocks takes several through the rounds together: every length,
// with or without a remainder after the groups, must give each block as deciphering it
// alone does, and enciphering the run must undo it.
TEST(BlowfishTest, DecipheringARunEqualsDecipheringEachBlockAlone) {
  std::mt19937 random(17);
  const Blowfish cipher("S_2023examples");
  for (std::size_t blocks : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 13u, 15u, 16u, 17u, 64u}) {
    SCOPED_TRACE(blocks);
    // Random bytes serve as cipher text because the cipher maps the 64-bit blocks one to one:
    // whatever a block deciphers to, enciphering that must restore it.
    std::vector<uint8_t> run(blocks * Blowfish::kBlockSize);
    for (uint8_t& byte : run) byte = static_cast<uint8_t>(random());
    const std::vector<uint8_t> original = run;
    std::vector<uint8_t> oneByOne = run;
    for (std::size_t block = 0; block < blocks; ++block) {
      // A count of 1 leaves no other block to group with, which makes this result the reference
      // for the whole run.
      cipher.DecipherBlocks(oneByOne.data() + block * Blowfish::kBlockSize, 1);
    }
    cipher.DecipherBlocks(run.data(), blocks);
    ASSERT_EQ(run, oneByOne);
    cipher.EncipherBlocks(run.data(), blocks);
    ASSERT_EQ(run, original);
  }
}

TEST(BlowfishTest, InitialTablesAreTheHexDigitsOfPi) {
  // One sequence of 18 + 1024 = 1042 words fills both tables: the P entries come first, then the
  // four S boxes in order.
  const std::vector<uint32_t> digits = pi::FractionWords(18 + 4 * 256);
  for (std::size_t i = 0; i < 18; ++i)
    ASSERT_EQ(kBlowfishInitialP[i], digits[i]) << "P[" << i << "]";
  for (std::size_t box = 0; box < 4; ++box) {
    for (std::size_t i = 0; i < 256; ++i) {
      // Box 0 starts at word 18 and each box takes 256 words, so the last entry, S3[255], is word
      // 18 + 768 + 255 = 1041.
      ASSERT_EQ(kBlowfishInitialS[box][i], digits[18 + 256 * box + i])
          << "S" << box << "[" << i << "]";
    }
  }
  // These literals do not come from FractionWords, so an error shared by the tables and the
  // computed digits would still show at the start of P and of the first box.
  EXPECT_EQ(kBlowfishInitialP[0], 0x243F6A88u);
  EXPECT_EQ(kBlowfishInitialS[0][0], 0xD1310BA6u);
}

}  // namespace
}  // namespace grouper
