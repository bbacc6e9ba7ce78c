// grouper-data: enciphers plain reference data for the plug-in, deciphers it again for
// inspection, and checks that a folder of enciphered data loads.
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "DataCheck.h"
#include "DataFileCipher.h"
#include "refdata/DataKey.h"

namespace {

constexpr std::string_view kUsage =
    "usage: grouper-data COMMAND ARGUMENTS\n"
    "\n"
    "commands:\n"
    "  encipher PLAIN_DIR OUT_DIR  encipher the six plain files of PLAIN_DIR "
    "(ValidationLists.csv,\n"
    "                              Lists.csv, RuleDefs.csv, TriggerAndRulesToHrg.csv, "
    "Combination.csv,\n"
    "                              Code.csv) into their .csv.enc files in OUT_DIR\n"
    "  decipher ENC_DIR OUT_DIR    decipher the six .csv.enc files of ENC_DIR into plain files in "
    "OUT_DIR\n"
    "  check DIR                   check that the enciphered files of DIR read and load, and that\n"
    "                              every grouping mode initialises\n"
    "  --help                      show this text\n"
    "\n"
    "The data key is the one the tool was built with. Folders may end with a separator or not.\n";

int UsageError(const std::string& message) {
  std::cerr << "grouper-data: " << message << "\n" << kUsage;
  return 2;
}

bool AsksForHelp(const std::string& arg) { return arg == "--help" || arg == "-h" || arg == "help"; }

int Run(const std::vector<std::string>& args) {
  if (args.empty()) return UsageError("no command was given.");
  const std::string& command = args[0];
  // "grouper-data check --help" asks for help, it does not name a folder called --help.
  if (AsksForHelp(command) || (args.size() > 1 && (args[1] == "--help" || args[1] == "-h"))) {
    std::cout << kUsage;
    return 0;
  }
  const std::size_t wanted = command == "check" ? 2 : 3;
  if (command != "encipher" && command != "decipher" && command != "check") {
    return UsageError("unknown command \"" + command + "\".");
  }
  if (args.size() != wanted) {
    return UsageError("\"" + command + "\" takes " + std::to_string(wanted - 1) +
                      (wanted == 2 ? " folder" : " folders") + ", not " +
                      std::to_string(args.size() - 1) + ".");
  }
  if (command == "check") {
    return grouper::datatool::CheckFolder(grouper::datatool::WithTrailingSeparator(args[1]),
                                          std::cout)
               ? 0
               : 1;
  }
  std::string error;
  const bool done =
      command == "encipher"
          ? grouper::datatool::EncipherFolder(args[1], args[2], grouper::kDataKey, error)
          : grouper::datatool::DecipherFolder(args[1], args[2], grouper::kDataKey, error);
  if (!done) {
    std::cerr << "grouper-data: " << error << ".\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& failure) {
    std::cerr << "grouper-data: " << failure.what() << "\n";
    return 1;
  }
}
