// What one preparation made of a reference data folder: the reference data, the modes
// initialised on it and registered by name, the lists they check fields against, and why
// the preparation failed. Never changed once made, so that any number of calls read it at
// once while the next preparation makes its own.
#ifndef GROUPER_PLUGIN_PREPAREDSTATE_H_
#define GROUPER_PLUGIN_PREPAREDSTATE_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "modes/IModeProcessor.h"
#include "plugin/ReferenceQueries.h"
#include "records/ItemCatalog.h"
#include "refdata/ReferenceData.h"
#include "trace/TraceNames.h"

namespace grouper {

class PreparedState {
 public:
  // The state before any preparation: no data and no mode registered.
  PreparedState() = default;
  PreparedState(const PreparedState&) = delete;
  PreparedState& operator=(const PreparedState&) = delete;

  // Loads the reference data of `path` (null: none given) and, when that succeeds,
  // registers and initialises every mode. A failed load registers no mode, so that no mode
  // groups with references into tables that did not load. Never throws: a failure that
  // throws is a state without modes whose error says why.
  static std::unique_ptr<PreparedState> Prepare(const char* path);

  // True when the data loaded and every mode initialised.
  bool succeeded() const { return succeeded_; }
  // True when the load report names a defect of the data.
  bool damaged() const { return referenceData_.report().Damaged(); }
  // Why the preparation failed, naming every missing table, field, entry or list under the
  // mode that looked for it; "" after a successful one.
  const std::string& error() const { return error_; }
  // What the load found, as JSON text; "" when it loaded no folder.
  const std::string& report() const { return report_; }

  // Groups one request, with the buffer contract of CS_Process.
  uint32_t Process(const char* request, char* buffer, uint32_t size) const;
  // Writes the schema of the registered modes.
  uint32_t GetSchema(char* buffer, uint32_t size) const;
  // The codes `mode` accepts for `field`, and the text of an error HRG code
  // (ReferenceQueries.h).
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

  void Load(const char* path);
  void RegisterModes();
  bool InitialiseModes();
  const RegisteredMode* FindMode(std::string_view name) const;

  ReferenceData referenceData_;
  TraceNames traceNames_;  // the names traces give the reference data
  std::vector<std::unique_ptr<IModeProcessor>> catalogue_;    // owned; in schema order
  std::map<std::string, RegisteredMode, std::less<>> modes_;  // short name -> mode
  CheckedFieldTable checkedFields_;  // the lists the registered modes check fields against
  bool succeeded_ = false;
  std::string error_;
  std::string report_;
};

}  // namespace grouper

#endif  // GROUPER_PLUGIN_PREPAREDSTATE_H_
