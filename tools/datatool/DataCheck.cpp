#include "DataCheck.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "plugin/Processor.h"
#include "refdata/DataKey.h"
#include "refdata/EncryptedCsvReader.h"
#include "refdata/ReferenceData.h"
#include "refdata/ReferenceFiles.h"

namespace grouper::datatool {
namespace {

bool IsSeparator(char c) {
  return c == '/' || c == static_cast<char>(std::filesystem::path::preferred_separator);
}

// The zero fill after the last line feed of a file enciphered by this tool reads as one
// short row of NUL bytes: the normal end of a file, not a defect.
bool IsZeroFill(std::span<const std::string_view> fields) {
  return fields.size() == 1 &&
         std::all_of(fields[0].begin(), fields[0].end(), [](char c) { return c == '\0'; });
}

// Reads one file the way the loader does and says where and why its reading ends.
bool CheckFile(const std::string& folder, const ReferenceFile& file, std::ostream& out) {
  const std::string path = folder + std::string(file.name);
  out << "  " << file.name << ": ";
  std::error_code failure;
  const auto bytes = std::filesystem::file_size(path, failure);
  EncryptedCsvReader reader;
  if (failure || !reader.Open(path, kDataKey, file.format)) {
    out << "cannot be opened\n";
    return false;
  }
  std::size_t rows = 0;
  std::size_t fields = 0;
  while ((fields = reader.NextRow()) != 0 && file.Accepts(fields)) ++rows;
  const bool cleanEnd = fields == 0 || (IsZeroFill(reader.Fields()) && reader.NextRow() == 0);
  out << rows << (rows == 1 ? " row" : " rows");
  bool good = true;
  if (reader.readFailed()) {
    out << "; reading the file failed";
    good = false;
  } else if (!cleanEnd) {
    out << "; reading stops at row " << rows + 1
        << (file.format.skipHeader ? " after the header" : "") << ", which has " << fields
        << (fields == 1 ? " field" : " fields") << " where " << file.fields
        << (file.moreFieldsAllowed ? " or more" : "")
        << " are expected, and the rest of the file is not read";
    if (rows == 0) out << " (is the file enciphered with another key?)";
    good = false;
  }
  if (bytes % Blowfish::kBlockSize != 0) {
    out << "; its " << bytes << " bytes are not a whole number of 8-byte blocks";
    good = false;
  }
  out << "\n";
  return good;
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
  if (folder.empty() || !IsSeparator(folder.back())) {
    folder.push_back(static_cast<char>(std::filesystem::path::preferred_separator));
  }
  return folder;
}

bool CheckFolder(const std::string& folder, std::ostream& out) {
  bool good = true;
  out << "files:\n";
  for (const ReferenceFile& file : kReferenceFiles) good = CheckFile(folder, file, out) && good;

  auto data = std::make_unique<ReferenceData>();
  if (data->Load(folder)) {
    WriteTableSizes(*data, out);
  } else {
    out << "loading: " << data->lastFailure() << "\n";
    good = false;
  }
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
