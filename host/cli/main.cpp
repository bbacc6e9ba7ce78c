// grouper: the command-line host of the grouping plug-in.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>

#include "CommandLine.h"
#include "cli/Commands.h"
#include "cli/CompareCommand.h"
#include "cli/FormatOption.h"
#include "cli/ThreadsOption.h"
#ifdef GROUPER_HAVE_SERVE
#include "cli/ServeCommand.h"
#endif

namespace {

using grouper::host::AddFormatOption;
using grouper::host::AddThreadsOption;
using grouper::host::GroupOptions;
using grouper::host::HostOptions;

constexpr char kFooter[] =
    "Exit status: 0 when every record was read, 1 when some input records could not be read\n"
    "(each still has an output record that says why) or the check failed, 2 when the\n"
    "command could not run.";

// Called for the top level and again for several subcommands, each time bound to the same
// options.data. That lets the folder be given on either side of the command word, as in "grouper
// --data DIR check" and "grouper check --data DIR".
void AddDataOption(CLI::App& command, HostOptions& options) {
  command
      .add_option("--data", options.data,
                  "Folder of the enciphered reference data (default: $GROUPER_DATA, else "
                  "the sample data beside the executable or installed with it)")
      ->option_text("DIR");
}

// `which` only completes the help text. The value is stored unchecked, as "tab" is longer than the
// one character it stands for; DelimiterOf holds the rule for what is accepted.
void AddDelimiterOption(CLI::App& command, std::string& delimiter, const std::string& which) {
  command
      .add_option(
          "--delimiter", delimiter,
          "The character between the fields of CSV " + which + " (default: ,; \"tab\" for a tab)")
      ->option_text("CHAR");
}

// GROUPER_PLUGIN and GROUPER_DATA stand in for --plugin and --data when these are not given.
void TakeDefaultsFromEnvironment(HostOptions& options) {
  // A value from the command line wins, because only an empty option is filled. An option given as
  // an empty string therefore counts as not given.
  const auto fill = [](std::string& option, const char* variable) {
    const char* value = std::getenv(variable);
    // getenv returns null for a variable that is not set, and a std::string must not be assigned
    // from null.
    if (option.empty() && value != nullptr) option = value;
  };
  fill(options.plugin, "GROUPER_PLUGIN");
  fill(options.data, "GROUPER_DATA");
}

}  // namespace

// Describes every command to the parser, binding each option to a field of a local struct, then
// parses, fills gaps from the environment and runs the one command that was named. The parser
// writes through references to these locals, so each must be declared in this scope and still
// exist when ParseCommandLine runs.
int main(int argc, char** argv) {
  // Has to come before the first input or output. From here on the C++ streams buffer separately
  // from C stdio, so mixing the two on one stream could put output out of order.
  std::ios::sync_with_stdio(false);
  CLI::App app(
      "Groups hospital activity records into Healthcare Resource Groups with the "
      "grouping plug-in.",
      "grouper");
  // Used twice, to set up the parser and again when the command line is parsed, so it has to
  // outlive both calls.
  const grouper::cli::ToolText text{
      std::string("grouper ") + GROUPER_VERSION,
      "group hospital activity records into Healthcare Resource Groups",
      kFooter,
      {{"MODE", "APC ACC PCC NCC EM NAC NRD"}}};
  grouper::cli::SetUpTool(app, text);

  // One HostOptions serves all the commands: the plug-in, the data folder and the leave to use
  // damaged data mean the same whichever of them runs.
  HostOptions options;
  GroupOptions group;
  std::string schemaOutput;
  app.add_option("--plugin", options.plugin,
                 "The plug-in library (default: $GROUPER_PLUGIN, else the one beside the "
                 "executable or installed with it)")
      ->option_text("PATH");
  AddDataOption(app, options);
  app.add_flag("--allow-damaged", options.allowDamaged,
               "Use reference data that its load report calls damaged (rows cut short or "
               "unreadable, a digest that differs from the manifest's) instead of refusing it");

  CLI::App* info = app.add_subcommand("info",
                                      "Show the plug-in's name, description, protocol "
                                      "format and versions");
  CLI::App* check = app.add_subcommand(
      "check", "Load the reference data and say whether it loaded and every mode initialised");
  AddDataOption(*check, options);
  CLI::App* schema = app.add_subcommand("schema",
                                        "Write the schema document: the modes and "
                                        "the fields each reads and writes");
  AddDataOption(*schema, options);
  schema->add_option("-o,--output", schemaOutput, "Write to this file instead of standard output")
      ->option_text("FILE");

  CLI::App* groupCommand = app.add_subcommand(
      "group",
      "Group a file of records: JSON Lines (one request per line) or CSV (one row per\n"
      "episode; consecutive rows with the same SpellId form one spell; a list field is read\n"
      "from numbered columns such as Diagnosis_1, Diagnosis_2 or from one column of\n"
      ";-separated codes). The output has one record per input record, in input order.");
  AddDataOption(*groupCommand, options);
  // The parser cannot make this required, since JSON Lines requests may name their own mode.
  // RequiredMode is the check that refuses an empty name where a mode is needed.
  groupCommand
      ->add_option("--mode", group.mode,
                   "Grouping mode (APC, NAC, EM, ACC, NCC, PCC, NRD, in any case); "
                   "needed for CSV, and for JSON Lines it replaces each request's "
                   "\"Group\"")
      ->option_text("MODE");
  AddThreadsOption(*groupCommand, group.threads);
  AddFormatOption(*groupCommand, group.inputFormat);
  // The two words must stay the same as kJsonLines and kCsv. IsMember compares case as well, so
  // "CSV" is refused.
  groupCommand
      ->add_option("--output-format", group.outputFormat,
                   "Output format (default: from the output file name, else the input's)")
      ->option_text("jsonl|csv")
      ->check(CLI::IsMember({"jsonl", "csv"}));
  groupCommand->add_option("INPUT", group.input, "Input file (default or -: standard input)");
  groupCommand
      ->add_option("-o,--output", group.output, "Output file (default or -: standard output)")
      ->option_text("OUTPUT");
  groupCommand->add_flag("-q,--quiet", group.quiet, "No progress line and no summary on stderr");
  AddDelimiterOption(*groupCommand, group.delimiter, "input and output");
  // The comma splits one argument into several columns: "--keep Ward,Site in.csv" keeps Ward and
  // Site and leaves in.csv as INPUT.
  groupCommand
      ->add_option("--keep", group.keep,
                   "Columns of the CSV input to carry into each output row after Id, "
                   "separated by commas")
      ->option_text("COLUMNS")
      ->delimiter(',')
      ->allow_extra_args(false);  // the word after the columns is the input, not a column
#ifdef GROUPER_HAVE_SERVE
  // Declared under the same macro as the dispatch to Serve further down, so the two conditions
  // have to change together.
  grouper::host::ServeOptions serve;
  CLI::App* serveCommand = grouper::host::AddServeCommand(app, serve);
  AddDataOption(*serveCommand, options);
#endif
  groupCommand->add_flag("--trace", group.trace,
                         "Ask for each record's grouping trace: a \"Trace\" array on every part "
                         "of a JSON Lines answer, the Trace columns of compact JSON in CSV");
  groupCommand
      ->add_option("--summary", group.summaryFile,
                   "Write the whole summary to FILE: HRG and error tables as CSV, or every count "
                   "as JSON when FILE ends in .json")
      ->option_text("FILE");
  groupCommand
      ->add_option("--report", group.reportFile,
                   "Write the summary as one self-contained HTML page of charts to FILE")
      ->option_text("FILE.html");
  groupCommand->add_flag("--resume", group.resume,
                         "Continue a stopped run from its partial output (beside OUTPUT), "
                         "skipping the records it holds");

  grouper::host::ExplainOptions explain;
  CLI::App* explainCommand = app.add_subcommand(
      "explain",
      "Group one record of a JSON Lines or CSV input with its trace and print why it got its\n"
      "HRG: every step, the trigger entries looked up, the rules and conditions evaluated,\n"
      "the items written and the errors added. A JSON Lines line that is already an answer\n"
      "with a trace is printed as it stands.");
  AddDataOption(*explainCommand, options);
  explainCommand->add_option("INPUT", explain.input,
                             "JSON Lines of requests or traced answers, or CSV (default or -: "
                             "standard input)");
  // The option is kept in a variable because --id names it below as the one it excludes.
  CLI::Option* line =
      explainCommand
          ->add_option("--line", explain.line,
                       "The line of the record to explain, counting the header of CSV "
                       "(default: the first record); in CSV, any line of its spell")
          ->option_text("N")
          ->check(grouper::cli::WholeNumber(1));
  // Giving both --id and --line is a parse error, so ExplainRecord is not reached with both set
  // from the command line.
  explainCommand
      ->add_option("--id", explain.id,
                   "Explain instead the first record whose spell or one of whose episodes has "
                   "this Id")
      ->option_text("ID")
      ->excludes(line);
  explainCommand
      ->add_option("--mode", explain.mode,
                   "Grouping mode: needed for CSV; for JSON Lines it replaces the request's "
                   "\"Group\"")
      ->option_text("MODE");
  AddFormatOption(*explainCommand, explain.inputFormat);
  AddDelimiterOption(*explainCommand, explain.delimiter, "input");

  grouper::host::CompareOptions compare;
  CLI::App* compareCommand = grouper::host::AddCompareCommand(app, compare);
#ifndef GROUPER_HAVE_SERVE
  // A command this build lacks gets one sentence rather than a parse failure.
  if (grouper::cli::CommandWord(app, argc, argv) == "serve") {
    // This has to be answered before parsing, because in this build the parser has no subcommand
    // of that name and would reject the word itself.
    std::cerr << "grouper: the Windows build of grouper has no serve command (the grouping "
                 "service runs on Linux)\n";
    return grouper::host::kExitFailure;
  }
#endif

  // A status means that the run ends here with it, without loading a plug-in. An empty optional
  // means that the options are filled in and a command can run.
  if (std::optional<int> status =
          grouper::cli::ParseCommandLine(app, text, argc, argv, grouper::host::kExitFailure)) {
    return *status;
  }
  // Runs after parsing, when an empty option shows that the command line did not set it.
  TakeDefaultsFromEnvironment(options);
  try {
    // parsed() is true for a subcommand that the command line named, so the chain picks the
    // command to run.
    if (info->parsed()) return grouper::host::ShowInfo(options);
    if (check->parsed()) return grouper::host::CheckData(options);
    if (schema->parsed()) return grouper::host::WriteSchema(options, schemaOutput);
#ifdef GROUPER_HAVE_SERVE
    if (serveCommand->parsed()) return grouper::host::Serve(options, serve);
#endif
    if (explainCommand->parsed()) return grouper::host::ExplainRecord(options, explain);
    if (compareCommand->parsed()) return grouper::host::CompareReleases(options, compare);
    // group has no test of its own: whatever passes the tests above ends up here. A new subcommand
    // needs its test before this line, or it would run as group.
    return grouper::host::GroupFile(options, group);
  } catch (const grouper::host::HostFailure& failure) {
    // These messages are already worded for the user, such as "the input file a.csv does not
    // exist", and are printed as they are. Other exceptions get "the command failed" in front, as
    // their text may not say so.
    std::cerr << "grouper: " << failure.what() << "\n";
  } catch (const std::exception& failure) {
    std::cerr << "grouper: the command failed: " << failure.what() << "\n";
  }
  // Reached only from the two handlers, so a command that throws ends with the same status that is
  // handed to ParseCommandLine for its failures.
  return grouper::host::kExitFailure;
}
