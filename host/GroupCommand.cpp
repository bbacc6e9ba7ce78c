// The group subcommand: chooses the input and output formats, opens the files and runs
// the batch over the prepared plug-in.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>
#include <thread>

#include "BatchRunner.h"
#include "Commands.h"
#include "CsvInput.h"
#include "CsvOutput.h"
#include "HostSetup.h"
#include "JsonLinesInput.h"
#include "JsonLinesOutput.h"
#include "Platform.h"
#include "TracingInput.h"

namespace grouper::host {
namespace {

constexpr char kJsonLines[] = "jsonl";
constexpr char kCsv[] = "csv";

bool IsStandardStream(const std::string& name) { return name.empty() || name == "-"; }

// The format a file name's extension stands for, or "".
std::string FormatOfName(const std::string& name) {
  // Takes the last extension only, in any case: "DATA.CSV" is CSV, while "data.csv.gz" tells
  // nothing. The cast to unsigned char is needed because tolower is undefined for negative values.
  std::string extension = std::filesystem::path(name).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".csv") return kCsv;
  if (extension == ".jsonl" || extension == ".ndjson" || extension == ".json") return kJsonLines;
  return {};
}

// Without a name that tells, the first byte does: JSON Lines start with a brace (or a
// blank), a CSV header with a field name.
std::string FormatOfContent(std::istream& in) {
  // Peeks without consuming, so the reader chosen later still gets this byte. Going through the
  // buffer also leaves the stream's state flags alone, and an empty input counts as JSON Lines. On
  // standard input this waits for the first byte.
  const int first = in.rdbuf()->sgetc();
  if (first == std::char_traits<char>::eof()) return kJsonLines;
  return first == '{' || first == ' ' || first == '\t' || first == '\r' || first == '\n'
             ? kJsonLines
             : kCsv;
}

std::ifstream OpenInput(const std::string& name) {
  std::error_code failure;
  if (!std::filesystem::exists(name, failure)) {
    throw HostFailure("the input file " + name + " does not exist");
  }
  // Checked separately because on some systems a folder opens as a stream and fails only when
  // read.
  if (std::filesystem::is_directory(name, failure)) {
    throw HostFailure("the input " + name + " is a folder, not a file");
  }
  std::ifstream file(name, std::ios::binary);
  if (!file) throw HostFailure("the input file " + name + " cannot be read");
  return file;
}

// Has to run before the output is opened, as opening empties the file. The comparison is between
// files and not names, so "a.csv" and "./a.csv" are caught; an output that does not exist yet
// makes the comparison false and passes.
void RefuseOverwritingInput(const std::string& input, const std::string& output) {
  std::error_code failure;
  if (!IsStandardStream(input) && !IsStandardStream(output) &&
      std::filesystem::equivalent(input, output, failure)) {
    throw HostFailure("the output file " + output + " is the input file; choose another");
  }
}

// The mode named by --mode. REQUIRES: the name is not empty.
const ModeSchema& KnownMode(const Schema& schema, const std::string& mode) {
  const ModeSchema* found = schema.FindMode(mode);
  if (found == nullptr) {
    throw HostFailure("the plug-in has no mode \"" + mode + "\"; its modes are " +
                      schema.ModeNames());
  }
  return *found;
}

// The mode that `purpose` (CSV input or output) cannot do without.
const ModeSchema& RequiredMode(const Schema& schema, const std::string& mode, const char* purpose) {
  // An empty name gets its own message here, which keeps the precondition of the lookup below.
  if (mode.empty()) {
    throw HostFailure(std::string(purpose) + " needs --mode to name the grouping mode (one of " +
                      schema.ModeNames() + ")");
  }
  return KnownMode(schema, mode);
}

// Gives 0 when the size cannot be known: for standard input or when the file system reports an
// error.
uint64_t SizeOf(const std::string& input) {
  if (IsStandardStream(input)) return 0;
  std::error_code failure;
  const auto size = std::filesystem::file_size(input, failure);
  return failure ? 0 : static_cast<uint64_t>(size);
}

struct Formats {
  std::string input;
  std::string output;
};

// The options' formats, else those the file names tell, else the input's first byte; the
// output follows the input when nothing else tells.
Formats ChooseFormats(const GroupOptions& group, std::istream& in) {
  Formats formats{group.inputFormat, group.outputFormat};
  // The options win over names, and names over content. An input "data.txt" that starts with a
  // brace and an output "r.csv" give JSON Lines in and CSV out; "a.csv" to standard output gives
  // CSV for both.
  if (formats.input.empty()) formats.input = FormatOfName(group.input);
  if (formats.input.empty()) formats.input = FormatOfContent(in);
  if (formats.output.empty() && !IsStandardStream(group.output)) {
    formats.output = FormatOfName(group.output);
  }
  if (formats.output.empty()) formats.output = formats.input;
  return formats;
}

// The reader of `in`; `withSpellId` says whether its records carry spell identifiers.
std::unique_ptr<InputFormat> MakeInput(const Formats& formats, const GroupOptions& group,
                                       const Schema& schema, std::istream& in, bool& withSpellId) {
  // Anything but CSV is read as JSON Lines, where the mode may stay empty because requests can
  // name their own.
  if (formats.input != kCsv) {
    withSpellId = true;
    return std::make_unique<JsonLinesInput>(in, group.mode, formats.output == kCsv);
  }
  // Called for its exception alone: without a known mode the CSV columns cannot be matched, and
  // the user should learn that before the header is read.
  RequiredMode(schema, group.mode, "CSV input");
  std::string error;
  std::unique_ptr<CsvInput> csv = CsvInput::Open(in, schema, group.mode, error);
  if (csv == nullptr) throw HostFailure(error);
  withSpellId = csv->layout().hasSpellId();
  return csv;
}

}  // namespace

// Does whatever can fail on bad options, data or input headers before it opens the output, so that
// such a failure leaves an existing output file untouched. Then it runs the batch and checks both
// streams, since a stream records a failure without throwing by default.
int GroupFile(const HostOptions& options, const GroupOptions& given) {
  const std::unique_ptr<Plugin> plugin = LoadPlugin(options);
  GroupOptions group = given;
  RefuseOverwritingInput(group.input, group.output);
  std::ifstream inputFile;
  if (!IsStandardStream(group.input)) inputFile = OpenInput(group.input);
  // Refers to one of two streams that live until the function ends; the formats and the reader
  // keep using it.
  std::istream& in = IsStandardStream(group.input) ? std::cin : inputFile;

  Prepare(*plugin, options);
  const Schema schema = ReadSchema(*plugin);
  // Replaces the user's text with the name the schema holds, which the steps below then use.
  if (!group.mode.empty()) group.mode = KnownMode(schema, group.mode).name;

  // Comes after the input is opened, because the choice may have to look at its first byte.
  const Formats formats = ChooseFormats(group, in);
  bool withSpellId = true;
  std::unique_ptr<InputFormat> input = MakeInput(formats, group, schema, in, withSpellId);
  // The wrapper takes over the original reader and stands in its place, so the runner needs no
  // knowledge of tracing.
  if (group.trace) input = std::make_unique<TracingInput>(std::move(input));
  std::unique_ptr<OutputFormat> output;
  if (formats.output == kCsv) {
    output = std::make_unique<CsvOutput>(RequiredMode(schema, group.mode, "CSV output"),
                                         withSpellId, group.trace);
  } else {
    output = std::make_unique<JsonLinesOutput>(!group.quiet);
  }

  std::ofstream outputFile;
  if (!IsStandardStream(group.output)) {
    // Truncates the file, which is why it comes after the checks above.
    outputFile.open(group.output, std::ios::binary | std::ios::trunc);
    if (!outputFile) throw HostFailure("the output file " + group.output + " cannot be written");
  }
  std::ostream& out = IsStandardStream(group.output) ? std::cout : outputFile;
  // Written here, ahead of the runner, so that it precedes the first record.
  out << output->Header();

  // The library may report 0 cores when it cannot tell, so at least one thread is asked for.
  const unsigned threads =
      group.threads > 0 ? group.threads : std::max(1u, std::thread::hardware_concurrency());
  std::unique_ptr<ProgressMeter> progress;
  // Shown only on a terminal, so that a redirected error stream is not filled with progress
  // updates.
  if (!group.quiet && StandardErrorIsTerminal()) {
    progress = std::make_unique<ProgressMeter>(stderr, SizeOf(group.input));
  }
  // The time covers the grouping alone, without loading the plug-in or its data.
  const auto start = std::chrono::steady_clock::now();
  BatchRunner runner(*plugin, *input, *output, out);
  const RunSummary summary = runner.Run(threads, progress.get());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // Flushing and closing come before the test, because a failed write of buffered text may show
  // only then.
  out.flush();
  if (outputFile.is_open()) outputFile.close();
  if (!out) {
    throw HostFailure(
        "could not write all of the output to " +
        (IsStandardStream(group.output) ? std::string("standard output") : group.output));
  }
  // Tests for a real read error; reaching the end of the input sets other flags and is normal.
  if (in.bad()) throw HostFailure("reading the input failed before its end");
  if (!group.quiet) std::cerr << summary.Report(seconds);
  // Records that could not be read do not stop the run, but they change the exit status so that
  // scripts can notice.
  return summary.unreadable() > 0 ? kExitIncomplete : kExitSuccess;
}

}  // namespace grouper::host
