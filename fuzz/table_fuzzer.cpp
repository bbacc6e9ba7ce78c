// Feeds arbitrary bytes to the plug-in's table export, with every mode prepared on the
// sample data. The input is parts separated by the byte 0x1E: the first part's first byte
// chooses the thread count (modulo 9) and its other bytes the spells' lengths (each modulo
// 4, plus one; the last spell takes what is left), the second part is the plan, and the
// others are the columns, whose NULs the rows count from the first column. Whatever the
// input, the export must answer without crashing: an error, or every output column with a
// byte and a code per row, each code naming one of the column's distinct cells.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzMain.h"
#include "plugin/PluginExports.h"

namespace {

bool PrepareOnce() {
  static const bool prepared = CS_Prepare(GROUPER_FUZZ_DATA_DIR "/");
  return prepared;
}

std::vector<std::string_view> Parts(std::string_view input) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t at = input.find('\x1e', from);
    parts.push_back(input.substr(from, at == std::string_view::npos ? at : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

// Spells of one to four rows as the header's bytes say, covering `rows`.
std::vector<int32_t> SpellStarts(std::string_view header, uint32_t rows) {
  std::vector<int32_t> starts{0};
  uint32_t at = 0;
  for (std::size_t i = 1; at < rows; ++i) {
    const uint32_t length =
        i < header.size() ? static_cast<uint32_t>(static_cast<unsigned char>(header[i]) % 4) + 1
                          : rows - at;
    at = std::min(rows, at + length);
    starts.push_back(static_cast<int32_t>(at));
  }
  return starts;
}

void CheckColumns(void* table, uint32_t rows) {
  const uint32_t columns = CS_TableColumns(table);
  for (uint32_t column = 0; column < columns; ++column) {
    const char* texts = nullptr;
    uint64_t length = 0;
    const char* present = nullptr;
    const int32_t* codes = nullptr;
    if (!CS_TableColumn(table, column, &texts, &length, &present, &codes)) std::abort();
    int64_t distinct = 0;
    for (uint64_t i = 0; i < length; ++i) distinct += texts[i] == '\0' ? 1 : 0;
    if (length > 0 && texts[length - 1] != '\0') std::abort();
    for (uint32_t row = 0; row < rows; ++row) {
      if (codes[row] < -1 || codes[row] >= distinct) std::abort();
      if (present[row] != 0 && present[row] != 1) std::abort();
    }
  }
  const char* unused = nullptr;
  uint64_t length = 0;
  const int32_t* codes = nullptr;
  if (CS_TableColumn(table, columns, &unused, &length, &unused, &codes)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!PrepareOnce()) std::abort();  // the sample data must load: a fuzz run without it is void
  const std::vector<std::string_view> parts =
      Parts(std::string_view(reinterpret_cast<const char*>(data), size));
  if (parts.size() < 2 || parts[0].empty()) return 0;
  const int32_t threads = static_cast<unsigned char>(parts[0][0]) % 9;
  std::vector<const char*> columns;
  std::vector<uint32_t> lengths;
  for (std::size_t i = 2; i < parts.size(); ++i) {
    columns.push_back(parts[i].data());
    lengths.push_back(static_cast<uint32_t>(parts[i].size()));
  }
  uint32_t rows = 0;
  if (!columns.empty()) {
    for (const char c : parts[2]) rows += c == '\0' ? 1 : 0;
  }
  const std::vector<int32_t> starts = SpellStarts(parts[0], rows);
  void* table =
      CS_ProcessTable(parts[1].data(), static_cast<uint32_t>(parts[1].size()), columns.data(),
                      lengths.data(), static_cast<uint32_t>(columns.size()), rows, starts.data(),
                      static_cast<uint32_t>(starts.size() - 1), threads);
  if (table == nullptr) std::abort();  // memory does not run out on inputs this small
  const std::string_view error = CS_TableError(table);
  if (error.empty()) CheckColumns(table, rows);
  CS_FreeTable(table);
  return 0;
}
