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

#include "cli/Commands.h"
#include "cli/InputFiles.h"
#include "cli/NotInitialisedWatch.h"
#include "cli/UnavailableModes.h"
#include "csv/CsvInput.h"
#include "csv/CsvOutput.h"
#include "jsonl/JsonLinesInput.h"
#include "jsonl/JsonLinesOutput.h"
#include "plugin/HostSetup.h"
#include "plugin/Platform.h"
#include "run/BatchRunner.h"
#include "run/TracingInput.h"

namespace grouper::host {
namespace {

void RefuseOverwritingInput(const std::string& input, const std::string& output) {
  std::error_code failure;
  if (!IsStandardStream(input) && !IsStandardStream(output) &&
      std::filesystem::equivalent(input, output, failure)) {
    throw HostFailure("the output file " + output + " is the input file; choose another");
  }
}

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
  if (formats.input.empty()) formats.input = FormatOfName(group.input);
  if (formats.input.empty()) formats.input = FormatOfContent(in);
  if (formats.output.empty() && !IsStandardStream(group.output)) {
    formats.output = FormatOfName(group.output);
  }
  if (formats.output.empty()) formats.output = formats.input;
  return formats;
}

// Kept columns travel from CSV rows to CSV rows only.
void RefuseKeepingWithout(const Formats& formats, const CsvSettings& csv) {
  if (csv.keep.empty() || (formats.input == kCsv && formats.output == kCsv)) return;
  throw HostFailure(std::string("--keep carries columns of CSV input into CSV output, but the ") +
                    (formats.input == kCsv ? "output" : "input") + " is JSON Lines");
}

// The reader of `in`; `withSpellId` says whether its records carry spell identifiers, and
// `warning` names the header columns the mode does not read ("" when there are none).
std::unique_ptr<InputFormat> MakeInput(const Formats& formats, const GroupOptions& group,
                                       const CsvSettings& settings, const Schema& schema,
                                       std::istream& in, bool& withSpellId, std::string& warning) {
  if (formats.input != kCsv) {
    withSpellId = true;
    return std::make_unique<JsonLinesInput>(in, group.mode, formats.output == kCsv);
  }
  const ModeSchema& mode = RequiredMode(schema, group.mode, "CSV input");
  std::string error;
  std::unique_ptr<CsvInput> csv = CsvInput::Open(in, schema, mode, settings, error);
  if (csv == nullptr) throw HostFailure(error);
  warning = csv->warning();
  withSpellId = csv->layout().hasSpellId();
  return csv;
}

std::unique_ptr<OutputFormat> MakeCsvOutput(const ModeSchema& mode, bool withSpellId,
                                            const CsvSettings& settings, bool withTrace) {
  auto csv = std::make_unique<CsvOutput>(mode, withSpellId, settings, withTrace);
  const std::string repeated = csv->RepeatedColumn();
  if (!repeated.empty()) {
    throw HostFailure("the output has a column \"" + repeated +
                      "\" of its own, so --keep cannot carry the input's");
  }
  return csv;
}

// The CSV settings of the options. Throws HostFailure for a delimiter that is not one byte
// that can stand between fields.
CsvSettings CsvSettingsOf(const GroupOptions& group) {
  CsvSettings settings;
  settings.keep = group.keep;
  if (!group.delimiter.empty()) settings.delimiter = DelimiterOf(group.delimiter);
  return settings;
}

}  // namespace

int GroupFile(const HostOptions& options, const GroupOptions& given) {
  const std::unique_ptr<Plugin> plugin = LoadPlugin(options);
  GroupOptions group = given;
  RefuseOverwritingInput(group.input, group.output);
  std::ifstream inputFile;
  if (!IsStandardStream(group.input)) inputFile = OpenInput(group.input);
  std::istream& in = IsStandardStream(group.input) ? std::cin : inputFile;

  const ModeReadiness readiness = Prepare(*plugin, options);
  const Schema schema = ReadSchema(*plugin);
  if (!group.mode.empty()) group.mode = KnownMode(schema, group.mode).name;

  const Formats formats = ChooseFormats(group, in);
  if (formats.input == kCsv || formats.output == kCsv) {
    RefuseCsvOfUnavailableMode(readiness, group.mode);
  }
  WarnOfUnavailableModes(readiness, std::cerr);
  const CsvSettings csv = CsvSettingsOf(group);
  RefuseKeepingWithout(formats, csv);
  bool withSpellId = true;
  std::string warning;
  std::unique_ptr<InputFormat> input =
      MakeInput(formats, group, csv, schema, in, withSpellId, warning);
  if (group.trace) input = std::make_unique<TracingInput>(std::move(input));
  std::unique_ptr<OutputFormat> output;
  if (formats.output == kCsv) {
    output = MakeCsvOutput(RequiredMode(schema, group.mode, "CSV output"), withSpellId, csv,
                           group.trace);
  } else {
    output = std::make_unique<JsonLinesOutput>(!group.quiet);
  }

  NotInitialisedWatch* watch = nullptr;
  if (!readiness.AllInitialised()) {
    auto watched = std::make_unique<NotInitialisedWatch>(std::move(output), readiness);
    watch = watched.get();
    output = std::move(watched);
  }

  std::ofstream outputFile;
  if (!IsStandardStream(group.output)) {
    outputFile.open(group.output, std::ios::binary | std::ios::trunc);
    if (!outputFile) throw HostFailure("the output file " + group.output + " cannot be written");
  }
  std::ostream& out = IsStandardStream(group.output) ? std::cout : outputFile;
  if (!warning.empty()) std::cerr << "grouper: warning: " << warning << "\n";
  out << output->Header();

  const unsigned threads =
      group.threads > 0 ? group.threads : std::max(1u, std::thread::hardware_concurrency());
  std::unique_ptr<ProgressMeter> progress;
  if (!group.quiet && StandardErrorIsTerminal()) {
    progress = std::make_unique<ProgressMeter>(stderr, SizeOf(group.input));
  }
  const auto start = std::chrono::steady_clock::now();
  BatchRunner runner(*plugin, *input, *output, out);
  const RunSummary summary = runner.Run(threads, progress.get());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  out.flush();
  if (outputFile.is_open()) outputFile.close();
  if (!out) {
    throw HostFailure(
        "could not write all of the output to " +
        (IsStandardStream(group.output) ? std::string("standard output") : group.output));
  }
  if (in.bad()) throw HostFailure("reading the input failed before its end");
  if (!group.quiet) std::cerr << summary.Report(seconds);
  const bool notInitialised = watch != nullptr && watch->seen();
  return summary.unreadable() > 0 || notInitialised ? kExitIncomplete : kExitSuccess;
}

}  // namespace grouper::host
