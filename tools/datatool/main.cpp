// grouper-data: enciphers plain reference data for the plug-in, deciphers it again for
// inspection, and checks that a folder of enciphered data loads.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "CommandLine.h"
#include "DataCheck.h"
#include "DataFileCipher.h"
#include "refdata/DataKey.h"
#include "refdata/ReferenceData.h"
#include "refdata/ReferenceFiles.h"

namespace {

// Exit statuses: done; the data could not be converted or did not check; the command line
// could not be used.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr char kFooter[] =
    "The six files are ValidationLists.csv, Lists.csv, RuleDefs.csv, TriggerAndRulesToHrg.csv,\n"
    "Combination.csv and Code.csv, each enciphered into its .csv.enc file. The data key is the\n"
    "one the tool was built with. Folders may end with a separator or not.\n"
    "Exit status: 0 when the command did what it says, 1 when the data could not be converted\n"
    "or did not check, 2 when the command line could not be used.";

// CLI11 keeps references to these strings and fills them while parsing, so a Folders must stay
// alive, and at the same address, until the command line has been parsed.
struct Folders {
  std::string from;
  std::string to;
};

// The names have no leading dashes, which makes both options positional: the order of the two
// calls is the order of the arguments, the folder read before the folder written.
void AddFolders(CLI::App& command, Folders& folders, const char* from, const char* to) {
  command.add_option(from, folders.from, "The folder to read")->required();
  command.add_option(to, folders.to, "The folder to write, made when it does not exist")
      ->required();
}

// Plain files in another encoding than UTF-8 (Windows-1252, say) encipher as they stand,
// but every load calls such rows damaged: said now, where the plain file can be mended.
void WarnOfNonText(const std::string& encipheredFolder) {
  // Loads the files just written rather than the plain ones, so the rows counted are those that a
  // load of the enciphered data counts.
  grouper::ReferenceData data;
  data.Load(grouper::datatool::WithTrailingSeparator(encipheredFolder));
  // The report's files are matched to kReferenceFiles by position alone, so both must keep the
  // same order or a warning names the wrong file.
  for (std::size_t index = 0; index < grouper::kReferenceFiles.size(); ++index) {
    const grouper::FileReport& file = data.report().files[index];
    if (file.nonTextRows == 0) continue;
    // One bad row 12 reads "row 12 holds"; three of which row 12 is the first read "row 12 and
    // others hold".
    std::cerr << "grouper-data: warning: " << grouper::kReferenceFiles[index].plainName << " row "
              << file.firstNonTextRow << (file.nonTextRows == 1 ? " holds" : " and others hold")
              << " bytes that are neither ASCII nor UTF-8 text; the load will call the "
                 "data damaged until the file is converted to UTF-8\n";
  }
}

// Both directions report alike. A warning about non-text rows leaves the status at success, since
// the conversion itself was done.
int Convert(bool encipher, const Folders& folders) {
  std::string error;
  const bool done =
      encipher
          ? grouper::datatool::EncipherFolder(folders.from, folders.to, grouper::kDataKey, error)
          : grouper::datatool::DecipherFolder(folders.from, folders.to, grouper::kDataKey, error);
  if (done) {
    // Only enciphering leaves a folder that the load can read; deciphering writes plain files, so
    // there is nothing to load afterwards.
    if (encipher) WarnOfNonText(folders.to);
    return kExitSuccess;
  }
  std::cerr << "grouper-data: " << error << ".\n";
  return kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Enciphers, deciphers and checks the reference data of the grouping plug-in.",
               "grouper-data");
  const grouper::cli::ToolText text{std::string("grouper-data ") + GROUPER_VERSION,
                                    "encipher, decipher and check grouper reference data",
                                    kFooter,
                                    {}};
  grouper::cli::SetUpTool(app, text);

  // Declared before the subcommands that bind to them and read again after parsing, so these three
  // must live in main itself.
  Folders encipherFolders;
  Folders decipherFolders;
  std::string checkFolder;
  CLI::App* encipher = app.add_subcommand(
      "encipher", "Encipher the six plain files of PLAIN_DIR into their .csv.enc files in OUT_DIR");
  AddFolders(*encipher, encipherFolders, "PLAIN_DIR", "OUT_DIR");
  CLI::App* decipher = app.add_subcommand(
      "decipher", "Decipher the six .csv.enc files of ENC_DIR into plain files in OUT_DIR");
  AddFolders(*decipher, decipherFolders, "ENC_DIR", "OUT_DIR");
  CLI::App* check = app.add_subcommand(
      "check",
      "Check that the enciphered files of DIR read and load, and that every grouping mode "
      "initialises");
  check->add_option("DIR", checkFolder, "The folder of enciphered files")->required();

  // A status here ends the run before any command starts; an empty optional means that parsing
  // leaves a command to carry out.
  if (std::optional<int> status =
          grouper::cli::ParseCommandLine(app, text, argc, argv, kExitUsage)) {
    return *status;
  }
  // Exceptions derived from std::exception that a command throws become a message and status 1
  // instead of ending the process abnormally.
  try {
    if (encipher->parsed()) return Convert(true, encipherFolders);
    if (decipher->parsed()) return Convert(false, decipherFolders);
    // Reached whenever neither of the other two was parsed, so a further subcommand needs its own
    // test above this line.
    return grouper::datatool::CheckFolder(grouper::datatool::WithTrailingSeparator(checkFolder),
                                          std::cout)
               ? kExitSuccess
               : kExitFailure;
  } catch (const std::exception& failure) {
    std::cerr << "grouper-data: " << failure.what() << "\n";
    return kExitFailure;
  }
}
