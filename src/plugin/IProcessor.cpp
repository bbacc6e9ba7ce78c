#include "plugin/IProcessor.h"

#if defined(GROUPER_IPROCESSOR_MSVC_TABLE)
#include <cxxabi.h>

#include <cstring>
#endif

IProcessor::IProcessor() = default;
IProcessor::IProcessor(const IProcessor& /*other*/) {}
IProcessor& IProcessor::operator=(const IProcessor& /*other*/) { return *this; }
IProcessor::~IProcessor() = default;

#if defined(GROUPER_IPROCESSOR_MSVC_TABLE)
void* IProcessor::ScalarDeletingDestructor(unsigned int /*flags*/) { return this; }

// The members of IProcessor as a host built with Microsoft's compiler imports them, under the
// names that compiler gives them: K_7091.def exports each function below under the name
// written above it. To such a host an IProcessor is one pointer, to a table of this layout.
//
// They are plain functions with the member functions' convention, `this` in ECX. GCC applies
// thiscall to plain functions too, but its C++ front end warns that the attribute is meant for
// member functions; the Windows checks call each of them as that compiler's code does.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"

namespace grouper {

struct IProcessorMsvcTable {
  void*(GROUPER_THISCALL* scalarDeletingDestructor)(IProcessor* self, unsigned int flags);
  uint32_t(GROUPER_THISCALL* process)(IProcessor* self, int32_t reserved, const char* request,
                                      char* buffer, uint32_t size);
  uint32_t(GROUPER_THISCALL* getSchema)(IProcessor* self, char* buffer, uint32_t size);
  bool(GROUPER_THISCALL* prepare)(IProcessor* self, const char* path);
};

}  // namespace grouper

namespace {

void* GROUPER_THISCALL DestroyNothing(IProcessor* self, unsigned int flags) {
  return self->IProcessor::ScalarDeletingDestructor(flags);
}

// The pure slots end the process, as they do in the table that GCC lays out for the class.
uint32_t GROUPER_THISCALL PureProcess(IProcessor*, int32_t, const char*, char*, uint32_t) {
  abi::__cxa_pure_virtual();
}
uint32_t GROUPER_THISCALL PureGetSchema(IProcessor*, char*, uint32_t) { abi::__cxa_pure_virtual(); }
bool GROUPER_THISCALL PurePrepare(IProcessor*, const char*) { abi::__cxa_pure_virtual(); }

}  // namespace

// ??_7IProcessor@@6B@, the class's own table: what its constructors install.
extern "C" const grouper::IProcessorMsvcTable IProcessor_MsvcVirtualTable = {
    DestroyNothing, PureProcess, PureGetSchema, PurePrepare};

namespace {

// Constructors of Microsoft's compiler store the class's table pointer and return the object.
IProcessor* InstallTable(IProcessor* self) {
  const grouper::IProcessorMsvcTable* table = &IProcessor_MsvcVirtualTable;
  std::memcpy(static_cast<void*>(self), &table, sizeof table);
  return self;
}

}  // namespace

extern "C" {

// ??0IProcessor@@QAE@XZ
IProcessor* GROUPER_THISCALL IProcessor_MsvcDefaultConstructor(IProcessor* self) {
  return InstallTable(self);
}

// ??0IProcessor@@QAE@ABV0@@Z
IProcessor* GROUPER_THISCALL IProcessor_MsvcCopyConstructor(IProcessor* self,
                                                            const IProcessor* /*other*/) {
  return InstallTable(self);
}

// ??4IProcessor@@QAEAAV0@ABV0@@Z: copies nothing, not even the table pointer.
IProcessor* GROUPER_THISCALL IProcessor_MsvcCopyAssignment(IProcessor* self,
                                                           const IProcessor* /*other*/) {
  return self;
}

// ??1IProcessor@@UAE@XZ: there is nothing to destroy.
void GROUPER_THISCALL IProcessor_MsvcDestructor(IProcessor* /*self*/) {}

}  // extern "C"

#pragma GCC diagnostic pop
#endif  // GROUPER_IPROCESSOR_MSVC_TABLE
