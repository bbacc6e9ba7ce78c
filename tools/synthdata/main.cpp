// grouper-synthdata: writes a synthetic reference data set at the scale of a national
// release as the six plain CSV files, ready for "grouper-data encipher".
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "DataFileCipher.h"
#include "SyntheticData.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
    std::cout
        << "usage: grouper-synthdata OUT_DIR\n"
           "Writes the six plain reference data files of a synthetic national-scale data set.\n";
    return argc == 2 ? 0 : 2;
  }
  try {
    const std::filesystem::path folder(argv[1]);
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
  } catch (const std::exception& failure) {
    std::cerr << "grouper-synthdata: " << failure.what() << "\n";
    return 1;
  }
}
