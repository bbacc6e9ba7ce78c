// The group subcommand: chooses the input and output formats, opens the files and runs
// the batch over the prepared plug-in.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <system_error>
#include <thread>

#include "answer/SummaryLookups.h"
#include "cli/Commands.h"
#include "cli/InputFiles.h"
#include "cli/NotInitialisedWatch.h"
#include "cli/ThreadsOption.h"
#include "cli/UnavailableModes.h"
#include "csv/CsvInput.h"
#include "csv/CsvOutput.h"
#include "jsonl/JsonLinesInput.h"
#include "jsonl/JsonLinesOutput.h"
#include "plugin/HostSetup.h"
#include "plugin/Platform.h"
#include "run/BatchRunner.h"
#include "run/OutputFile.h"
#include "run/SpreadsheetDamage.h"
#include "run/StopSignals.h"
#include "run/SummaryFiles.h"
#include "run/TracingInput.h"
#include "run/UntilOutputFails.h"
#include "run/Utf8Mending.h"

namespace grouper::host {
namespace {

// Compares the files themselves, not the spelling of their paths, so a link or a relative path to
// the input is caught too. An output that does not exist yet makes the comparison false instead of
// throwing, because the error goes into `failure`.
void RefuseOverwritingInput(const std::string& input, const std::string& output) {
  std::error_code failure;
  if (!IsStandardStream(input) && !IsStandardStream(output) &&
      std::filesystem::equivalent(input, output, failure)) {
    throw HostFailure("the output file " + output + " is the input file; choose another");
  }
}

// The input's size in bytes for the progress meter, or 0 when it is not known: for standard input
// and for a file whose size cannot be read.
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
  // Each step fills only what is still empty, so an option beats a file name and a file name beats
  // the content. With no options, an input whose name tells CSV and standard output as the target,
  // both formats become CSV.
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

// Whether the run writes its summary to a file.
bool KeepsSummary(const GroupOptions& group) {
  // A quiet run can still need its counts for these files, so callers test this next to `quiet`.
  return !group.summaryFile.empty() || !group.reportFile.empty();
}

// The reader of `in`; `withSpellId` says whether its records carry spell identifiers, and
// `warning` names the header columns the mode does not read ("" when there are none).
std::unique_ptr<InputFormat> MakeInput(const Formats& formats, const GroupOptions& group,
                                       const CsvSettings& settings, const Schema& schema,
                                       std::istream& in, bool& withSpellId, std::string& warning,
                                       const CsvLayout*& layout) {
  // JSON Lines input leaves `warning` and `layout` as the caller set them, empty and null; only
  // the CSV branch below has header columns to tell of.
  if (formats.input != kCsv) {
    withSpellId = true;
    const bool summary = !group.quiet || KeepsSummary(group);
    return std::make_unique<JsonLinesInput>(in, group.mode, formats.output == kCsv, summary);
  }
  const ModeSchema& mode = RequiredMode(schema, group.mode, "CSV input");
  std::string error;
  std::unique_ptr<CsvInput> csv = CsvInput::Open(in, schema, mode, settings, error);
  if (csv == nullptr) throw HostFailure(error);
  warning = csv->warning();
  withSpellId = csv->layout().hasSpellId();
  // This points into the reader, so it holds only while the reader lives. Handing the unique_ptr
  // on to a wrapper later does not move the reader itself.
  layout = &csv->layout();
  return csv;
}

std::unique_ptr<OutputFormat> MakeCsvOutput(const ModeSchema& mode, bool withSpellId,
                                            const CsvSettings& settings, bool withTrace,
                                            const CsvLayout* layout, bool wholeSummary) {
  auto csv = std::make_unique<CsvOutput>(mode, withSpellId, settings, withTrace);
  if (wholeSummary) csv->CountWholeSummary();
  // `layout` is null for JSON Lines input. RefuseKeepingWithout has by then ruled out kept columns
  // for such input, so the check for a repeated column matters for CSV to CSV.
  if (layout != nullptr) csv->NameColumnsOf(*layout);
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

// Where the output grows until the run is complete, beside the output's own name.
std::string PartialName(const std::string& output) { return output + ".partial"; }

// Whether output to `path` goes there directly: a path that exists as something other than
// a regular file (/dev/null, a pipe) is written as it is, never replaced by a file.
bool WrittenInPlace(const std::string& path) {
  // A path that does not exist, or whose status cannot be read, gives false and so takes the way
  // through a partial file and a rename.
  std::error_code failure;
  const auto status = std::filesystem::status(path, failure);
  return !failure && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

// Writes `text` to `path` whole: under the partial name first, renamed once written.
void WriteWholeFile(const std::string& path, std::string_view text, const char* what) {
  if (WrittenInPlace(path)) {
    std::ofstream file(path, std::ios::binary);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing comes before the test because buffered bytes may reach the file only then; a full
    // disk could otherwise go unnoticed. The same test catches a file that did not open.
    file.close();
    if (!file)
      throw HostFailure(std::string("the ") + what + " file " + path + " cannot be written");
    return;
  }
  const std::string partial = PartialName(path);
  {
    // The text goes to the partial file, so a failed write leaves an earlier file at `path` as it
    // was. The block ends the stream's life before the rename.
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    if (!file)
      throw HostFailure(std::string("the ") + what + " file " + path + " cannot be written");
  }
  std::error_code failure;
  std::filesystem::rename(partial, path, failure);
  if (failure)
    throw HostFailure(std::string("the ") + what + " file " + path + " cannot be written");
}

// The length test must come first: for a text of 3 bytes and an end of 5 the subtraction would
// wrap round and substr would throw.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The summary files the options ask for.
void WriteSummaryFiles(const GroupOptions& group, const RunSummary& summary,
                       const SummaryLookups& named, std::string_view unit,
                       const std::vector<SpreadsheetDamage>& damage) {
  if (!KeepsSummary(group)) return;
  const HrgText& text = named.hrgText();
  std::string name = group.summaryFile;
  // Only this copy is lowered, to test the ending; the file is written under the name as given, so
  // "Totals.JSON" gets JSON and keeps its capitals. The cast to unsigned char is needed because
  // tolower is undefined for negative values.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool jsonSummary = !group.summaryFile.empty() && EndsWith(name, ".json");
  // The summary document is built once for the page and the JSON summary file alike.
  std::string json;
  if (jsonSummary || !group.reportFile.empty()) json = SummaryJson(summary, text, unit, damage);
  // The page is made before the line end is appended to `json` below, so it gets the bare
  // document.
  if (!group.reportFile.empty()) {
    WriteWholeFile(group.reportFile, SummaryReportPage(json), "report");
  }
  if (group.summaryFile.empty()) return;
  if (!jsonSummary) {
    WriteWholeFile(group.summaryFile, SummaryCsv(summary, text, damage), "summary");
    return;
  }
  json.push_back('\n');  // the file's line end, as SummaryLookups::JsonFile ends it
  WriteWholeFile(group.summaryFile, json, "summary");
}

// The input records whose output the partial output of a stopped run holds; cuts off what
// follows the last whole record.
uint64_t RecordsInPartialOutput(const std::string& partial, const Formats& formats,
                                bool withSpellId, char delimiter) {
  std::ifstream file(partial, std::ios::binary);
  if (!file) {
    throw HostFailure("--resume continues a stopped run, but there is no partial output " +
                      partial);
  }
  // Both counting functions set this to the length in bytes of the part that ends with a whole
  // record.
  uint64_t completeBytes = 0;
  uint64_t records = 0;
  if (formats.output == kCsv) {
    if (formats.input != kCsv) {
      throw HostFailure("--resume continues CSV output of CSV input, or JSON Lines output");
    }
    records = CsvOutput::SpellsWritten(file, withSpellId, delimiter, completeBytes);
  } else {
    records = LinesWritten(file, completeBytes);
  }
  file.close();
  std::error_code failure;
  // New records are appended at the end of the file, so a half-written one must go first. With
  // three whole lines and half of a fourth, the file is cut after the third and 3 is returned.
  std::filesystem::resize_file(partial, completeBytes, failure);
  if (failure) throw HostFailure("the partial output " + partial + " cannot be written");
  return records;
}

// A plain function, so that the runner can be given it as its test for stopping.
bool StopWasAsked() { return StopSignals::Caught() != 0; }

}  // namespace

// Settles modes, formats and settings before the output is opened, so a refused command leaves no
// new output behind. The run then writes to a partial file, which takes the final name only after
// a clean close, no stop signal and a matching record count. Summary files come last. Returns
// kExitIncomplete when records were unreadable or the watch saw a mode that is not initialised.
int GroupFile(const HostOptions& options, const GroupOptions& given) {
  const std::unique_ptr<Plugin> plugin = LoadPlugin(options);
  GroupOptions group = given;
  RefuseOverwritingInput(group.input, group.output);
  std::ifstream inputFile;
  if (!IsStandardStream(group.input)) inputFile = OpenInput(group.input);
  std::istream& source = IsStandardStream(group.input) ? std::cin : inputFile;
  // Whatever the input holds, what is read of it, and so the output, is UTF-8.
  Utf8Mending mending(*source.rdbuf());
  // The readers and the format test share this one stream, so what they read has passed through
  // `mending`. That object stays a local of its own because its warning is asked for after the
  // run.
  std::istream in(&mending);

  const ModeReadiness readiness = Prepare(*plugin, options);
  const Schema schema = ReadSchema(*plugin);
  // Replaces the user's name for the mode with the schema's, which is why `group` is a copy of the
  // options.
  if (!group.mode.empty()) group.mode = KnownMode(schema, group.mode).name;

  const Formats formats = ChooseFormats(group, in);
  if (formats.input == kCsv || formats.output == kCsv) {
    RefuseCsvOfUnavailableMode(readiness, group.mode);
  }
  WarnOfUnavailableModes(readiness, std::cerr);
  const CsvSettings csv = CsvSettingsOf(group);
  RefuseKeepingWithout(formats, csv);
  // MakeInput fills these three, and the output is built from two of them, so the input has to be
  // made first.
  bool withSpellId = true;
  std::string warning;
  const CsvLayout* layout = nullptr;  // the CSV input's columns
  std::unique_ptr<InputFormat> input =
      MakeInput(formats, group, csv, schema, in, withSpellId, warning, layout);
  if (group.trace) input = std::make_unique<TracingInput>(std::move(input));
  std::unique_ptr<OutputFormat> output;
  if (formats.output == kCsv) {
    output = MakeCsvOutput(RequiredMode(schema, group.mode, "CSV output"), withSpellId, csv,
                           group.trace, layout, KeepsSummary(group));
  } else {
    output = std::make_unique<JsonLinesOutput>(
        !group.quiet || KeepsSummary(group),
        KeepsSummary(group) ? SummaryDetail::kWhole : SummaryDetail::kShort);
  }

  // Not an owner: the watch belongs to `output`, which lives to the end of this function, and is
  // asked at the end what it saw. It stays null when every mode is initialised.
  NotInitialisedWatch* watch = nullptr;
  if (!readiness.AllInitialised()) {
    auto watched = std::make_unique<NotInitialisedWatch>(std::move(output), readiness);
    watch = watched.get();
    output = std::move(watched);
  }

  // False for standard output and for devices and pipes, which get no partial file, no rename and
  // no --resume.
  const bool toFile = !IsStandardStream(group.output) && !WrittenInPlace(group.output);
  if (group.resume && !toFile) {
    throw HostFailure("--resume continues a run whose output is a regular file");
  }
  const std::string partial = toFile ? PartialName(group.output) : std::string();
  uint64_t resumeAfter = 0;
  // Counting also cuts the partial file, so it must happen before the file is opened for
  // appending.
  if (group.resume)
    resumeAfter = RecordsInPartialOutput(partial, formats, withSpellId, csv.delimiter);
  std::string openFailure;
  const std::unique_ptr<OutputFile> outputFile =
      OutputFile::Open(toFile ? partial : group.output, toFile && group.resume, openFailure);
  if (outputFile == nullptr) {
    throw HostFailure("the output file " + group.output + " cannot be written" +
                      (openFailure.empty() ? "" : ": " + openFailure));
  }
  std::ostream out(outputFile.get());
  // A run whose output fails stops reading there.
  input = std::make_unique<UntilOutputFails>(std::move(input), *outputFile);
  if (!warning.empty()) std::cerr << "grouper: warning: " << warning << "\n";
  // A continued file already begins with its header; a second one would land in the middle of its
  // records.
  if (resumeAfter == 0) out << output->Header();

  const unsigned threads = ThreadsOf(group.threads);
  std::unique_ptr<ProgressMeter> progress;
  // The meter is drawn only on a terminal, so redirected messages stay free of it; Run gets a null
  // pointer otherwise.
  if (!group.quiet && StandardErrorIsTerminal()) {
    progress = std::make_unique<ProgressMeter>(stderr, SizeOf(group.input));
  }
  const auto start = std::chrono::steady_clock::now();
  BatchRunner runner(*plugin, *input, *output, out);
  // Passes over as many input records as the partial output holds: with 1000 there, the first one
  // written is number 1001.
  runner.SkipFirst(resumeAfter);
  runner.StopWhen(StopWasAsked);
  RunSummary summary;
  int stopSignal = 0;
  {
    const StopSignals signals(IsStandardStream(group.input));
    summary = runner.Run(threads, progress.get());
    // Read inside the block, while `signals` still lives; the checks below use this copy.
    stopSignal = StopSignals::Caught();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // Checked before anything else about the run, because UntilOutputFails ends the input when a
  // write fails and such a run would otherwise look complete.
  if (!outputFile->Close()) {
    throw HostFailure("could not write all of the output to " +
                      (toFile                           ? partial
                       : IsStandardStream(group.output) ? std::string("standard output")
                                                        : group.output) +
                      ": " + outputFile->reason());
  }
  // A signal that came after the last record still counts as a stop, so the output keeps its
  // partial name; --resume then finds nothing left to group and finishes the rename.
  if (runner.stoppedEarly() || stopSignal != 0) {
    const std::string where =
        toFile ? "the partial output is " + partial + " (grouper group ... --resume continues it)"
               : "they went to standard output";
    // The summary counts this run alone, so the records found in the partial output are added:
    // 1000 found and 250 more give 1250.
    std::cerr << "grouper: stopped by " << StopSignals::Name(stopSignal) << ": "
              << resumeAfter + summary.spells().total() << " records written ("
              << summary.outputRecords() << " output " << output->unit() << " in this run); "
              << where << "\n";
    return StopSignals::ExitStatus(stopSignal);
  }
  // The input ended before the skipping was done, so it does not match the partial output. Failing
  // here keeps that file from taking the final name.
  if (runner.skipMissing() > 0) {
    throw HostFailure("the partial output " + partial + " holds more records than the input has");
  }
  if (toFile) {
    std::error_code failure;
    std::filesystem::rename(partial, group.output, failure);
    if (failure) {
      throw HostFailure("the output " + partial + " could not take its name " + group.output);
    }
  }
  if (source.bad()) throw HostFailure("reading the input failed before its end");
  // Asked only now, when the whole input has gone through the mending.
  const std::string mended = mending.Warning();
  if (!mended.empty()) std::cerr << "grouper: warning: " << mended << "\n";
  const bool summaryWanted = !group.quiet || KeepsSummary(group);
  const SummaryLookups named(*plugin);
  // The look-up is left out when neither the terminal nor a file would show its result.
  const std::vector<SpreadsheetDamage> damage =
      summaryWanted ? named.Damage(summary) : std::vector<SpreadsheetDamage>();
  if (!group.quiet) {
    std::cerr << summary.Report(seconds, output->unit());
    for (const SpreadsheetDamage& entry : damage) {
      std::cerr << "  spreadsheet damage: " << entry.Sentence() << "\n";
    }
  }
  WriteSummaryFiles(group, summary, named, output->unit(), damage);
  const bool notInitialised = watch != nullptr && watch->seen();
  // The output is in place under its name even when the status is kExitIncomplete; the status
  // tells a script that some records lack a proper result.
  return summary.spells().unreadable > 0 || notInitialised ? kExitIncomplete : kExitSuccess;
}

}  // namespace grouper::host
