// The abstract processor that the host reaches through GetPlugin: the three working
// operations of the plug-in, in their fixed slot order.
#ifndef GROUPER_PLUGIN_IPROCESSOR_H_
#define GROUPER_PLUGIN_IPROCESSOR_H_

#include <cstdint>

#include "plugin/ExportMacros.h"

// Most hosts of the 32-bit Windows DLL are built with Microsoft's compiler, which lays out the
// virtual table of the class declared below as: the scalar deleting destructor, then Process,
// GetSchema and Prepare, all __thiscall. GCC would put two destructor entries first, so when
// GCC builds for 32-bit Windows (the DLL itself and MinGW hosts) the class is declared with a
// first virtual function in the destructor's place, and the table comes out the same.
#if defined(_WIN32) && defined(__i386__) && !defined(_MSC_VER)
#define GROUPER_IPROCESSOR_MSVC_TABLE 1
#define GROUPER_THISCALL __attribute__((thiscall))
#else
#define GROUPER_THISCALL
#endif

class GROUPER_EXPORT IProcessor {
 public:
  IProcessor();
  IProcessor(const IProcessor& other);
  // Copies nothing: the interface has no data.
  IProcessor& operator=(const IProcessor& other);
#if defined(GROUPER_IPROCESSOR_MSVC_TABLE)
  // Slot 0, where a host built with Microsoft's compiler calls the scalar deleting
  // destructor: `delete processor` there calls it with bit 0 of `flags` set. The processor
  // lives in static storage and is destroyed only when the library is unloaded, so this
  // destroys and frees nothing, whatever the flags, and returns the object, which stays usable.
  virtual void* GROUPER_THISCALL ScalarDeletingDestructor(unsigned int flags);
#elif defined(_MSC_VER)
  // Slot 0 of Microsoft's compiler: in the DLL it frees nothing (see above), so a host built
  // with that compiler may `delete` the processor it got from GetPlugin; nothing happens.
  virtual ~IProcessor();
#else
  // The two destructor entries that GCC and Clang put first. Protected, so that a host built
  // with them cannot `delete` the processor it got from GetPlugin: that object lives in the
  // library's static storage and is destroyed when the library is unloaded.
 protected:
  virtual ~IProcessor();

 public:
#endif

  // Groups one JSON request into `buffer`; returns the count of the buffer contract.
  virtual uint32_t GROUPER_THISCALL Process(int32_t reserved, const char* request, char* buffer,
                                            uint32_t size) = 0;
  // Writes the schema document into `buffer`; returns the count of the buffer contract.
  virtual uint32_t GROUPER_THISCALL GetSchema(char* buffer, uint32_t size) = 0;
  // Loads the reference data of `path` and initialises every mode.
  virtual bool GROUPER_THISCALL Prepare(const char* path) = 0;

#if defined(GROUPER_IPROCESSOR_MSVC_TABLE)
 protected:
  // Not virtual, so that the table keeps the layout above; protected, so that a host built
  // with GCC cannot `delete` the processor it got from GetPlugin.
  ~IProcessor();
#endif
};

#endif  // GROUPER_PLUGIN_IPROCESSOR_H_
