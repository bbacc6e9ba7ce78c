// The abstract processor that the host reaches through GetPlugin: the three working
// operations of the plug-in, in their fixed slot order.
#ifndef GROUPER_PLUGIN_IPROCESSOR_H_
#define GROUPER_PLUGIN_IPROCESSOR_H_

#include <cstdint>

#include "plugin/ExportMacros.h"

class GROUPER_EXPORT IProcessor {
 public:
  IProcessor();
  IProcessor(const IProcessor& other);
  // Copies nothing: the interface has no data.
  IProcessor& operator=(const IProcessor& other);
  virtual ~IProcessor();

  // Groups one JSON request into `buffer`; returns the count of the buffer contract.
  virtual uint32_t Process(int32_t reserved, const char* request, char* buffer, uint32_t size) = 0;
  // Writes the schema document into `buffer`; returns the count of the buffer contract.
  virtual uint32_t GetSchema(char* buffer, uint32_t size) = 0;
  // Loads the reference data of `path` and initialises every mode.
  virtual bool Prepare(const char* path) = 0;
};

#endif  // GROUPER_PLUGIN_IPROCESSOR_H_
