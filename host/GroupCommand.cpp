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

namespace grouper::host {
namespace {

constexpr char kJsonLines[] = "jsonl";
constexpr char kCsv[] = "csv";

bool IsStandardStream(const std::string& name) { return name.empty() || name == "-"; }

// The format a file name's extension stands for, or "".
std::string FormatOfName(const std::string& name) {
  std::string extension = std::filesystem::path(name).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".csv") return kCsv;
  if (extension == ".jsonl" || extension == ".ndjson" || extension == ".json") return kJsonLines;
  return {};
}

// Without a name that tells, the first byte does: JSON Lines start with a brace (or a
// blank), a CSV header with a field name.
std::string FormatOfContent(std::istream& in) {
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
  if (std::filesystem::is_directory(name, failure)) {
    throw HostFailure("the input " + name + " is a folder, not a file");
  }
  std::ifstream file(name, std::ios::binary);
  if (!file) throw HostFailure("the input file " + name + " cannot be read");
  return file;
}

void RefuseOverwritingInput(const std::string& input, const std::string& output) {
  std::error_code failure;
  if (!IsStandardStream(input) && !IsStandardStream(output) &&
      std::filesystem::equivalent(input, output, failure)) {
    throw HostFailure("the output file " + output + " is the input file; choose another");
  }
}

const ModeSchema& ModeOf(const Schema& schema, const std::string& mode, const char* purpose) {
  if (mode.empty()) {
    throw HostFailure(std::string(purpose) + " needs --mode to name the grouping mode (one of " +
                      schema.ModeNames() + ")");
  }
  const ModeSchema* found = schema.FindMode(mode);
  if (found == nullptr) {
    throw HostFailure("the plug-in has no mode \"" + mode + "\"; its modes are " +
                      schema.ModeNames());
  }
  return *found;
}

uint64_t SizeOf(const std::string& input) {
  if (IsStandardStream(input)) return 0;
  std::error_code failure;
  const auto size = std::filesystem::file_size(input, failure);
  return failure ? 0 : static_cast<uint64_t>(size);
}

}  // namespace

int GroupFile(const HostOptions& options, const GroupOptions& group) {
  const std::unique_ptr<Plugin> plugin = LoadPlugin(options);
  RefuseOverwritingInput(group.input, group.output);
  std::ifstream inputFile;
  if (!IsStandardStream(group.input)) inputFile = OpenInput(group.input);
  std::istream& in = IsStandardStream(group.input) ? std::cin : inputFile;

  Prepare(*plugin, options);
  const Schema schema = ReadSchema(*plugin);
  if (!group.mode.empty()) ModeOf(schema, group.mode, "");

  std::string inputFormat = group.inputFormat;
  if (inputFormat.empty()) inputFormat = FormatOfName(group.input);
  if (inputFormat.empty()) inputFormat = FormatOfContent(in);
  std::string outputFormat = group.outputFormat;
  if (outputFormat.empty() && !IsStandardStream(group.output)) outputFormat = FormatOfName(group.output);
  if (outputFormat.empty()) outputFormat = inputFormat;

  std::unique_ptr<InputFormat> input;
  bool withSpellId = true;
  if (inputFormat == kCsv) {
    ModeOf(schema, group.mode, "CSV input");
    std::string error;
    std::unique_ptr<CsvInput> csv = CsvInput::Open(in, schema, group.mode, error);
    if (csv == nullptr) throw HostFailure(error);
    withSpellId = csv->layout().hasSpellId();
    input = std::move(csv);
  } else {
    input = std::make_unique<JsonLinesInput>(in, group.mode, outputFormat == kCsv);
  }
  std::unique_ptr<OutputFormat> output;
  if (outputFormat == kCsv) {
    output = std::make_unique<CsvOutput>(ModeOf(schema, group.mode, "CSV output"), withSpellId);
  } else {
    output = std::make_unique<JsonLinesOutput>(!group.quiet);
  }

  std::ofstream outputFile;
  if (!IsStandardStream(group.output)) {
    outputFile.open(group.output, std::ios::binary | std::ios::trunc);
    if (!outputFile) throw HostFailure("the output file " + group.output + " cannot be written");
  }
  std::ostream& out = IsStandardStream(group.output) ? std::cout : outputFile;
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
    throw HostFailure("could not write all of the output to " +
                      (IsStandardStream(group.output) ? std::string("standard output") : group.output));
  }
  if (in.bad()) throw HostFailure("reading the input failed before its end");
  if (!group.quiet) std::cerr << summary.Report(seconds);
  return summary.unreadable() > 0 ? kExitIncomplete : kExitSuccess;
}

}  // namespace grouper::host
