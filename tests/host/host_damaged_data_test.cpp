// Damaged reference data is refused by every command that groups with it, with the file
// and the reason, unless --allow-damaged is given; then it groups with what it holds, and
// the answers that the damage changes show why it is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DataFileCipher.h"
#include "host/HostRunner.h"
#include "refdata/Blowfish.h"
#include "support/FixtureData.h"

namespace grouper::testing {
namespace {

// A copy of the sample data, manifest included, with one file's bytes replaced.
class DamagedCopy {
 public:
  DamagedCopy(const std::string& file, const std::string& bytes) {
    std::filesystem::copy(SampleData(), folder_.path() / "data");
    std::string error;
    EXPECT_TRUE(datatool::WriteWholeFile(Folder() + file, bytes, error)) << error;
  }
  std::string Folder() const { return (folder_.path() / "data").string() + "/"; }
  void RemoveManifest() const { std::filesystem::remove(Folder() + "SHA256SUMS"); }

 private:
  ScratchFolder folder_;
};

std::string SampleFile(const std::string& name) { return ReadFile(SampleData() + name); }

std::string Flipped(std::string bytes) {
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
  return bytes;
}

// The sample lists with one value changed, enciphered soundly: only the manifest tells.
std::string ListsChangedAfterwards() {
  FixtureFiles files = SampleFiles();
  std::string& lists = files["Lists.csv"];
  lists.replace(lists.find(",1\n"), 3, ",7\n");
  const FixtureData changed(files);
  return changed.ReadRaw("Lists.csv.enc");
}

struct Damage {
  const char* name;
  const char* file;
  std::string bytes;
  const char* reason;  // in the refusal, after the file's name
};

std::vector<Damage> Damages() {
  const FixtureData otherKey(SampleFiles(), "another key");
  const std::string code = SampleFile("Code.csv.enc");
  return {
      {"an emptied file", "Combination.csv.enc", "", "0 bytes, 0 rows; its table is empty"},
      {"another key", "Code.csv.enc", otherKey.ReadRaw("Code.csv.enc"), ""},
      {"a flipped byte", "Lists.csv.enc", Flipped(SampleFile("Lists.csv.enc")),
       "row 207 holds bytes that are neither text nor field separators"},
      {"a file cut on a block boundary", "Code.csv.enc",
       code.substr(0, code.size() / 2 / Blowfish::kBlockSize * Blowfish::kBlockSize),
       "its last row, row 78, has no line feed: the file may have been cut short"},
      {"a file changed after the manifest", "Lists.csv.enc", ListsChangedAfterwards(),
       "its SHA-256 digest is not the one SHA256SUMS gives"},
  };
}

TEST(HostDamagedData, EveryGroupingCommandRefusesItNamingTheFileAndWhy) {
  const std::string request = ExamplesFolder() + "/apc.jsonl";
  for (const Damage& damage : Damages()) {
    SCOPED_TRACE(damage.name);
    const DamagedCopy data(damage.file, damage.bytes);
    const std::string refusal = "grouper: the reference data in " + data.Folder() +
                                " is damaged: " + damage.file + ": " + damage.reason;
    const std::vector<std::vector<std::string>> commands = {
        {"group", "--data", data.Folder(), "--mode", "APC", ExamplesFolder() + "/apc.csv"},
        {"explain", "--data", data.Folder(), request},
        {"schema", "--data", data.Folder()},
        {"compare", "--data", data.Folder(), "--data", SampleData(), "--mode", "APC",
         ExamplesFolder() + "/apc.csv"},
    };
    for (const auto& command : commands) {
      SCOPED_TRACE(command.front());
      const HostRun run = RunHost(command);
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err.rfind(refusal, 0), 0u) << run.err;
      EXPECT_NE(run.err.find("(--allow-damaged uses it all the same)\n"), std::string::npos);
    }
    const HostRun serve = RunProgram(
        "/usr/bin/timeout", {"10", HostPath(), "serve", "--data", data.Folder(), "--port", "0"});
    EXPECT_EQ(serve.status, 2) << "refused before it listens";
    EXPECT_EQ(serve.err.rfind(refusal, 0), 0u) << serve.err;
    const HostRun check = RunHost({"check", "--data", data.Folder()});
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find(", damaged\n"), std::string::npos) << check.out;
  }
}

// What the damage does to the answers: the emptied combinations regroup APC15, the
// flipped byte changes 9 of the 15 adult critical care examples.
TEST(HostDamagedData, AllowedItGroupsWithWhatItHoldsAndTheAnswersChange) {
  const struct {
    const char* file;
    std::string bytes;
    const char* mode;
    const char* example;
    std::size_t changed;  // output lines that differ from the sound data's
    const char* line;     // one changed line, from its start
  } cases[] = {
      {"Combination.csv.enc", "", "APC", "apc.csv", 1, "APC15,01,FF10B,"},
      {"Lists.csv.enc", Flipped(SampleFile("Lists.csv.enc")), "ACC", "acc.csv", 9, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const DamagedCopy data(c.file, c.bytes);
    const std::string input = ExamplesFolder() + "/" + c.example;
    const HostRun sound = RunHost({"group", "-q", "--mode", c.mode, input});
    const HostRun damaged = RunHost(
        {"group", "-q", "--allow-damaged", "--data", data.Folder(), "--mode", c.mode, input});
    ASSERT_EQ(sound.status, 0) << sound.err;
    ASSERT_EQ(damaged.status, 0) << damaged.err;
    const std::vector<std::string> before = sound.OutLines();
    const std::vector<std::string> after = damaged.OutLines();
    ASSERT_EQ(before.size(), after.size());
    std::size_t changed = 0;
    bool lineFound = *c.line == '\0';
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (before[i] == after[i]) continue;
      ++changed;
      lineFound = lineFound || after[i].rfind(c.line, 0) == 0;
    }
    EXPECT_EQ(changed, c.changed);
    EXPECT_TRUE(lineFound) << damaged.out;
  }
}

// Without a manifest the flipped byte is still found, by the bytes it garbles; a copy
// without the manifest that is otherwise sound loads as before.
TEST(HostDamagedData, DataWithoutAManifestIsCheckedByItsBytes) {
  const DamagedCopy flipped("Lists.csv.enc", Flipped(SampleFile("Lists.csv.enc")));
  flipped.RemoveManifest();
  const HostRun refused = RunHost({"schema", "--data", flipped.Folder()});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("Lists.csv.enc: row 207 holds bytes"), std::string::npos)
      << refused.err;
  EXPECT_EQ(refused.err.find("SHA256SUMS"), std::string::npos) << refused.err;

  const DamagedCopy sound("Lists.csv.enc", SampleFile("Lists.csv.enc"));
  sound.RemoveManifest();
  const HostRun check = RunHost({"check", "--data", sound.Folder()});
  EXPECT_EQ(check.status, 0) << check.err;
}

// Plain data in another encoding enciphers, but the tool says at once what every load
// will call damaged.
TEST(HostDamagedData, TheDataToolWarnsOfPlainTextThatIsNotUtf8) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder.path() / "plain");
  for (const auto& [name, text] : SampleFiles()) {
    folder.Write("plain/" + name, name == "Code.csv" ? text + "HRG6,,UZ99Z,Caf\xE9\n" : text);
  }
  const HostRun encipher =
      RunProgram(DataToolPath(), {"encipher", folder.Path("plain"), folder.Path("enc")});
  EXPECT_EQ(encipher.status, 0) << encipher.err;
  EXPECT_EQ(encipher.err,
            "grouper-data: warning: Code.csv row 147 holds bytes that are neither ASCII nor "
            "UTF-8 text; the load will call the data damaged until the file is converted to "
            "UTF-8\n");
  const HostRun check = RunHost({"check", "--data", folder.Path("enc")});
  EXPECT_EQ(check.status, 1);
}

}  // namespace
}  // namespace grouper::testing
