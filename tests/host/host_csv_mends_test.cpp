// CSV as a user meets it, run as a process: the CSV examples beside the JSON Lines ones,
// the README's CSV command, warnings for columns the mode does not read, files without a
// header, spell items named once, the identifiers of rows that carry a plug-in error, the
// delimiter and the kept columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "csv/CsvReader.h"
#include "host/HostRunner.h"

namespace grouper::testing {
namespace {

using Table = std::vector<std::vector<std::string>>;

// The rows include the header as row 0. Reading stops at the first status that is not a record, so
// a malformed row ends the table just as the end of the text does.
Table CsvRows(const std::string& text) {
  std::istringstream in(text);
  host::CsvReader reader(in);
  Table rows;
  std::vector<std::string> fields;
  std::string problem;
  while (reader.Next(fields, problem) == host::CsvReader::Status::kRecord) rows.push_back(fields);
  return rows;
}

// The search goes on one character after each find, so overlapping occurrences count separately:
// "aa" is found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The rows of a grouped CSV keyed by their SpellId and Id, which start every row.
std::map<std::pair<std::string, std::string>, std::vector<std::string>> ByIdentifiers(
    const Table& rows) {
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> keyed;
  // The loop starts at 1 to pass over the header, and an empty table gives an empty map. Each row
  // needs at least two cells, and a later row replaces an earlier one with the same pair of
  // identifiers.
  for (std::size_t i = 1; i < rows.size(); ++i) keyed[{rows[i][0], rows[i][1]}] = rows[i];
  return keyed;
}

TEST(CsvExamples, EveryModeHasACsvExampleThatGroupsLikeItsJsonLines) {
  // The count is checked at the end of the test, so a folder that lacks examples fails instead of
  // passing with nothing compared. An example for a further mode means changing the expected
  // number too.
  int modes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ExamplesFolder())) {
    if (entry.path().extension() != ".jsonl") continue;
    ++modes;
    // The file's stem is given to --mode as it stands, so apc.jsonl would run as --mode apc, with
    // apc.csv expected beside it.
    const std::string mode = entry.path().stem().string();
    const std::string csv = entry.path().parent_path() / (mode + ".csv");
    ASSERT_TRUE(std::filesystem::exists(csv)) << csv << " is missing beside " << entry.path();

    // No output format is given here, since CSV input is answered in CSV. The JSON Lines run below
    // has to ask for it, so that both answers can be read as tables.
    const HostRun fromCsv = RunHost({"group", "-q", "--mode", mode, csv});
    ASSERT_EQ(fromCsv.status, 0) << csv << ": " << fromCsv.err;
    EXPECT_EQ(fromCsv.err, "") << csv;  // no column the mode does not read
    const HostRun fromJson =
        RunHost({"group", "-q", "--mode", mode, "--output-format", "csv", entry.path().string()});
    ASSERT_EQ(fromJson.status, 0) << fromJson.err;

    const Table rows = CsvRows(fromCsv.out);
    const Table jsonRows = CsvRows(fromJson.out);
    // Both counts include a header, so equal sizes mean one output row for each input row. The
    // next check rules out tables that hold nothing but a header.
    ASSERT_EQ(rows.size(), CsvRows(ReadFile(csv)).size()) << csv << ": one row per input row";
    ASSERT_GT(rows.size(), 1u) << csv;
    EXPECT_EQ(rows[0], jsonRows[0]) << csv;
    // Every CSV example is an example of JSON Lines, grouped alike (the JSON Lines file may
    // have more: scripts/examples-csv.py writes the CSV files afresh). The errors of CSV
    // input name its columns, so only their number is compared.
    std::vector<bool> isErrors;
    // The flags share their index with the cells of a row, so the loop below can tell from a
    // cell's position whether it holds errors.
    for (const std::string& column : rows[0]) {
      isErrors.push_back(column == "Errors" || column == "SpellErrors");
    }
    const auto expected = ByIdentifiers(jsonRows);
    // The pair is taken by value because the row's error cells are emptied below. The lookup goes
    // from CSV to JSON Lines only, so extra JSON Lines rows do no harm.
    for (auto [key, row] : ByIdentifiers(rows)) {
      const auto found = expected.find(key);
      ASSERT_NE(found, expected.end()) << csv << ": " << key.first << "/" << key.second;
      // The found row belongs to a constant map, so a copy is taken for the same emptying.
      std::vector<std::string> want = found->second;
      for (std::size_t i = 0; i < row.size() && i < want.size(); ++i) {
        if (!isErrors[i]) continue;
        // The separators stand for the number of errors: three errors joined by "; " give 2. Both
        // cells are then emptied, which leaves the comparison of whole rows to check the other
        // columns.
        EXPECT_EQ(Count(row[i], "; "), Count(want[i], "; ")) << row[i] << " / " << want[i];
        row[i] = want[i] = "";
      }
      EXPECT_EQ(row, want) << csv << ": " << key.first << "/" << key.second;
    }
  }
  EXPECT_EQ(modes, 7);
}

// The CSV commands of the command-line guide, run from the top of the source tree, with the output
// file in a scratch folder.
TEST(CsvExamples, TheGuidesCsvCommandsRunAsWritten) {
  const std::filesystem::path root = std::filesystem::path(ExamplesFolder()).parent_path();
  std::istringstream readme(ReadFile((root / "docs" / "command-line.md").string()));
  const std::string prefix = "build/bin/grouper group";
  int commands = 0;
  ScratchFolder scratch;
  for (std::string line; std::getline(readme, line);) {
    // Finding the prefix from position 0 backwards is a test that the line starts with it. An
    // indented command, or one that does not name a .csv file on that same line, is not run.
    if (line.rfind(prefix, 0) != 0 || line.find(".csv") == std::string::npos) continue;
    ++commands;
    // Words are split at white space alone, without a shell's quoting, so a command in the guide
    // must be made of plain words on one line to be run here.
    std::istringstream words(line.substr(prefix.size()));
    std::vector<std::string> arguments = {"group", "-q"};
    std::string output;
    for (std::string word; words >> word;) {
      // This test comes before the one for a slash, so an output path that holds a slash still
      // goes to the scratch folder and not into the source tree.
      if (!arguments.empty() && arguments.back() == "-o") {
        output = scratch.Path(word);
        word = output;
      } else if (word.find('/') != std::string::npos) {
        // A word with a slash is taken for a path from the top of the tree; any other word, such
        // as an option or a mode, passes unchanged.
        word = (root / word).string();
      }
      arguments.push_back(word);
    }
    const HostRun run = RunHost(arguments);
    EXPECT_EQ(run.status, 0) << line << ": " << run.err;
    // A command without -o is judged by its exit status alone.
    if (!output.empty()) {
      EXPECT_GT(CsvRows(ReadFile(output)).size(), 1u) << line;
    }
  }
  // Without this check a guide whose commands no longer match the prefix would pass with nothing
  // run.
  EXPECT_GT(commands, 0);
}

// The unread columns are Diagnosis_1, which belongs to another mode, and the misspelt RenalSte.
// They share one warning for all three rows, and -q does not silence it. The rows are still
// grouped, hence the header and three rows at the end.
TEST(CsvColumns, NamesTheColumnsTheModeDoesNotReadOnceOnStderr) {
  ScratchFolder scratch;
  const std::string csv = scratch.Write("renal.csv",
                                        "SpellId,Id,RenalMod,RenalSite,Age,Diagnosis_1,RenalSte\n"
                                        "S1,E1,HD,HOSP,64,A01,x\n"
                                        "S2,E2,HD,HOSP,65,,\n"
                                        "S3,E3,HD,HOSP,66,B02,y\n");
  const HostRun run = RunHost({"group", "-q", "--mode", "NRD", csv});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "grouper: warning: the NRD mode reads no field from the columns \"Diagnosis_1\", "
            "\"RenalSte\", so their cells are not grouped (a misspelt name, or a field of "
            "another mode?)\n");
  EXPECT_EQ(CsvRows(run.out).size(), 4u);
}

// The refusal ends the run with status 2 and writes nothing to the output. In the second case the
// comma leaves the whole header as a single column, which is what brings the hint about
// --delimiter.
TEST(CsvColumns, RefusesAFirstRowThatNamesNoFieldOfTheMode) {
  const struct {
    const char* name;
    std::string csv;
    std::string sentence;
  } cases[] = {
      {"records without a header", "S1,E1,HD,HOSP,64\nS2,E2,HD,HOSP,65\n",
       "grouper: the first row of the CSV input names none of the fields of the NRD mode, so "
       "it is no header: CSV input needs a header row of field names such as \"RenalMod\"\n"},
      {"a header separated by semicolons", "SpellId;Id;RenalMod;RenalSite;Age\nS1;E1;HD;HOSP;64\n",
       "grouper: the first row of the CSV input names none of the fields of the NRD mode, so "
       "it is no header: CSV input needs a header row of field names such as \"RenalMod\" (for "
       "fields separated by \";\", give --delimiter)\n"},
  };
  ScratchFolder scratch;
  for (const auto& c : cases) {
    const HostRun run = RunHost({"group", "-q", "--mode", "NRD", scratch.Write("in.csv", c.csv)});
    EXPECT_EQ(run.status, 2) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(run.err, c.sentence) << c.name;
  }
}

// Count looks for parts of the raw header line, while std::count compares whole cells. That is why
// "SSC" must occur exactly once as a column although "SpellSSC" contains the same letters.
TEST(CsvColumns, NamesEachSpellItemOnceWithTheSpellPrefix) {
  const HostRun run = RunHost({"group", "-q", "--mode", "APC", ExamplesFolder() + "/apc.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  // at() throws on an empty table, so a run without output fails the test instead of reading past
  // the end.
  const std::vector<std::string> header = CsvRows(run.out).at(0);
  const std::string line = run.out.substr(0, run.out.find('\n'));
  EXPECT_EQ(Count(line, "SpellSSC"), 1u) << line;
  EXPECT_EQ(Count(line, "SpellSpell"), 0u) << line;
  for (const char* column : {"SpellHRG", "SpellPBC", "SpellSuccess", "SpellErrors", "SSC"}) {
    EXPECT_EQ(std::count(header.begin(), header.end(), column), 1) << column;
  }
}

// The second episode is the number 5 and not an object, so the plug-in refuses the whole spell and
// both rows carry its error. The first row still shows E3; the second has no Id to show. The run
// itself ends with status 0.
TEST(CsvColumns, ARowWithAPluginErrorKeepsItsIdentifiers) {
  const std::string request =
      R"({"Group":"NRD","Spell":{"Id":"S3","Episodes":[{"Id":"E3","RenalMod":"HD"},5]}})";
  const HostRun run =
      RunHost({"group", "-q", "--mode", "NRD", "--format", "jsonl", "--output-format", "csv"},
              request + "\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // The element is counted from 0, so "element 1" is the second episode.
  const std::string error = R"(PLUGIN: Spell member "Episodes" element 1 is not an object)";
  EXPECT_EQ(CsvRows(run.out), (Table{{"SpellId", "Id", "HRG", "Success", "Errors"},
                                     {"S3", "E3", "", "false", error},
                                     {"S3", "", "", "false", error}}));
}

// Renal rows with two extra columns, some cells holding commas or semicolons.
constexpr char kRenalRows[] =
    "SpellId,Id,Ward,RenalMod,RenalSite,Age,Bed\n"
    "S1,E1,\"North, 3\",HD,HOSP,64,B1\n"
    "S1,E2,North;4,HD,HOSP,65,\n"
    "S2,E3,,XX,HOSP,,B3\n";

// CsvRows reads with the default delimiter, so output written with another one needs this variant.
Table WithDelimiter(const std::string& text, char delimiter) {
  std::istringstream in(text);
  host::CsvReader reader(in, delimiter);
  Table rows;
  std::vector<std::string> fields;
  std::string problem;
  while (reader.Next(fields, problem) == host::CsvReader::Status::kRecord) rows.push_back(fields);
  return rows;
}

// The same rows under another delimiter, each cell quoted.
std::string Rewritten(const Table& rows, char delimiter) {
  // Quoting each cell keeps one like North;4 whole when ";" becomes the delimiter. Quotation marks
  // inside a cell are not doubled, so the rows passed in must hold none, as is true of the renal
  // rows once they are parsed.
  std::string text;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) text += delimiter;
      text += "\"" + row[i] + "\"";
    }
    text += "\n";
  }
  return text;
}

// The comma run sets the expected table, and each other delimiter must give the same cells. Ward
// is kept and so draws no warning, while Bed is neither read nor kept and is named in it.
TEST(CsvOptions, DelimiterSeparatesTheFieldsOfInputAndOutput) {
  ScratchFolder scratch;
  const HostRun commas = RunHost(
      {"group", "-q", "--mode", "NRD", "--keep", "Ward", scratch.Write("commas.csv", kRenalRows)});
  ASSERT_EQ(commas.status, 0) << commas.err;
  const Table expected = CsvRows(commas.out);
  ASSERT_EQ(expected.size(), 4u);
  // The first pair spells out its type because the bare braces after it have none of their own to
  // deduce. The name is what --delimiter is given, and the character is what it stands for.
  for (const auto& [name, delimiter] :
       {std::pair<std::string, char>{";", ';'}, {"tab", '\t'}, {"|", '|'}}) {
    const std::string input = scratch.Write("other.csv", Rewritten(CsvRows(kRenalRows), delimiter));
    const HostRun run =
        RunHost({"group", "-q", "--mode", "NRD", "--delimiter", name, "--keep", "Ward", input});
    ASSERT_EQ(run.status, 0) << name << ": " << run.err;
    EXPECT_EQ(run.err,
              "grouper: warning: the NRD mode reads no field from the column \"Bed\", so its "
              "cells are not grouped (a misspelt name, or a field of another mode?)\n")
        << name;
    EXPECT_EQ(WithDelimiter(run.out, delimiter), expected) << name << "\n" << run.out;
    // The table comparison above sees only parsed cells; this one checks the raw header line. Each
    // delimiter is made a string of one character, because adding a char to a literal would move a
    // pointer instead of joining text.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "SpellId" + std::string(1, delimiter) + "Id" + std::string(1, delimiter) + "Ward" +
                  std::string(1, delimiter) + "HRG" + std::string(1, delimiter) + "Success" +
                  std::string(1, delimiter) + "Errors")
        << name;
  }
}

// The expected table is the output of a plain run with the kept cells inserted at position 2,
// after SpellId and Id. The columns come in the order of --keep, so Bed stands before Ward
// although the input has Ward first.
TEST(CsvOptions, KeepCarriesInputColumnsIntoEachRowAfterItsId) {
  ScratchFolder scratch;
  const std::string input = scratch.Write("renal.csv", kRenalRows);
  const HostRun plain = RunHost({"group", "-q", "--mode", "NRD", input});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const HostRun kept = RunHost({"group", "-q", "--mode", "NRD", "--keep", "Bed,Ward", input});
  ASSERT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(kept.err, "");  // kept columns are no columns the mode fails to read
  const Table cells = {{"Bed", "Ward"}, {"B1", "North, 3"}, {"", "North;4"}, {"B3", ""}};
  Table expected = CsvRows(plain.out);
  // The sizes must agree before the loop, which uses one index for both tables. Row 0 is the
  // header in both, so the column names are inserted in the same way as the cells.
  ASSERT_EQ(expected.size(), cells.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    expected[i].insert(expected[i].begin() + 2, cells[i].begin(), cells[i].end());
  }
  EXPECT_EQ(CsvRows(kept.out), expected);

  // Repeated options add up as a list does.
  const HostRun repeated =
      RunHost({"group", "-q", "--mode", "NRD", "--keep", "Bed", "--keep", "Ward", input});
  EXPECT_EQ(repeated.out, kept.out);
}

// Each case must end with status 2, no output and exactly one sentence, whether the cause is the
// header, a clash with an output column, the format of input or output, or the delimiter itself.
TEST(CsvOptions, RefusesKeepingAndDelimitersItCannotHonour) {
  ScratchFolder scratch;
  const std::string csv = scratch.Write("renal.csv", kRenalRows);
  // This header does have an HRG column, so keeping it can fail only because the output has a
  // column of that name, not because the input lacks it.
  const std::string withHrg =
      scratch.Write("hrg.csv", "Id,RenalMod,RenalSite,Age,HRG\nE1,HD,HOSP,64,LD01A\n");
  const std::string jsonl =
      scratch.Write("renal.jsonl", R"({"Group":"NRD","Spell":{"Id":"S1","Episodes":[{"Id":"E1"}]}})"
                                   "\n");
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"--keep", "Wrd", csv}, "grouper: the CSV header has no column \"Wrd\" to keep\n"},
      {{"--keep", "Ward,Ward", csv}, "grouper: --keep names the column \"Ward\" twice\n"},
      {{"--keep", "HRG", withHrg},
       "grouper: the output has a column \"HRG\" of its own, so --keep cannot carry the "
       "input's\n"},
      {{"--keep", "Id", csv},
       "grouper: the output has a column \"Id\" of its own, so --keep cannot carry the "
       "input's\n"},
      {{"--keep", "Ward", jsonl, "--output-format", "csv"},
       "grouper: --keep carries columns of CSV input into CSV output, but the input is JSON "
       "Lines\n"},
      {{"--keep", "Ward", csv, "--output-format", "jsonl"},
       "grouper: --keep carries columns of CSV input into CSV output, but the output is JSON "
       "Lines\n"},
      {{"--delimiter", ";;", csv},
       "grouper: --delimiter takes one character (or \"tab\"), not "
       "\";;\"\n"},
      {{"--delimiter", "\"", csv},
       "grouper: --delimiter takes one character (or \"tab\"), not "
       "\"\"\"\n"},
  };
  for (const auto& c : cases) {
    // The arguments are built afresh for each case, with the shared ones first, so nothing carries
    // over from the case before.
    std::vector<std::string> arguments = {"group", "-q", "--mode", "NRD"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const HostRun run = RunHost(arguments);
    EXPECT_EQ(run.status, 2) << c.err;
    EXPECT_EQ(run.out, "") << c.err;
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace
}  // namespace grouper::testing
