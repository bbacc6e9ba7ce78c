// The C boundary of grouping a table held as columns: the table is grouped into a result
// that the library keeps until the host frees it, and the host reads its columns in place.
#include <cstdint>
#include <new>

#include "plugin/PluginExports.h"
#include "plugin/Processor.h"
#include "plugin/TableProcess.h"
#include "plugin/TheProcessor.h"

extern "C" {

// Null comes back only when an exception was caught, since none may cross the C boundary. A
// refused table still gives a result, without columns and with its error set, so the host must
// read the error and free the result in that case too.
void* GROUPER_CALL CS_ProcessTable(const char* plan, uint32_t planLength,
                                   const char* const* columns, const uint32_t* lengths,
                                   uint32_t columnCount, uint32_t rows, const int32_t* spellStarts,
                                   uint32_t spells, int32_t threads) {
  try {
    grouper::TableInput input;
    input.plan = plan != nullptr ? std::string_view(plan, planLength) : std::string_view();
    input.columns = columns;
    input.lengths = lengths;
    input.columnCount = columnCount;
    input.rows = rows;
    input.spellStarts = spellStarts;
    input.spells = spells;
    auto* result = new grouper::TableResult();
    try {
      const grouper::Processor* processor = grouper::TheProcessor();
      // Without a processor the table takes the same path with a null state, so its plan and
      // spells are still checked.
      if (processor == nullptr) {
        grouper::ProcessTable(nullptr, input, threads, *result);
      } else {
        processor->ProcessTable(input, threads, *result);
      }
    } catch (...) {
      delete result;
      return nullptr;
    }
    return result;
  } catch (...) {
    return nullptr;
  }
}

// The text belongs to the result and lasts until CS_FreeTable; it is empty when there was no
// error.
const char* GROUPER_CALL CS_TableError(void* table) {
  if (table == nullptr) return "the table could not be grouped (memory ran out)";
  return static_cast<grouper::TableResult*>(table)->error.c_str();
}

uint32_t GROUPER_CALL CS_TableColumns(void* table) {
  if (table == nullptr) return 0;
  return static_cast<uint32_t>(static_cast<grouper::TableResult*>(table)->columns.size());
}

// Lends pointers into the result, valid until it is freed; on false the outputs are left
// untouched. Texts holds each distinct text once, and codes gives each row's place among them:
// rows HD, PD, HD, absent give HD, NUL, PD, NUL with length 6 and codes 0, 1, 0, -1.
bool GROUPER_CALL CS_TableColumn(void* table, uint32_t column, const char** texts, uint64_t* length,
                                 const char** present, const int32_t** codes) {
  if (table == nullptr || texts == nullptr || length == nullptr || present == nullptr ||
      codes == nullptr) {
    return false;
  }
  const auto& columns = static_cast<grouper::TableResult*>(table)->columns;
  if (column >= columns.size()) return false;
  *texts = columns[column].texts.data();
  *length = columns[column].texts.size();
  *present = columns[column].present.data();
  *codes = columns[column].codes.data();
  return true;
}

void GROUPER_CALL CS_FreeTable(void* table) { delete static_cast<grouper::TableResult*>(table); }

}  // extern "C"
