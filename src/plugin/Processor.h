// The root object of the plug-in: it owns the reference data and the mode processors of
// the mode catalogue, keeps the mode table, and carries out Prepare, Process and GetSchema.
#ifndef GROUPER_PLUGIN_PROCESSOR_H_
#define GROUPER_PLUGIN_PROCESSOR_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "modes/IModeProcessor.h"
#include "plugin/IProcessor.h"
#include "plugin/ReferenceQueries.h"
#include "records/ItemCatalog.h"
#include "refdata/ReferenceData.h"
#include "trace/TraceNames.h"

namespace grouper {

class Processor : public IProcessor {
 public:
  Processor();
  Processor(const Processor&) = delete;
  Processor& operator=(const Processor&) = delete;

  // Loads the reference data of `path` and, when that succeeds, registers and initialises
  // every mode. A failed load unregisters the modes until the next successful Prepare, so
  // that no mode groups with references into the emptied tables.
  // REQUIRES: no other call overlaps it.
  bool Prepare(const char* path) override;
  // Groups one request. Reads shared state only, so calls may overlap each other.
  uint32_t Process(int32_t reserved, const char* request, char* buffer, uint32_t size) override;
  // Writes the schema of the registered modes.
  uint32_t GetSchema(char* buffer, uint32_t size) override;

  // Why the last Prepare returned false, naming every missing table, field, entry or list
  // under the mode that looked for it; "" after a successful one.
  const std::string& lastPrepareError() const { return lastPrepareError_; }
  // The load report of the last Prepare as JSON text; "" when it loaded no folder.
  const std::string& lastPrepareReport() const { return lastPrepareReport_; }

  // The codes `mode` accepts for `field`, as a JSON array, and the text of an error HRG
  // code, with the buffer contract of Process (ReferenceQueries.h). Read shared state only.
  uint32_t ValidationCodes(std::string_view mode, std::string_view field, char* buffer,
                           uint32_t size) const {
    return WriteValidationCodes(referenceData_, checkedFields_, mode, field, buffer, size);
  }
  uint32_t CodeText(std::string_view code, char* buffer, uint32_t size) const {
    return WriteCodeText(referenceData_, code, buffer, size);
  }

 private:
  // A registered mode with its output lists, resolved against the item catalogue once
  // after its Initialise, so that writing a response looks no name up.
  struct RegisteredMode {
    IModeProcessor* mode = nullptr;  // not owned
    std::vector<ItemName> outputSpell;
    std::vector<ItemName> outputEpisode;
  };

  void RegisterModes();
  bool InitialiseModes();
  const RegisteredMode* FindMode(std::string_view name) const;

  ReferenceData referenceData_;  // owned; refilled by Prepare
  TraceNames traceNames_;        // the names traces give the reference data; rebuilt by Prepare
  std::vector<std::unique_ptr<IModeProcessor>> catalogue_;    // owned; in schema order
  std::map<std::string, RegisteredMode, std::less<>> modes_;  // short name -> mode
  std::string lastPrepareError_;                              // reason of the last failed Prepare
  std::string lastPrepareReport_;    // what the last Prepare's load found, as JSON
  CheckedFieldTable checkedFields_;  // the lists the registered modes check fields against
};

}  // namespace grouper

#endif  // GROUPER_PLUGIN_PROCESSOR_H_
