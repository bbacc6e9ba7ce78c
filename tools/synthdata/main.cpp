// grouper-synthdata: writes a synthetic reference data set at the scale of a national
// release as the six plain CSV files, ready for "grouper-data encipher"; or writes
// admitted care requests, one JSON line each, drawn from the codes of a folder of plain
// data files (the soak run's input).
#include <charconv>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "ApcRequests.h"
#include "DataFileCipher.h"
#include "SyntheticData.h"

namespace {

constexpr const char* kUsage =
    "usage: grouper-synthdata OUT_DIR\n"
    "       grouper-synthdata --apc-requests COUNT PLAIN_DIR\n"
    "Writes the six plain reference data files of a synthetic national-scale data set, or\n"
    "COUNT admitted care (APC) requests, one JSON line each on standard output, drawn from\n"
    "the codes of the plain data files in PLAIN_DIR (such as data/sample).\n";

// Stops at the first file that can't be written and returns 1, so files written earlier in the
// loop stay in the folder. The map is ordered by name, which fixes the order of writing and of the
// printed sizes.
int WriteReferenceData(const std::filesystem::path& folder) {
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

// Returns 2 for a bad count, before any file is read, and 1 for a read or output failure. Messages
// go to standard error because standard output carries the JSON lines.
int WriteApcRequests(const std::string& countText, const std::filesystem::path& folder) {
  unsigned long long count = 0;
  const char* end = countText.data() + countText.size();
  const auto [stop, failure] = std::from_chars(countText.data(), end, count);
  // from_chars stops at the first character that isn't a digit, so "12x" parses as 12 but leaves
  // stop short of end and is refused. A leading sign or space, or a number too large for the type,
  // sets failure.
  if (failure != std::errc() || stop != end || countText.empty()) {
    std::cerr << "grouper-synthdata: the request count is not a number.\n";
    return 2;
  }
  std::map<std::string, std::string> files;
  for (const char* name :
       {"ValidationLists.csv", "Lists.csv", "TriggerAndRulesToHrg.csv", "Combination.csv"}) {
    std::string error;
    // files[name] creates the entry that the read then fills in place.
    if (!grouper::datatool::ReadWholeFile((folder / name).string(), files[name], error)) {
      std::cerr << "grouper-synthdata: " << error << ".\n";
      return 1;
    }
  }
  grouper::synthdata::ApcRequestGenerator make(files);
  for (unsigned long long written = 0; written < count; ++written) {
    std::cout << make.TypicalRequest() << '\n';
  }
  std::cout.flush();
  // Buffered output may fail only when flushed, so the stream is tested after the flush; a full
  // disk then gives 1.
  return std::cout ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  const bool requests = first == "--apc-requests";
  // argc counts the program name: request mode needs exactly 4, the other mode 2. Past this check,
  // the argv entries used below exist.
  if ((requests ? argc != 4 : argc != 2) || first == "--help" || first == "-h") {
    std::cout << kUsage;
    return argc == 2 ? 0 : 2;
  }
  // Also catches what create_directories throws when the folder can't be made.
  try {
    return requests ? WriteApcRequests(argv[2], argv[3]) : WriteReferenceData(argv[1]);
  } catch (const std::exception& failure) {
    std::cerr << "grouper-synthdata: " << failure.what() << "\n";
    return 1;
  }
}
