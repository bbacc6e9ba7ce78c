// grouper-synthdata: writes a synthetic reference data set at the scale of a national
// release as the six plain CSV files, ready for "grouper-data encipher"; or writes requests
// of one mode, one JSON line each, drawn from the codes of a folder of plain data files
// (the soak run's input).
#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "ApcRequests.h"
#include "DataFileCipher.h"
#include "ModeRequests.h"
#include "SyntheticData.h"

namespace {

constexpr const char* kUsage =
    "usage: grouper-synthdata OUT_DIR\n"
    "       grouper-synthdata --requests MODE COUNT PLAIN_DIR\n"
    "       grouper-synthdata --apc-requests COUNT PLAIN_DIR   (the same as --requests APC)\n"
    "Writes the six plain reference data files of a synthetic national-scale data set, on\n"
    "which every mode initialises, or COUNT requests of MODE (APC, ACC, PCC, NCC, EM, NAC or\n"
    "NRD), one JSON line each on standard output, drawn from the codes of the plain data\n"
    "files in PLAIN_DIR (such as data/sample).\n";

// Generates the set at the default scale and writes it in file name order, since the map is sorted
// by name. The first failed write ends the run with 1; files written before it stay in the folder.
int WriteReferenceData(const std::filesystem::path& folder) {
  // An existing folder is no error here; a folder that cannot be created throws, which main turns
  // into exit status 1.
  std::filesystem::create_directories(folder);
  std::size_t total = 0;
  for (const auto& [name, text] : grouper::synthdata::GenerateReferenceData()) {
    std::string error;
    if (!grouper::datatool::WriteWholeFile((folder / name).string(), text, error)) {
      std::cerr << "grouper-synthdata: " << error << ".\n";
      return 1;
    }
    std::cout << name << ": " << text.size() << " bytes\n";
    total += text.size();
  }
  std::cout << "total: " << total << " bytes\n";
  return 0;
}

// Returns 2 for a bad mode or count, 1 when reading or writing fails, and 0 otherwise. Both
// arguments are checked before any file is read.
int WriteRequests(const std::string& mode, const std::string& countText,
                  const std::filesystem::path& folder) {
  const std::vector<std::string>& others = grouper::synthdata::ModeRequestGenerator::Modes();
  // APC is tested on its own because it has its own generator, apart from the one that serves the
  // modes in this list.
  if (mode != "APC" && std::find(others.begin(), others.end(), mode) == others.end()) {
    std::cerr << "grouper-synthdata: there is no mode \"" << mode
              << "\" (APC, ACC, PCC, NCC, EM, NAC, NRD).\n";
    return 2;
  }
  unsigned long long count = 0;
  const char* end = countText.data() + countText.size();
  const auto [stop, failure] = std::from_chars(countText.data(), end, count);
  // The whole text must be digits: "12x" stops at the x, short of the end, while "-5" and a value
  // too large for the type set the error code. "0" passes and writes no requests.
  if (failure != std::errc() || stop != end || countText.empty()) {
    std::cerr << "grouper-synthdata: the request count is not a number.\n";
    return 2;
  }
  std::map<std::string, std::string> files;
  for (const char* name :
       {"ValidationLists.csv", "Lists.csv", "TriggerAndRulesToHrg.csv", "Combination.csv"}) {
    std::string error;
    // files[name] creates the entry under the plain file name, without the folder, and the read
    // fills it in place.
    if (!grouper::datatool::ReadWholeFile((folder / name).string(), files[name], error)) {
      std::cerr << "grouper-synthdata: " << error << ".\n";
      return 1;
    }
  }
  if (mode == "APC") {
    grouper::synthdata::ApcRequestGenerator make(files);
    for (unsigned long long written = 0; written < count; ++written) {
      std::cout << make.TypicalRequest() << '\n';
    }
  } else {
    grouper::synthdata::ModeRequestGenerator make(files, mode);
    for (unsigned long long written = 0; written < count; ++written) {
      std::cout << make.Request() << '\n';
    }
  }
  // Flushing before the test brings out errors still held back by buffering, such as a full disk,
  // so that they reach the exit status.
  std::cout.flush();
  return std::cout ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  const bool apc = first == "--apc-requests";
  const bool requests = first == "--requests";
  // The counts include the program name: "--requests EM 10 DIR" makes 5, "--apc-requests 10 DIR"
  // makes 4 and a lone OUT_DIR makes 2. The argv indexes used below rely on this check.
  const int expected = requests ? 5 : apc ? 4 : 2;
  // A lone "--help" also makes 2, so without its own test it would be taken as the output folder.
  if (argc != expected || first == "--help" || first == "-h") {
    std::cout << kUsage;
    return first == "--help" || first == "-h" ? 0 : 2;
  }
  try {
    if (requests) return WriteRequests(argv[2], argv[3], argv[4]);
    return apc ? WriteRequests("APC", argv[2], argv[3]) : WriteReferenceData(argv[1]);
  } catch (const std::exception& failure) {
    std::cerr << "grouper-synthdata: " << failure.what() << "\n";
    return 1;
  }
}
