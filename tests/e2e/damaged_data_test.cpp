// Damaged copies of the sample reference data, each made with the data tool and then
// harmed in one way, prepared through the loaded plug-in: a damage that stops the
// preparation says which file holds it and why, one that the preparation lets through is
// shown as damage by the load report, and the good data prepared afterwards gives every
// example request the answer it had before.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/FixtureData.h"
#include "support/PluginLibrary.h"
#include "support/SampleData.h"

namespace grouper::testing {
namespace {

// Every example request of every mode, in file order.
std::vector<std::string> ExampleRequests() {
  std::vector<std::string> requests;
  for (const char* mode : {"apc", "acc", "em", "nac", "ncc", "nrd", "pcc"}) {
    std::ifstream in(std::string(GROUPER_SOURCE_DIR) + "/examples/" + mode + ".jsonl");
    EXPECT_TRUE(in) << mode;
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty()) requests.push_back(line);
    }
  }
  return requests;
}

std::vector<std::string> Answers(const PluginLibrary& plugin,
                                 const std::vector<std::string>& requests) {
  std::vector<std::string> answers;
  for (const std::string& request : requests) answers.push_back(plugin.Process(request));
  return answers;
}

// `text` with every "{folder}" replaced by `folder`.
std::string InFolder(std::string text, const std::string& folder) {
  const std::string mark = "{folder}";
  for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
    text.replace(at, mark.size(), folder);
    at += folder.size();
  }
  return text;
}

// `text` with `row` inserted before its line number `line` (counting from 1).
std::string WithRowBefore(const std::string& text, std::size_t line, const std::string& row) {
  std::size_t at = 0;
  for (std::size_t passed = 1; passed < line; ++passed) at = text.find('\n', at) + 1;
  return text.substr(0, at) + row + text.substr(at);
}

// `count` bytes of a fixed pseudo-random sequence.
std::string RandomBytes(std::size_t count) {
  std::mt19937 generator(17);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

void ReplaceWithFifo(const std::string& path) {
  std::filesystem::remove(path);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
}

void ReplaceWithLink(const std::string& path, const std::string& target) {
  std::filesystem::remove(path);
  std::filesystem::create_symlink(target, path);
}

void ReplaceWithFolder(const std::string& path) {
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
}

struct DamageCase {
  const char* name;
  // Changes to the plain sample files before they are enciphered.
  std::function<void(FixtureFiles&)> plain;
  // Changes to the enciphered folder afterwards.
  std::function<void(const FixtureData&)> enciphered;
  bool prepared;       // CS_Prepare's result
  std::string reason;  // CS_LastPrepareError, "{folder}" standing for the data folder
  bool wholeReason;    // the reason is the whole text, not a part of it
  const char* file;    // the file whose entry in the load report is checked
  const char* end;     // that entry's "end"
  bool damaged;        // the report's "damaged"
};

const rapidjson::Value* FileEntry(const rapidjson::Document& report, const char* file) {
  if (!report.IsObject() || !report.HasMember("files") || !report["files"].IsArray()) {
    return nullptr;
  }
  for (const rapidjson::Value& entry : report["files"].GetArray()) {
    if (entry.IsObject() && entry.HasMember("file") && entry["file"] == file) return &entry;
  }
  return nullptr;
}

bool AllPrintable(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
      return false;
    }
  }
  return true;
}

// Checks the report of the last preparation: readable, six files, `damaged` as expected
// and, when `file` is given, that file's end.
void ExpectReport(const PluginLibrary& plugin, bool damaged, const char* file, const char* end) {
  const std::string text = plugin.lastPrepareReport();
  rapidjson::Document report;
  report.Parse(text.c_str());
  ASSERT_FALSE(report.HasParseError()) << text;
  ASSERT_TRUE(report.IsObject() && report.HasMember("damaged") && report["damaged"].IsBool())
      << text;
  EXPECT_EQ(report["damaged"].GetBool(), damaged) << text;
  ASSERT_EQ(report["files"].Size(), 6u) << text;
  if (file == nullptr) return;
  const rapidjson::Value* entry = FileEntry(report, file);
  ASSERT_NE(entry, nullptr) << text;
  EXPECT_EQ(std::string((*entry)["end"].GetString()), end) << text;
}

// The number of rows of a plain sample file, one per line feed.
std::size_t RowsOf(const FixtureFiles& files, const char* name) {
  const std::string& text = files.at(name);
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(DamagedData, EachDamageIsNamedAndTheGoodDataRestoresEveryAnswer) {
  const std::string longField(1536 * 1024, 'x');
  // Other rows may be appended to the sample files; the texts count them.
  const FixtureFiles sample = SampleFiles();
  const std::string lists = std::to_string(RowsOf(sample, "Lists.csv"));
  const std::size_t codes = RowsOf(sample, "Code.csv");
  const DamageCase cases[] = {
      {"an empty validation list file", [](FixtureFiles& f) { f["ValidationLists.csv"] = ""; },
       nullptr, false, "NRD: no validation list Age for the field Age", false,
       "ValidationLists.csv.enc", "end of data", true},
      {"a validation list file cut short", nullptr,
       [](const FixtureData& d) {
         d.WriteRaw("ValidationLists.csv.enc",
                    d.ReadRaw("ValidationLists.csv.enc").substr(0, 4003));
       },
       false,
       "{folder}ValidationLists.csv.enc may be truncated: its 4003 bytes are not a whole number "
       "of 8-byte blocks",
       true, "ValidationLists.csv.enc", "partial block", true},
      {"a validation list file enciphered with another key", nullptr,
       [](const FixtureData& d) {
         FixtureData other({{"ValidationLists.csv", SampleFiles()["ValidationLists.csv"]}},
                           "Q_1234abcdefgh");
         d.WriteRaw("ValidationLists.csv.enc", other.ReadRaw("ValidationLists.csv.enc"));
       },
       false, "NRD: no validation list Age for the field Age", false, "ValidationLists.csv.enc",
       "wrong field count", true},
      // The code after the short row is never read: the preparation succeeds, as it must,
      // and only the report shows what is lost.
      {"a short row and a code after it at the end of the validation lists",
       [](FixtureFiles& f) { f["ValidationLists.csv"] += "RenalBBV\nRenalBBV,UNK\n"; }, nullptr,
       true, "", true, "ValidationLists.csv.enc", "wrong field count", true},
      {"an empty list file", [](FixtureFiles& f) { f["Lists.csv"] = ""; }, nullptr, false,
       "InputRules - Rule list missing from list database: \"BBVPositive\" in "
       "{folder}RuleDefs.csv.enc row 1; Lists.csv.enc stored 0 rows",
       true, "Lists.csv.enc", "end of data", true},
      {"a list file whose first row has two fields",
       [](FixtureFiles& f) { f["Lists.csv"] = "Approach,Y751\n" + f["Lists.csv"]; }, nullptr, false,
       "InputRules - Rule list missing from list database: \"BBVPositive\" in "
       "{folder}RuleDefs.csv.enc row 1; Lists.csv.enc stored 0 rows; reading stops at row 1, "
       "which has 2 fields where 3 are expected: it and the " +
           lists + " rows after it are not read (is the file enciphered with another key?)",
       true, "Lists.csv.enc", "wrong field count", true},
      {"a rule naming a list in bytes that are not text",
       [](FixtureFiles& f) {
         f["RuleDefs.csv"] += "Odd,DataItemInList,Diagnosis,,,,No\x01List\x7F\xFF\\\n";
       },
       nullptr, false,
       "InputRules - Rule list missing from list database: \"No\\x01List\\x7F\\xFF\\\\\" in "
       "{folder}RuleDefs.csv.enc row " +
           std::to_string(RowsOf(sample, "RuleDefs.csv") + 1) + "; Lists.csv.enc stored " + lists +
           " rows",
       true, "RuleDefs.csv.enc", "load error", true},
      {"random bytes in place of the rule file", nullptr,
       [](const FixtureData& d) { d.WriteRaw("RuleDefs.csv.enc", RandomBytes(4096)); }, false,
       "; RuleDefs.csv.enc stored 0 rows; reading stops at row 1, which has ", false,
       "RuleDefs.csv.enc", "wrong field count", true},
      {"a FIFO in place of the rule file", nullptr,
       [](const FixtureData& d) { ReplaceWithFifo(d.folder() + "RuleDefs.csv.enc"); }, false,
       "Cannot open {folder}RuleDefs.csv.enc: it is a FIFO, not a regular file; ImportTriggers  - "
       "Rule missing from table: \"Always\" in {folder}TriggerAndRulesToHrg.csv.enc row 2; "
       "RuleDefs.csv.enc cannot be opened: it is a FIFO, not a regular file",
       true, "RuleDefs.csv.enc", "not opened", true},
      {"an empty trigger file", [](FixtureFiles& f) { f["TriggerAndRulesToHrg.csv"] = ""; },
       nullptr, false, "NRD: no trigger table Renal", false, "TriggerAndRulesToHrg.csv.enc",
       "end of data", true},
      {"a folder in place of the combination file", nullptr,
       [](const FixtureData& d) { ReplaceWithFolder(d.folder() + "Combination.csv.enc"); }, false,
       "Cannot open {folder}Combination.csv.enc: it is a folder, not a regular file", true,
       "Combination.csv.enc", "not opened", true},
      {"a combination file holding only its header",
       [](FixtureFiles& f) { f["Combination.csv"] = "KeyCode,Rule,Replacement\n"; }, nullptr, true,
       "", true, "Combination.csv.enc", "fill row", true},
      {"the zero device linked in place of the code file", nullptr,
       [](const FixtureData& d) { ReplaceWithLink(d.folder() + "Code.csv.enc", "/dev/zero"); },
       false, "Cannot open {folder}Code.csv.enc: it is a device, not a regular file", true,
       "Code.csv.enc", "not opened", true},
      {"a code row longer than a mebibyte",
       [&longField](FixtureFiles& f) { f["Code.csv"] += "HRG6,UZ,UZ99Z," + longField + "\n"; },
       nullptr, false,
       "{folder}Code.csv.enc row " + std::to_string(codes + 1) + " is longer than 1048576 bytes",
       true, "Code.csv.enc", "row too long", true},
      // No mode reads the code texts, so this loads and groups as before; the report still
      // shows the row that was never read.
      {"a short row before the last code row",
       [codes](FixtureFiles& f) { f["Code.csv"] = WithRowBefore(f["Code.csv"], codes, "HRG6\n"); },
       nullptr, true, "", true, "Code.csv.enc", "wrong field count", true},
  };

  PluginLibrary plugin;
  ASSERT_NE(plugin.prepare, nullptr);
  const std::vector<std::string> requests = ExampleRequests();
  ASSERT_GE(requests.size(), 50u);
  ASSERT_TRUE(PrepareSampleData(plugin));
  ExpectReport(plugin, false, nullptr, nullptr);
  const std::vector<std::string> good = Answers(plugin, requests);

  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureFiles files = SampleFiles();
    if (c.plain) c.plain(files);
    FixtureData data(files);
    if (c.enciphered) c.enciphered(data);

    EXPECT_EQ(plugin.prepare(data.folder().c_str()), c.prepared);
    const std::string reason = plugin.lastPrepareError();
    const std::string expected = InFolder(c.reason, data.folder());
    if (c.wholeReason) {
      EXPECT_EQ(reason, expected);
    } else {
      EXPECT_NE(reason.find(expected), std::string::npos) << reason;
    }
    EXPECT_TRUE(AllPrintable(reason)) << reason;
    ExpectReport(plugin, c.damaged, c.file, c.end);
    if (!c.prepared) {
      // Nothing is grouped with what a failed preparation left.
      for (const std::string& answer : Answers(plugin, requests)) {
        EXPECT_EQ(answer.rfind(R"({"Success":false,)", 0), 0u) << answer;
      }
    }

    ASSERT_TRUE(PrepareSampleData(plugin));
    EXPECT_STREQ(plugin.lastPrepareError(), "");
    ExpectReport(plugin, false, nullptr, nullptr);
    EXPECT_EQ(Answers(plugin, requests), good);
  }
}

}  // namespace
}  // namespace grouper::testing
