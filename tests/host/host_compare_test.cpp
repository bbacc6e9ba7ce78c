// grouper compare: the sample data against copies with a few rows changed, where each
// record's move is worked out by hand from the rows; identical releases; a release that
// leaves a mode uninitialised; and the ways of calling it wrongly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/HostRunner.h"
#include "support/FixtureData.h"

namespace grouper::testing {
namespace {

// Replaces the whole line `from` of `text` by `to` ("" removes it).
std::string ReplacedLine(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from + "\n");
  EXPECT_TRUE(at == 0 || (at != std::string::npos && text[at - 1] == '\n')) << from;
  if (at == std::string::npos) return text;
  text.replace(at, from.size() + 1, to.empty() ? "" : to + "\n");
  return text;
}

// The sample data with three rows changed:
// - the trigger row for hospital haemodialysis via fistula gives LD02B instead of LD02A
//   (NRD01: HD at hospital via AVF moves from LD02A to LD02B);
// - age 12 moves from the list AgeChild to AgeInfant (NRD06: HD at hospital via TLC aged 12
//   is no longer a child, so it moves from LD08A to hospital via catheter, LD03A);
// - CAPD is no longer a valid RenalMod (NRD09, CAPD aged 15, moves from LD11A to UZ01Z with
//   the error and without success).
FixtureFiles ChangedRenalRelease() {
  FixtureFiles files = SampleFiles();
  files["TriggerAndRulesToHrg.csv"] = ReplacedLine(
      files["TriggerAndRulesToHrg.csv"],
      "Renal,RenalMod,HD,RenalFistulaAccess,LD02A,Hospital haemodialysis via fistula or "
      "graft,RenalHospitalSite,",
      "Renal,RenalMod,HD,RenalFistulaAccess,LD02B,Hospital haemodialysis via fistula or "
      "graft,RenalHospitalSite,");
  files["Lists.csv"] = ReplacedLine(files["Lists.csv"], "AgeChild,12,1", "AgeInfant,12,1");
  files["ValidationLists.csv"] = ReplacedLine(files["ValidationLists.csv"], "RenalMod,CAPD", "");
  return files;
}

// The sample data without the renal trigger rows, so that NRD does not initialise.
FixtureFiles WithoutRenalTriggers() {
  FixtureFiles files = SampleFiles();
  std::string kept;
  for (const std::string& line : SplitLines(files["TriggerAndRulesToHrg.csv"])) {
    if (line.rfind("Renal,", 0) != 0) kept += line + "\n";
  }
  files["TriggerAndRulesToHrg.csv"] = kept;
  return files;
}

std::string Nrd() { return ExamplesFolder() + "/nrd.csv"; }

TEST(HostCompare, WritesEachChangedFieldTheMatrixAndTheLargestMoves) {
  const FixtureData changed(ChangedRenalRelease());
  ScratchFolder scratch;
  const HostRun run = RunHost({"compare", "--data", SampleData(), "--data", changed.folder(),
                               "--mode", "nrd", Nrd(), "--matrix", scratch.Path("m.csv")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Mode,SpellId,Id,Field,Old,New\n"
            "NRD,NRD01,1,HRG,LD02A,LD02B\n"
            "NRD,NRD06,1,HRG,LD08A,LD03A\n"
            "NRD,NRD09,1,HRG,LD11A,UZ01Z\n"
            "NRD,NRD09,1,Success,true,false\n"
            "NRD,NRD09,1,Errors,,\"RenalMod is invalid (value \"\"CAPD\"\")\"\n");
  EXPECT_EQ(ReadFile(scratch.Path("m.csv")),
            "Mode,OldHRG,NewHRG,Count,Share\n"
            "NRD,,,1,1.0000\n"  // NRD10, a consultation, has no HRG under either
            "NRD,LD01A,LD01A,1,1.0000\n"
            "NRD,LD02A,LD02B,1,1.0000\n"
            "NRD,LD03A,LD03A,1,1.0000\n"
            "NRD,LD05A,LD05A,1,1.0000\n"
            "NRD,LD06A,LD06A,1,1.0000\n"
            "NRD,LD07A,LD07A,1,1.0000\n"
            "NRD,LD08A,LD03A,1,1.0000\n"
            "NRD,LD09A,LD09A,1,1.0000\n"
            "NRD,LD11A,UZ01Z,1,1.0000\n"
            "NRD,UZ01Z,UZ01Z,4,1.0000\n");
  EXPECT_NE(run.err.find("14 records compared"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("3 changed (21.4%)"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("largest moves: NRD LD02A -> LD02B (1), NRD LD08A -> LD03A (1), NRD "
                         "LD11A -> UZ01Z (1)"),
            std::string::npos)
      << run.err;
}

// Admitted care compares the spell's items beside each episode's, and its matrix counts
// spells: with the myocardial infarction rows (EB10C) renamed to EB10X, APC01 (one episode,
// I214) and the second episode of APC27, which becomes the spell's, move.
TEST(HostCompare, AdmittedCareComparesTheSpellAndCountsSpellsInTheMatrix) {
  FixtureFiles files = SampleFiles();
  std::string& triggers = files["TriggerAndRulesToHrg.csv"];
  for (std::size_t at; (at = triggers.find(",EB10C,")) != std::string::npos;) {
    triggers.replace(at, 7, ",EB10X,");
  }
  const FixtureData renamed(files);
  ScratchFolder scratch;
  const HostRun run =
      RunHost({"compare", "--data", SampleData(), "--data", renamed.folder(),
               ExamplesFolder() + "/apc.jsonl", "--matrix", scratch.Path("m.csv"), "-q"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Mode,SpellId,Id,Field,Old,New\n"
            "APC,APC01,,SpellHRG,EB10C,EB10X\n"
            "APC,APC01,01,HRG,EB10C,EB10X\n"
            "APC,APC27,,SpellHRG,EB10C,EB10X\n"
            "APC,APC27,02,HRG,EB10C,EB10X\n");
  uint64_t spells = 0;
  for (const std::string& row : SplitLines(ReadFile(scratch.Path("m.csv")))) {
    if (row.rfind("APC,", 0) == 0)
      spells += std::stoull(row.substr(row.rfind(',', row.size() - 8) + 1));
  }
  EXPECT_EQ(spells, SplitLines(ReadFile(ExamplesFolder() + "/apc.jsonl")).size());
  EXPECT_NE(ReadFile(scratch.Path("m.csv")).find("APC,EB10C,EB10X,2,1.0000\n"), std::string::npos);
}

TEST(HostCompare, AllWritesUnchangedRecordsToo) {
  const FixtureData changed(ChangedRenalRelease());
  const HostRun run = RunHost({"compare", "--data", SampleData(), "--data", changed.folder(),
                               "--mode", "NRD", Nrd(), "--all", "-q"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> rows = run.OutLines();
  ASSERT_EQ(rows.size(), 1u + 5u + 11u);  // header, five changed fields, eleven unchanged
  EXPECT_EQ(rows[1], "NRD,NRD01,1,HRG,LD02A,LD02B");
  EXPECT_EQ(rows[2], "NRD,NRD02,1,,LD03A,LD03A");
}

// Every mode's examples, read as JSON Lines with each request's own mode.
std::string AllExamples(ScratchFolder& scratch) {
  std::string all;
  for (const char* mode : {"apc", "nac", "em", "acc", "ncc", "pcc", "nrd"}) {
    all += ReadFile(ExamplesFolder() + "/" + mode + ".jsonl");
  }
  return scratch.Write("all.jsonl", all);
}

TEST(HostCompare, IdenticalReleasesChangeNothing) {
  ScratchFolder scratch;
  const std::string input = AllExamples(scratch);
  const FixtureData copy(SampleFiles());
  for (const std::string& second : {SampleData(), copy.folder()}) {
    const HostRun run = RunHost({"compare", "--data", SampleData(), "--data", second, input,
                                 "--matrix", scratch.Path("m.csv")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Mode,SpellId,Id,Field,Old,New\n");
    EXPECT_NE(run.err.find(" 0 changed (0.0%)"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("largest moves"), std::string::npos) << run.err;
    for (const std::string& row : SplitLines(ReadFile(scratch.Path("m.csv")))) {
      if (row.rfind("Mode,", 0) == 0) continue;
      const std::vector<std::string> cells = [&] {
        std::vector<std::string> split;
        std::size_t start = 0;
        for (std::size_t end; (end = row.find(',', start)) != std::string::npos; start = end + 1)
          split.push_back(row.substr(start, end - start));
        split.push_back(row.substr(start));
        return split;
      }();
      ASSERT_EQ(cells.size(), 5u) << row;
      EXPECT_EQ(cells[1], cells[2]) << row;
      EXPECT_EQ(cells[4], "1.0000") << row;
    }
  }
}

// Batches held back until their end keep their records in input order on any number of
// threads: every mode's examples, repeated so that each thread takes several batches.
TEST(HostCompare, ManyThreadsWriteWhatOneThreadWrites) {
  ScratchFolder scratch;
  const std::string once = ReadFile(AllExamples(scratch));
  std::string repeated;
  for (int i = 0; i < 20; ++i) repeated += once;
  const std::string input = scratch.Write("repeated.jsonl", repeated);
  const FixtureData changed(ChangedRenalRelease());
  std::vector<std::string> outputs;
  for (const char* threads : {"1", "4"}) {
    const HostRun run =
        RunHost({"compare", "--data", SampleData(), "--data", changed.folder(), input, "-q",
                 "--threads", threads, "--matrix", scratch.Path(std::string("m") + threads)});
    ASSERT_EQ(run.status, 0) << run.err;
    outputs.push_back(run.out + ReadFile(scratch.Path(std::string("m") + threads)));
  }
  EXPECT_GT(outputs[0].size(), 1000u);
  EXPECT_EQ(outputs[0], outputs[1]);
}

// Records that cannot be read, among others in every batch, keep their rows' places and
// their counts on any number of threads, with and without the unchanged records' rows.
TEST(HostCompare, UnreadableRecordsKeepTheirPlacesOnManyThreads) {
  ScratchFolder scratch;
  std::string mixed;
  int line = 0;
  for (int i = 0; i < 20; ++i) {
    for (const std::string& request : SplitLines(ReadFile(AllExamples(scratch)))) {
      if (++line % 97 == 0) mixed += "not json\n";
      if (line % 211 == 0) mixed += "{\"Spell\":{}}\n";
      mixed += request + "\n";
    }
  }
  const std::string input = scratch.Write("mixed.jsonl", mixed);
  const FixtureData changed(ChangedRenalRelease());
  for (const std::vector<std::string>& extra :
       std::vector<std::vector<std::string>>{{}, {"--all"}}) {
    std::vector<std::string> outputs;
    for (const char* threads : {"1", "4", "15"}) {
      const std::string matrix = scratch.Path(std::string("m") + threads);
      std::vector<std::string> args{"compare",        "--data",   SampleData(), "--data",
                                    changed.folder(), input,      "-q",         "--threads",
                                    threads,          "--matrix", matrix};
      args.insert(args.end(), extra.begin(), extra.end());
      const HostRun run = RunHost(args);
      ASSERT_EQ(run.status, 1) << run.err;
      outputs.push_back(run.out + ReadFile(matrix));
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_EQ(outputs[0], outputs[2]);
    if (extra.empty()) continue;
    // With every record's rows, the first unreadable line's row follows the rows of the 96
    // records before it.
    std::string before;
    for (const std::string& request : SplitLines(mixed)) {
      if (request == "not json") break;
      before += request + "\n";
    }
    const HostRun first = RunHost({"compare", "--data", SampleData(), "--data", changed.folder(),
                                   scratch.Write("first.jsonl", before), "-q", "--all"});
    ASSERT_EQ(first.status, 0) << first.err;
    const std::vector<std::string> rows = SplitLines(outputs[2]);
    const std::size_t at = first.OutLines().size();
    ASSERT_GT(rows.size(), at);
    EXPECT_EQ(rows[at].rfind(",,,INPUT,line 97: the line is not valid JSON", 0), 0u) << rows[at];
  }
}

TEST(HostCompare, AModeOneReleaseDoesNotInitialiseIsNamedAndTheRestCompared) {
  ScratchFolder scratch;
  const std::string input =
      scratch.Write("two.jsonl", ReadFile(ExamplesFolder() + "/nrd.jsonl") +
                                     ReadFile(ExamplesFolder() + "/nac.jsonl"));
  const FixtureData withoutRenal(WithoutRenalTriggers());
  const HostRun run =
      RunHost({"compare", "--data", SampleData(), "--data", withoutRenal.folder(), input});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Mode,SpellId,Id,Field,Old,New\n");
  EXPECT_NE(
      run.err.find("grouper: NRD is not initialised by the new release (" + withoutRenal.folder()),
      std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("so its records are not compared"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("NRD: 14 records not compared"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("NAC: "), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("NRD: 14 records,"), std::string::npos) << run.err;
}

// The second load of one library is a copy in a temporary folder of its own, gone once the
// run ends (on Linux at once, since a loaded library needs no file).
TEST(HostCompare, ThePrivateCopyOfThePluginLeavesNothingBehind) {
  ScratchFolder temporary;
  const HostRun run = RunProgram(
      HostPath(),
      {"compare", "--data", SampleData(), "--data", SampleData(), "--mode", "NRD", Nrd(), "-q"}, "",
      {"TMPDIR=" + temporary.path().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
}

TEST(HostCompare, TwoPluginFilesEachServeTheirRelease) {
  ScratchFolder scratch;
  const std::string copy = scratch.Path("libK_7091.so");
  std::filesystem::copy_file(std::filesystem::path(HostPath()).parent_path() / "libK_7091.so",
                             copy);
  const FixtureData changed(ChangedRenalRelease());
  const HostRun run = RunHost(
      {"compare", "--plugin", copy, "--data", SampleData(), "--data", changed.folder(), "--plugin",
       (std::filesystem::path(HostPath()).parent_path() / "libK_7091.so").string(), "--mode", "NRD",
       Nrd(), "-q"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.OutLines().size(), 6u) << run.out;
}

TEST(HostCompare, InputThatCannotBeReadGetsARowSayingWhyOnItsLine) {
  ScratchFolder scratch;
  const std::string input = scratch.Write(
      "bad.jsonl", "not json\n" + SplitLines(ReadFile(ExamplesFolder() + "/nrd.jsonl"))[0] +
                       "\n{\"Spell\":{}}\n");
  const HostRun run = RunHost({"compare", "--data", SampleData(), "--data", SampleData(), input});
  EXPECT_EQ(run.status, 1) << run.err;
  const std::vector<std::string> rows = run.OutLines();
  ASSERT_EQ(rows.size(), 3u) << run.out;
  EXPECT_EQ(rows[1].rfind(",,,INPUT,line 1: the line is not valid JSON", 0), 0u) << rows[1];
  EXPECT_EQ(rows[2].rfind(",,,INPUT,\"line 3: the request has no \"\"Group\"\" member", 0), 0u)
      << rows[2];
  EXPECT_NE(run.err.find("1 records compared"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("2 records could not be read"), std::string::npos) << run.err;
}

TEST(HostCompare, RefusesWhatItCannotCompare) {
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"compare", "--data", SampleData(), Nrd(), "--mode", "NRD"},
       "grouper: compare needs --data twice: the old release's folder, then the new one's\n"},
      {{"compare", "--data", SampleData(), "--data", SampleData(), Nrd()},
       "grouper: CSV input needs --mode to name the grouping mode (one of APC, NAC, EM, ACC, "
       "NCC, PCC, NRD)\n"},
      {{"compare", "--data", SampleData(), "--data", "/nonexistent/k7091", Nrd(), "--mode", "NRD"},
       "grouper: the reference data folder /nonexistent/k7091 does not exist\n"},
      // Both are prepared at once; the old release's failure is the one named.
      {{"compare", "--data", "/nonexistent/old", "--data", "/nonexistent/new", Nrd(), "--mode",
        "NRD"},
       "grouper: the reference data folder /nonexistent/old does not exist\n"},
      {{"compare", "--data", SampleData(), "--data", SampleData(), "/nonexistent/in.csv"},
       "grouper: the input file /nonexistent/in.csv does not exist\n"},
      {{"compare", "--data", SampleData(), "--data", SampleData(), ExamplesFolder()},
       "grouper: the input " + ExamplesFolder() + " is a folder, not a file\n"},
      {{"compare", "--data", SampleData(), "--data", SampleData(), Nrd(), "--mode", "XYZ"},
       "grouper: the plug-in has no mode \"XYZ\"; its modes are APC, NAC, EM, ACC, NCC, PCC, "
       "NRD\n"},
      {{"compare", "--data", SampleData(), "--data", SampleData(), ExamplesFolder() + "/nrd.jsonl",
        "--mode", "XYZ"},
       "grouper: the plug-in has no mode \"XYZ\"; its modes are APC, NAC, EM, ACC, NCC, PCC, "
       "NRD\n"},
  };
  for (const auto& test : cases) {
    const HostRun run = RunHost(test.arguments);
    EXPECT_EQ(run.status, 2) << test.message;
    EXPECT_EQ(run.err, test.message);
    EXPECT_EQ(run.out, "");
  }
}

// The input is told and read as group reads it: the mode named in any case, JSON Lines
// after a byte order mark in a file whose name does not tell.
TEST(HostCompare, ReadsItsInputAsGroupDoes) {
  const FixtureData changed(ChangedRenalRelease());
  ScratchFolder scratch;
  const std::string renal = ReadFile(ExamplesFolder() + "/nrd.jsonl");
  const struct {
    const char* name;
    std::vector<std::string> arguments;
  } cases[] = {
      {"the mode in another case", {ExamplesFolder() + "/nrd.jsonl", "--mode", "nrd"}},
      {"a byte order mark", {scratch.Write("renal", "\xEF\xBB\xBF" + renal)}},
  };
  const auto compare = [&](const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"compare", "--data",         SampleData(),
                                    "--data",  changed.folder(), "-q"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunHost(all);
  };
  const HostRun expected = compare({ExamplesFolder() + "/nrd.jsonl", "--mode", "NRD"});
  ASSERT_EQ(expected.status, 0) << expected.err;
  ASSERT_EQ(expected.OutLines().size(), 6u) << expected.out;
  for (const auto& test : cases) {
    const HostRun run = compare(test.arguments);
    EXPECT_EQ(run.status, 0) << test.name << ": " << run.err;
    EXPECT_EQ(run.out, expected.out) << test.name;
  }
}

// The plug-in reads a request's first "Group" only: when that is no text, the request names
// no mode, whatever a later one says.
TEST(HostCompare, ARequestWhoseFirstGroupIsNoTextCountsUnderNoMode) {
  ScratchFolder scratch;
  const std::string line = SplitLines(ReadFile(ExamplesFolder() + "/nrd.jsonl"))[0];
  ASSERT_EQ(line.rfind("{\"Group\":\"NRD\",", 0), 0u) << line;
  const std::string input =
      scratch.Write("first.jsonl", "{\"Group\":5," + line.substr(1) + "\n" + line + "\n");
  const HostRun run = RunHost({"compare", "--data", SampleData(), "--data", SampleData(), input});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("  (no mode): 1 records, 0 changed"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("  NRD: 1 records, 0 changed"), std::string::npos) << run.err;
}

TEST(HostCompare, AnEmptyDataFolderGroupsNoModeAndStopsTheRun) {
  ScratchFolder empty;
  const HostRun run = RunHost(
      {"compare", "--data", SampleData(), "--data", empty.path().string(), Nrd(), "--mode", "NRD"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("did not load"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace grouper::testing
