// The digest of the data files and their manifest: SHA-256 against the published test
// vectors and OpenSSL, the manifest's lines, and what the load makes of a folder with a
// manifest that matches, differs, leaves a file out or cannot be read.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <random>
#include <string>

#include "DataFileCipher.h"
#include "plugin/LoadReportJson.h"
#include "refdata/DataManifest.h"
#include "refdata/ReferenceData.h"
#include "refdata/Sha256.h"
#include "support/FixtureData.h"

namespace grouper {
namespace {

using testing::FixtureData;
using testing::FixtureFiles;

// The FIPS 180-2 examples: one block, two blocks (56 bytes: the padding needs a second
// block), a million bytes, and the empty message.
TEST(Sha256Test, GivesThePublishedDigests) {
  // The digests are compared as text, so their lower-case letters matter. The message is a
  // std::string so that the million bytes can be built when the test runs.
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    // Each message goes through the default engine and then the portable one, so both are held to
    // the same published digest.
    EXPECT_EQ(Sha256::HexOf(c.message), c.digest);
    EXPECT_EQ(Sha256::HexOf(c.message, Sha256::Engine::kPortable), c.digest);
  }
}

// EVP_Digest hashes the message in one call into a buffer large enough for any OpenSSL digest, and
// only the bytes of a Sha256::Digest are copied out. Sha256::Hex then writes them, as it does for
// our own digests, so a mismatch in the test below comes from the hashing and not from the
// notation.
std::string OpenSslDigest(const std::string& message) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(message.data(), message.size(), digest, &length, EVP_sha256(), nullptr);
  Sha256::Digest ours{};
  std::copy(digest, digest + ours.size(), ours.begin());
  return Sha256::Hex(ours);
}

// Every length around the block and padding boundaries, fed whole and in uneven pieces
// (several blocks at once too), by either engine.
TEST(Sha256Test, AgreesWithOpenSslHoweverTheBytesArrive) {
  std::mt19937 random(7);
  // Padding adds one byte and an 8-byte length, so 55 bytes still fit one 64-byte block and 56
  // need a second. Going up to 300 passes that boundary again at 119 and 120 and reaches beyond
  // four whole blocks.
  for (std::size_t length = 0; length <= 300; ++length) {
    std::string message(length, '\0');
    for (char& c : message) c = static_cast<char>(random());
    const std::string expected = OpenSslDigest(message);
    for (const Sha256::Engine engine : {Sha256::Engine::kFastest, Sha256::Engine::kPortable}) {
      EXPECT_EQ(Sha256::HexOf(message, engine), expected) << length;
      Sha256 pieces(engine);
      for (std::size_t at = 0; at < length;) {
        // A piece is 1 to 150 bytes, capped at what is left. The 1 keeps the loop moving, and 150
        // is more than two blocks. For length 0 the loop does not run, and Finish must give the
        // digest of the empty message without any Update.
        const std::size_t piece = std::min<std::size_t>(length - at, 1 + random() % 150);
        pieces.Update(message.data() + at, piece);
        at += piece;
      }
      EXPECT_EQ(Sha256::Hex(pieces.Finish()), expected) << length;
    }
  }
}

TEST(DataManifestTest, ReadsTheLinesSha256sumWrites) {
  const std::string digest(64, 'a');
  std::string text;
  DataManifest::AppendLine(text, "Lists.csv.enc", digest);
  EXPECT_EQ(text, digest + "  Lists.csv.enc\n");
  text += "\r\n" + std::string(64, 'B') + " *Code.csv.enc\r\n";  // blank, binary mark, CR LF
  std::string problem;
  const auto manifest = DataManifest::Parse(text, problem);
  ASSERT_TRUE(manifest) << problem;
  ASSERT_NE(manifest->Find("Lists.csv.enc"), nullptr);
  EXPECT_EQ(*manifest->Find("Lists.csv.enc"), digest);
  ASSERT_NE(manifest->Find("Code.csv.enc"), nullptr);
  // The digest was written with capital B and is found in lower case, so it can be compared with a
  // computed digest as text.
  EXPECT_EQ(*manifest->Find("Code.csv.enc"), std::string(64, 'b'));
  EXPECT_EQ(manifest->Find("RuleDefs.csv.enc"), nullptr);

  // In order: a digest one digit short, a letter that is not hexadecimal, no separator, a space
  // followed by neither a space nor an asterisk, and no file name.
  for (const std::string& bad :
       {std::string(63, 'a') + "  X", std::string(64, 'g') + "  X", std::string(64, 'a') + "X",
        std::string(64, 'a') + " -X", std::string(64, 'a') + "  "}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(DataManifest::Parse(text + bad + "\n", problem));
    // rfind with position 0 matches only at the start of the string, so this is a prefix test.
    EXPECT_EQ(problem.rfind("line 4 (", 0), 0u) << problem;
  }
}

// The files refer to one another: R1 looks in list L1, and the trigger and combination rows use
// R1. The cases below expect no defect beyond the manifest's own, so a name changed in one file
// must be changed in the others.
FixtureFiles GoodFiles() {
  return {
      {"ValidationLists.csv", "SEX,1\nSEX,2\n"},
      {"Lists.csv", "L1,A01,1\nL1,A02,2\n"},
      {"RuleDefs.csv", "T,True,,,,,\nR1,DataItemInList,Diagnosis,1,1,,L1\n"},
      {"TriggerAndRulesToHrg.csv",
       "Grouping,Field,Value,Rule,HRG,Text,Trigger,Error\nCore1,ICD,A01,R1,AA01A,,T,\n"},
      {"Combination.csv", "Key,Rule,Result\nP01,R1,P02\n"},
      {"Code.csv", "HRG6,,UZ01Z,Invalid\n"},
  };
}

// The manifest of the fixture's files as they stand, without the files in `leftOut`.
std::string ManifestOf(const FixtureData& fixture, const std::string& leftOut = "") {
  std::string text;
  for (const ReferenceFile& file : kReferenceFiles) {
    if (file.name == leftOut) continue;
    const std::string name(file.name);
    // The digest is taken over the enciphered bytes as they are on disk at this moment, so a file
    // rewritten later no longer agrees with the text returned.
    DataManifest::AppendLine(text, name, Sha256::HexOf(fixture.ReadRaw(name)));
  }
  return text;
}

TEST(ManifestLoadTest, AManifestIsCheckedWhenPresentAndEachDisagreementIsDamage) {
  // Only the value of A02 differs, 3 instead of 2, so the replacement still loads and the digest
  // alone gives it away. The bytes are returned as a string and do not need the temporary fixture
  // afterwards.
  const std::string listsReEnciphered = [] {
    FixtureData other({{"Lists.csv", "L1,A01,1\nL1,A02,3\n"}});  // a sound file, not this one
    return other.ReadRaw("Lists.csv.enc");
  }();
  const struct {
    const char* name;
    int prepare;  // 0: no manifest, 1: the true one, 2: then Lists replaced, 3: Code left
                  // out, 4: a manifest that is no manifest, 5: a folder
    ManifestState state;
    DigestCheck lists, code;
    const char* defect;  // "" for sound data
  } cases[] = {
      {"no manifest", 0, ManifestState::kAbsent, DigestCheck::kNotChecked, DigestCheck::kNotChecked,
       ""},
      {"a manifest that matches", 1, ManifestState::kRead, DigestCheck::kMatches,
       DigestCheck::kMatches, ""},
      {"a file changed after the manifest", 2, ManifestState::kRead, DigestCheck::kDiffers,
       DigestCheck::kMatches,
       "Lists.csv.enc: its SHA-256 digest is not the one SHA256SUMS gives: the file was damaged "
       "or changed after it was enciphered"},
      {"a file left out", 3, ManifestState::kRead, DigestCheck::kMatches, DigestCheck::kNotListed,
       "Code.csv.enc: SHA256SUMS gives no digest for it"},
      {"a manifest of other text", 4, ManifestState::kUnreadable, DigestCheck::kNotChecked,
       DigestCheck::kNotChecked,
       "SHA256SUMS: line 1 (\"not a digest\") is not a SHA-256 digest in hexadecimal followed "
       "by two spaces and a file name"},
      {"a folder", 5, ManifestState::kUnreadable, DigestCheck::kNotChecked,
       DigestCheck::kNotChecked, "SHA256SUMS: it is a folder, not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureData fixture(GoodFiles());
    const std::string manifestPath = fixture.folder() + "SHA256SUMS";
    // The manifest must be written before Lists.csv.enc is replaced on the next line; the other
    // way round, it would hold the new file's digest and case 2 would match.
    if (c.prepare == 1 || c.prepare == 2) fixture.WriteRaw("SHA256SUMS", ManifestOf(fixture));
    if (c.prepare == 2) fixture.WriteRaw("Lists.csv.enc", listsReEnciphered);
    if (c.prepare == 3) fixture.WriteRaw("SHA256SUMS", ManifestOf(fixture, "Code.csv.enc"));
    if (c.prepare == 4) fixture.WriteRaw("SHA256SUMS", "not a digest\n");
    // A folder under the manifest's name exists but cannot be read as a file, which must be
    // reported as unreadable and not as absent.
    if (c.prepare == 5) std::filesystem::create_directory(manifestPath);
    ReferenceData data;
    EXPECT_TRUE(data.Load(fixture.folder())) << "a manifest never stops the load";
    const LoadReport& report = data.report();
    EXPECT_EQ(report.manifest, c.state);
    EXPECT_EQ(report.files[kListsFile].digest, c.lists);
    EXPECT_EQ(report.files[kCodeFile].digest, c.code);
    const std::vector<std::string> defects = report.Defects();
    if (*c.defect == '\0') {
      // The streamed front() is evaluated only when the expectation fails, and then there is a
      // first defect to show.
      EXPECT_TRUE(defects.empty()) << defects.front();
    } else {
      // The assertion ends the test on any other count, so front() is not called on an empty list.
      // It also requires that one disagreement is reported once.
      ASSERT_EQ(defects.size(), 1u);
      EXPECT_EQ(defects.front(), c.defect);
    }
  }
}

// What grouper-data encipher writes is what the load checks, and the report says so.
TEST(ManifestLoadTest, TheDataToolWritesTheManifestTheLoadChecks) {
  // The random suffix keeps runs that share the temporary folder out of each other's files.
  const auto root = std::filesystem::temp_directory_path() /
                    ("grouper-manifest-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(root / "plain");
  std::string error;
  for (const auto& [name, text] : GoodFiles()) {
    ASSERT_TRUE(datatool::WriteWholeFile((root / "plain" / name).string(), text, error));
  }
  // The folder is enciphered under kDataKey because Load takes no key from its caller.
  ASSERT_TRUE(
      datatool::EncipherFolder((root / "plain").string(), (root / "enc").string(), kDataKey, error))
      << error;
  ReferenceData data;
  // The slash is added because the folder is passed in the form that fixture.folder() has, to
  // which file names are appended directly.
  EXPECT_TRUE(data.Load((root / "enc").string() + "/"));
  EXPECT_EQ(data.report().manifest, ManifestState::kRead);
  // Every file in the report must match, so the tool has to list each of them and not just write a
  // manifest that can be read.
  for (const FileReport& file : data.report().files) EXPECT_EQ(file.digest, DigestCheck::kMatches);
  const std::string json = LoadReportJson(data.report());
  // The raw strings include the neighbouring punctuation and the next key, so these checks also
  // fix where the fields stand in the JSON.
  EXPECT_NE(json.find(R"("digest":"matches","text":)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"(],"manifest":"checked"})"), std::string::npos) << json;
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace grouper
