/*
 * Examines a reference data folder in two passes and writes the findings as text. The first pass
 * loads the tables directly and prints what the load report says of each file, the table sizes and
 * the defects. The second hands the same folder to a Processor to see whether its modes
 * initialise. Either pass can turn the result false, and neither stops the other.
 */
#include "DataCheck.h"

#include <filesystem>
#include <memory>

#include "plugin/Processor.h"
#include "refdata/LoadReport.h"
#include "refdata/ReferenceData.h"
#include "refdata/ReferenceFiles.h"

namespace grouper::datatool {
namespace {

bool IsSeparator(char c) {
  return c == '/' || c == static_cast<char>(std::filesystem::path::preferred_separator);
}

// Each file as the load found it: its bytes, the rows its table took, and where and why
// its reading ended when that was before the end of its data.
void WriteFiles(const LoadReport& report, std::ostream& out) {
  out << "files:\n";
  // One index serves both arrays, so report.files must keep the order of kReferenceFiles.
  for (std::size_t index = 0; index < kReferenceFiles.size(); ++index) {
    const ReferenceFile& file = kReferenceFiles[index];
    out << "  " << file.name << ": " << DescribeFile(file, report.files[index]) << "\n";
  }
}

template <typename Table>
std::size_t InnerSize(const Table& table) {
  std::size_t size = 0;
  for (const auto& entry : table) size += entry.second.size();
  return size;
}

void WriteTableSizes(const ReferenceData& data, std::ostream& out) {
  std::size_t tables = 0;
  std::size_t values = 0;
  // Triggers nest one level deeper than the other tables: groupings hold tables, and tables hold
  // values. Two groupings of 3 and 4 tables count as 7 tables.
  for (const auto& grouping : data.triggers()) {
    tables += grouping.second.size();
    values += InnerSize(grouping.second);
  }
  out << "tables:\n"
      << "  validation lists: " << data.validationLists().size() << " lists, "
      << InnerSize(data.validationLists()) << " codes\n"
      << "  lists: " << data.lists().size() << " lists, " << InnerSize(data.lists()) << " codes\n"
      << "  rules: " << data.rules().size() << " rules, " << InnerSize(data.rules())
      << " conditions\n"
      << "  trigger tables: " << data.triggers().size() << " groupings, " << tables << " tables, "
      << values << " trigger values\n"
      << "  combinations: " << data.combinations().size() << " key codes, "
      << InnerSize(data.combinations()) << " candidates\n"
      << "  code texts: " << data.codeTexts().size() << "\n";
}

}  // namespace

std::string WithTrailingSeparator(std::string folder) {
  // empty() is tested first because back() on an empty string is undefined.
  if (folder.empty() || !IsSeparator(folder.back())) {
    folder.push_back(static_cast<char>(std::filesystem::path::preferred_separator));
  }
  return folder;
}

bool CheckFolder(const std::string& folder, std::ostream& out) {
  bool good = true;
  auto data = std::make_unique<ReferenceData>();
  const bool loaded = data->Load(folder);
  // Written even after a failed load, whereas the table sizes need a load that succeeded.
  WriteFiles(data->report(), out);
  if (loaded) WriteTableSizes(*data, out);
  // Defects are judged apart from `loaded`: a folder that loads can still fail the check.
  for (const std::string& defect : data->report().Defects()) {
    out << "damaged: " << defect << "\n";
    good = false;
  }
  if (!loaded) {
    out << "loading: " << data->lastFailure() << "\n";
    good = false;
  }
  // Frees the first load's tables before the processor prepares; nothing may use `data` after
  // this.
  data.reset();

  auto processor = std::make_unique<Processor>();
  if (processor->Prepare(folder.c_str())) {
    out << "modes: every mode initialises\n";
  } else {
    out << "modes: " << processor->lastPrepareError() << "\n";
    good = false;
  }
  return good;
}

}  // namespace grouper::datatool
