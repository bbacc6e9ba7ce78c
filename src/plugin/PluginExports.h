// The C interface of the plug-in: what a host looks up by name after loading it.
#ifndef GROUPER_PLUGIN_PLUGINEXPORTS_H_
#define GROUPER_PLUGIN_PLUGINEXPORTS_H_

#include <cstdint>

#include "plugin/ExportMacros.h"
#include "plugin/IProcessor.h"

// Filled by Info. The texts are constants of the library.
struct PluginInfo {
  int32_t versionMajor;     // 1
  int32_t versionMinor;     // 0
  const char* name;         // "K_7091"
  const char* kind;         // "Processor"
  const char* protocol;     // "JSON"
  const char* description;  // "Payment Vantrel 2023-24"
};

extern "C" {
GROUPER_EXPORT PluginInfo* GROUPER_CALL Info(PluginInfo* info);
GROUPER_EXPORT int32_t GROUPER_CALL GetVersion();
GROUPER_EXPORT IProcessor* GROUPER_CALL GetPlugin();
GROUPER_EXPORT const char* GROUPER_CALL CS_PluginName();
GROUPER_EXPORT const char* GROUPER_CALL CS_ProtocolFormat();
GROUPER_EXPORT const char* GROUPER_CALL CS_Description();
GROUPER_EXPORT int32_t GROUPER_CALL CS_VersionMjr();
GROUPER_EXPORT int32_t GROUPER_CALL CS_VersionMnr();
GROUPER_EXPORT bool GROUPER_CALL CS_Prepare(const char* path);
GROUPER_EXPORT uint32_t GROUPER_CALL CS_GetSchema(char* buffer, uint32_t size);
GROUPER_EXPORT uint32_t GROUPER_CALL CS_Process(int32_t reserved, const char* request, char* buffer,
                                                uint32_t size);
// An extension of the contract: why the last CS_Prepare returned false, as a NUL-terminated
// text that stays valid until the second CS_Prepare after it; "" when it succeeded or was
// never called.
GROUPER_EXPORT const char* GROUPER_CALL CS_LastPrepareError();
// A second extension: what the last CS_Prepare found in each data file, as a NUL-terminated
// JSON object that stays valid until the second CS_Prepare after it: {"folder", "loaded",
// "damaged", "defects": [sentences], "files": [{"file", "bytes", "rows", "end", "text", ...}]}.
// "damaged" is true when rows of a file were left unread or a table that the modes read is
// empty, which CS_Prepare's result does not show. Before any CS_Prepare, and after one
// without a folder, the folder is null and the file list empty.
GROUPER_EXPORT const char* GROUPER_CALL CS_LastPrepareReport();
// Extensions for data entry, with the buffer contract of CS_Process (a count below the size:
// complete; otherwise cut, and a buffer of count + 1 bytes holds it; below 256 bytes: 0).
// The codes that `mode` accepts for `field`, from the validation list the mode checks the
// field against, as a JSON array of strings in byte order; "[]" when it checks the field
// against no list, or the mode is unknown or not prepared.
GROUPER_EXPORT uint32_t GROUPER_CALL CS_ValidationCodes(const char* mode, const char* field,
                                                        char* buffer, uint32_t size);
// The text of an error HRG code from the reference data's code text table, as plain text;
// "" when the table has none for it.
GROUPER_EXPORT uint32_t GROUPER_CALL CS_CodeText(const char* code, char* buffer, uint32_t size);
// An extension for hosts that group many requests at once: the `length` bytes at `requests`
// are requests each ended by a NUL (bytes after the last NUL are one more request), grouped
// on `threads` threads of the library's own (below 1: one; at most 64, and at most one per
// 4 KiB of requests), each answered exactly as CS_Process answers it. The answers are
// written in request order, each followed by its NUL; the count is their length with the
// NULs. Below the size: every answer is there. Otherwise they were cut, and a buffer of
// count + 1 bytes holds them all (4294967295: they fit into no buffer). 0, writing
// nothing: an empty batch, a buffer below 256 bytes, or a batch that could not be grouped
// (memory ran out). Every thread it starts has ended when it returns. Every request of a
// batch is grouped on the same reference data, also when a preparation overlaps it.
GROUPER_EXPORT uint32_t GROUPER_CALL CS_ProcessBatch(const char* requests, uint32_t length,
                                                     int32_t threads, char* buffer, uint32_t size);
// Extensions for hosts that hold a table of episodes column by column (src/plugin/
// TableProcess.h says how the columns, spells and plan are given): CS_ProcessTable groups it
// on `threads` threads of the library's own and returns the result, which the host reads
// with the other four and frees with CS_FreeTable; null when memory ran out. CS_TableError
// says why the table could not be grouped ("" when it was); CS_TableColumn points at an
// output column's distinct cells, each ended by a NUL, its byte per row and its code per
// row (the number of the row's cell, -1 when absent), valid until the free.
GROUPER_EXPORT void* GROUPER_CALL CS_ProcessTable(const char* plan, uint32_t planLength,
                                                  const char* const* columns,
                                                  const uint32_t* lengths, uint32_t columnCount,
                                                  uint32_t rows, const int32_t* spellStarts,
                                                  uint32_t spells, int32_t threads);
GROUPER_EXPORT const char* GROUPER_CALL CS_TableError(void* table);
GROUPER_EXPORT uint32_t GROUPER_CALL CS_TableColumns(void* table);
GROUPER_EXPORT bool GROUPER_CALL CS_TableColumn(void* table, uint32_t column, const char** texts,
                                                uint64_t* length, const char** present,
                                                const int32_t** codes);
GROUPER_EXPORT void GROUPER_CALL CS_FreeTable(void* table);
// An extension for hosts that replace their reference data while they group: prepares
// `path` beside the data in use and puts it in use only when the preparation succeeds
// and, unless `acceptDamaged` is non-zero, its load report calls nothing damaged; true
// then. False keeps the data in use (and the modes registered) as they were.
// CS_LastPrepareError and CS_LastPrepareReport describe the attempt either way.
//
// Any export may overlap CS_Prepare and CS_Reload: calls in flight finish on the data
// they began on and later ones use the new; CS_Prepare and CS_Reload return once the
// calls on the data they replaced have finished, and run one at a time.
GROUPER_EXPORT bool GROUPER_CALL CS_Reload(const char* path, int32_t acceptDamaged);
}

#endif  // GROUPER_PLUGIN_PLUGINEXPORTS_H_
