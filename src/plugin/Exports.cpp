// The C boundary: the plug-in's exports. Each working export forwards to the one
// Processor and turns any exception into its documented failure result.
#include <exception>

#include "plugin/BatchProcess.h"
#include "plugin/GuardedProcess.h"
#include "plugin/LoadReportJson.h"
#include "plugin/PluginExports.h"
#include "plugin/Processor.h"
#include "plugin/TheProcessor.h"

namespace {

// These constants back both Info and the single-value CS_ getters, so a host reads the same name,
// protocol, description and version whichever way it asks.
constexpr char kPluginName[] = "K_7091";
constexpr char kPluginKind[] = "Processor";
constexpr char kProtocolFormat[] = "JSON";
constexpr char kDescription[] = "Payment Vantrel 2023-24";
constexpr int32_t kVersionMajor = 1;
constexpr int32_t kVersionMinor = 0;
// Answered by GetVersion alone; the plug-in's own version is the major and minor pair above.
constexpr int32_t kInterfaceVersion = 11;

}  // namespace

// The one processor, destroyed when the library is unloaded. A construction that throws
// leaves it unconstructed and answers null (no exception leaves the library).
grouper::Processor* grouper::TheProcessor() {
  try {
    // Built on the first call, and once only even when several threads arrive together. If the
    // constructor throws, the static stays unconstructed and the next call tries again, so a null
    // answer need not be final.
    static grouper::Processor processor;
    return &processor;
  } catch (...) {
    return nullptr;
  }
}

using grouper::TheProcessor;

extern "C" {

PluginInfo* GROUPER_CALL Info(PluginInfo* info) {
  if (info == nullptr) return nullptr;
  info->versionMajor = kVersionMajor;
  info->versionMinor = kVersionMinor;
  info->name = kPluginName;
  info->kind = kPluginKind;
  info->protocol = kProtocolFormat;
  info->description = kDescription;
  return info;
}

int32_t GROUPER_CALL GetVersion() { return kInterfaceVersion; }

IProcessor* GROUPER_CALL GetPlugin() { return TheProcessor(); }

// The strings returned here have static storage: the caller must not free them, and they last as
// long as the library stays loaded.
const char* GROUPER_CALL CS_PluginName() { return kPluginName; }
const char* GROUPER_CALL CS_ProtocolFormat() { return kProtocolFormat; }
const char* GROUPER_CALL CS_Description() { return kDescription; }
int32_t GROUPER_CALL CS_VersionMjr() { return kVersionMajor; }
int32_t GROUPER_CALL CS_VersionMnr() { return kVersionMinor; }

bool GROUPER_CALL CS_Prepare(const char* path) {
  try {
    IProcessor* processor = GetPlugin();
    // The null check comes first, so a processor that could not be constructed answers false like
    // a failed preparation.
    return processor != nullptr && processor->Prepare(path);
  } catch (...) {
    return false;
  }
}

uint32_t GROUPER_CALL CS_GetSchema(char* buffer, uint32_t size) {
  try {
    IProcessor* processor = GetPlugin();
    return processor == nullptr ? 0 : processor->GetSchema(buffer, size);
  } catch (...) {
    return 0;
  }
}

uint32_t GROUPER_CALL CS_Process(int32_t reserved, const char* request, char* buffer,
                                 uint32_t size) {
  // Needs no try block, since GetPlugin and GuardedProcess let no exception out. A null processor
  // is passed on deliberately: the caller then gets the JSON failure answer, and 0 only for a null
  // buffer or one below 256 bytes.
  return grouper::GuardedProcess(GetPlugin(), reserved, request, buffer, size);
}

uint32_t GROUPER_CALL CS_ProcessBatch(const char* requests, uint32_t length, int32_t threads,
                                      char* buffer, uint32_t size) {
  const grouper::Processor* processor = TheProcessor();
  if (processor == nullptr) {
    // With a null state each request still gets its own failure answer, so a batch of three
    // requests yields three answers, each with its NUL, and the caller can match them by position.
    return grouper::ProcessBatch(nullptr, requests, length, threads, buffer, size);
  }
  return processor->ProcessBatch(requests, length, threads, buffer, size);
}

bool GROUPER_CALL CS_Reload(const char* path, int32_t acceptDamaged) {
  try {
    grouper::Processor* processor = TheProcessor();
    // Any non-zero value counts as true, negative ones included.
    return processor != nullptr && processor->Reload(path, acceptDamaged != 0);
  } catch (...) {
    return false;
  }
}

const char* GROUPER_CALL CS_LastPrepareError() {
  const grouper::Processor* processor = TheProcessor();
  if (processor == nullptr) return "The plug-in could not be constructed";
  return processor->lastPrepareError();
}

const char* GROUPER_CALL CS_LastPrepareReport() {
  const grouper::Processor* processor = TheProcessor();
  if (processor == nullptr) return grouper::kNoLoadReportJson;
  const char* report = processor->lastPrepareReport();
  // An empty report is replaced, so the caller can parse the result as JSON in either case.
  return *report == '\0' ? grouper::kNoLoadReportJson : report;
}

uint32_t GROUPER_CALL CS_ValidationCodes(const char* mode, const char* field, char* buffer,
                                         uint32_t size) {
  try {
    const grouper::Processor* processor = TheProcessor();
    if (processor == nullptr) return 0;
    // A null mode or field is looked up as an empty string, so the processor is never handed a
    // null pointer.
    return processor->ValidationCodes(mode != nullptr ? mode : "", field != nullptr ? field : "",
                                      buffer, size);
  } catch (...) {
    return 0;
  }
}

uint32_t GROUPER_CALL CS_CodeText(const char* code, char* buffer, uint32_t size) {
  try {
    const grouper::Processor* processor = TheProcessor();
    if (processor == nullptr) return 0;
    // A null code is treated as an empty one, as in CS_ValidationCodes.
    return processor->CodeText(code != nullptr ? code : "", buffer, size);
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
