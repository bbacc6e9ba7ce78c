// The compare subcommand: loads both releases, reads the input as `group` does, runs the
// comparison over the old release's batch run and writes its outputs.
#include "cli/CompareCommand.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>
#include <thread>

#include "cli/InputFiles.h"
#include "cli/ThreadsOption.h"
#include "compare/CompareOutput.h"
#include "compare/CompareSummary.h"
#include "compare/Releases.h"
#include "compare/ReportPage.h"
#include "csv/CsvInput.h"
#include "jsonl/JsonLinesInput.h"
#include "plugin/Platform.h"
#include "run/BatchRunner.h"

namespace grouper::host {
namespace {

// Each release's settings: its data folder, and its plug-in (both the same when the command
// names one or none).
std::pair<HostOptions, HostOptions> ReleaseOptions(const HostOptions& host,
                                                   const CompareOptions& options) {
  // Exactly two folders are needed, and their order decides which release counts as the old one.
  if (options.data.size() != 2) {
    throw HostFailure("compare needs --data twice: the old release's folder, then the new one's");
  }
  if (options.plugins.size() > 2) {
    throw HostFailure(
        "compare takes --plugin at most twice: the old release's, then the new one's");
  }
  HostOptions older{host.plugin, options.data[0], host.allowDamaged};
  HostOptions newer{host.plugin, options.data[1], host.allowDamaged};
  // One library serves both releases; a second replaces it for the new one alone. With no
  // --plugin, both keep the host's own setting.
  if (!options.plugins.empty()) older.plugin = newer.plugin = options.plugins.front();
  if (options.plugins.size() == 2) newer.plugin = options.plugins.back();
  return {older, newer};
}

// The input read as `group` reads it, in `mode` ("" for each request's own). The identifiers
// come from the answers, so the requests go to the plug-in unread but for the mode each
// names.
std::unique_ptr<InputFormat> MakeInput(const CompareOptions& options, const std::string& mode,
                                       const Schema& schema, std::istream& in) {
  // The first source to give an answer decides: the --format option, then the input's name, then
  // its content.
  std::string format = options.inputFormat;
  if (format.empty()) format = FormatOfName(options.input);
  if (format.empty()) format = FormatOfContent(in);
  // Any format other than CSV is read as JSON Lines.
  if (format != kCsv) return std::make_unique<JsonLinesInput>(in, mode, false, /*readModes=*/true);
  // CSV is read against the schema of a single mode, so the mode cannot be left to each request as
  // it can for JSON Lines.
  const ModeSchema& csvMode = RequiredMode(schema, mode, "CSV input");
  std::string error;
  std::unique_ptr<CsvInput> csv = CsvInput::Open(in, schema, csvMode, CsvSettings{}, error);
  // A null reader means the input could not be opened as CSV and ends the run, while a warning is
  // only printed.
  if (csv == nullptr) throw HostFailure(error);
  if (!csv->warning().empty()) std::cerr << "grouper: warning: " << csv->warning() << "\n";
  return csv;
}

void WriteFile(const std::string& name, const std::string& text) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  file << text;
  // Closed before the test so that a failure to write the last buffered bytes is reported as well.
  file.close();
  if (!file) throw HostFailure("could not write " + name);
}

std::string Described(const Release& release) {
  return release.folder + " (" + release.plugin->Name() + " " +
         std::to_string(release.plugin->VersionMajor()) + "." +
         std::to_string(release.plugin->VersionMinor()) + ")";
}

}  // namespace

// The options are bound by reference and filled when `app` parses the command line, so `options`
// must outlive that parse.
CLI::App* AddCompareCommand(CLI::App& app, CompareOptions& options) {
  CLI::App* command = app.add_subcommand(
      "compare",
      "Group a file under two releases of the reference data (and of the plug-in) side by\n"
      "side and write what changed: each changed field of each record, the HRG migration\n"
      "matrix and a report page; the summary on stderr names the largest moves.");
  // A vector option would otherwise take several values after one flag. With extra arguments off,
  // each --data takes one folder, and in "--data old --data new file" the last word is left for
  // INPUT.
  command
      ->add_option("--data", options.data,
                   "Reference data folder: the old release's, then the new one's")
      ->option_text("DIR")
      ->allow_extra_args(false);
  // Limited to one value per flag for the same reason; how many times it may be given is checked
  // in ReleaseOptions.
  command
      ->add_option("--plugin", options.plugins,
                   "Plug-in library: once for both releases, or the old one's, then the new one's")
      ->option_text("PATH")
      ->allow_extra_args(false);
  command
      ->add_option("--mode", options.mode,
                   "Grouping mode; needed for CSV, and for JSON Lines it replaces each "
                   "request's \"Group\"")
      ->option_text("MODE");
  AddThreadsOption(*command, options.threads);
  command->add_option("--format", options.inputFormat, "Input format (default: from the file)")
      ->option_text("jsonl|csv")
      ->check(CLI::IsMember({"jsonl", "csv"}));
  command->add_option("INPUT", options.input, "Input file (default or -: standard input)");
  command
      ->add_option("-o,--output", options.output,
                   "The changed records as CSV (default or -: standard output)")
      ->option_text("FILE");
  command->add_option("--matrix", options.matrix, "Write the HRG migration matrix as CSV")
      ->option_text("FILE");
  command->add_option("--report", options.report, "Write the report as one HTML page")
      ->option_text("FILE.html");
  command->add_flag("--all", options.all, "Write unchanged records too");
  command->add_flag("-q,--quiet", options.quiet, "No progress line and no summary on stderr");
  return command;
}

int CompareReleases(const HostOptions& host, const CompareOptions& options) {
  const auto [olderOptions, newerOptions] = ReleaseOptions(host, options);
  // Declared at function level because `in` may refer to it, and the input reader uses that stream
  // until the run ends.
  std::ifstream inputFile;
  if (!IsStandardStream(options.input)) inputFile = OpenInput(options.input);
  std::istream& in = IsStandardStream(options.input) ? std::cin : inputFile;
  const Releases releases(olderOptions, newerOptions);
  for (const std::string& note : releases.Notes()) std::cerr << "grouper: " << note << "\n";

  // The old release's schema alone settles the mode name and how CSV input is read; the new
  // release's schema is not consulted here.
  const Schema& schema = releases.older().schema;
  // An empty mode stays empty, so that JSON Lines requests keep the mode each one names.
  const std::string mode = options.mode.empty() ? "" : KnownMode(schema, options.mode).name;
  const std::unique_ptr<InputFormat> input = MakeInput(options, mode, schema, in);
  CompareOutput output(releases, mode, options.all);
  // Opening truncates the file, so it waits until the releases, mode and input reader are set up;
  // a failure in any of those leaves an earlier output untouched.
  std::ofstream outputFile;
  if (!IsStandardStream(options.output)) {
    outputFile.open(options.output, std::ios::binary | std::ios::trunc);
    if (!outputFile) throw HostFailure("the output file " + options.output + " cannot be written");
  }
  std::ostream& out = IsStandardStream(options.output) ? std::cout : outputFile;
  // Written before the runner starts, since the records go to the same stream and the header must
  // come first.
  out << output.Header();

  const unsigned threads = ThreadsOf(options.threads);
  std::unique_ptr<ProgressMeter> progress;
  // The meter needs a terminal, so a redirected stderr gets no progress line even without --quiet.
  if (!options.quiet && StandardErrorIsTerminal()) {
    std::error_code unknown;
    // Standard input has no known size and counts as 0. The error_code overload reports failure
    // without throwing but returns the largest value of its type, so the next line replaces that
    // with 0 as well.
    const auto size =
        IsStandardStream(options.input) ? 0 : std::filesystem::file_size(options.input, unknown);
    progress = std::make_unique<ProgressMeter>(stderr, unknown ? 0 : static_cast<uint64_t>(size));
  }
  // The clock starts after both releases are loaded, so the seconds in the summary cover the run
  // alone.
  const auto start = std::chrono::steady_clock::now();
  // The runner is given the old release's plug-in only; the new release comes in through `output`,
  // which was built over both.
  BatchRunner runner(*releases.older().plugin, *input, output, out);
  runner.Run(threads, progress.get());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The order matters: flush and close can each set the stream's fail state, and since `out`
  // refers to the same file the test below sees both. Standard output is flushed but not closed.
  out.flush();
  if (outputFile.is_open()) outputFile.close();
  if (!out) throw HostFailure("could not write all of the changed records");
  // Tests bad() because reaching the end of the input normally sets the eof and fail bits, while a
  // broken read sets bad.
  if (in.bad()) throw HostFailure("reading the input failed before its end");

  // Taken after the run, when the counts are complete. The matrix and report are written only once
  // the records are known to be written and the input read without error.
  const MigrationCounts counts = output.Totals();
  if (!options.matrix.empty()) WriteFile(options.matrix, MatrixCsv(counts));
  if (!options.report.empty()) {
    WriteFile(options.report,
              ReportPage(counts, ReportHeading{Described(releases.older()),
                                               Described(releases.newer()), releases.Notes()}));
  }
  if (!options.quiet) std::cerr << SummaryText(counts, seconds);
  // Unreadable records do not stop the outputs from being written; a single one is enough to make
  // the status kExitIncomplete.
  return counts.unreadable() > 0 ? kExitIncomplete : kExitSuccess;
}

}  // namespace grouper::host
