// The root object of the plug-in: it keeps the prepared state in use, carries out Prepare,
// Process and GetSchema on it, and lets a preparation replace it while other threads group.
#ifndef GROUPER_PLUGIN_PROCESSOR_H_
#define GROUPER_PLUGIN_PROCESSOR_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "plugin/IProcessor.h"
#include "plugin/PreparedState.h"
#include "plugin/StateSwap.h"
#include "plugin/TableProcess.h"

namespace grouper {

class Processor : public IProcessor {
 public:
  Processor();
  Processor(const Processor&) = delete;
  Processor& operator=(const Processor&) = delete;

  // Loads the reference data of `path` and, when that succeeds, registers and initialises
  // every mode; the new state is in use whatever the outcome, so a failed load leaves no
  // mode registered until the next successful Prepare. Calls in flight finish on the state
  // they began on; Prepare returns once they have. Preparations run one at a time.
  bool Prepare(const char* path) override;
  // Like Prepare, but puts the new state in use only when it succeeded and (unless
  // `acceptDamaged`) its load found no defect; otherwise the state in use stays. True when
  // the new state is in use.
  bool Reload(const char* path, bool acceptDamaged);
  // Groups one request on the state in use. Calls may overlap each other and Prepare.
  uint32_t Process(int32_t reserved, const char* request, char* buffer, uint32_t size) override;
  // Groups a batch (BatchProcess.h), every request of it on the same state.
  uint32_t ProcessBatch(const char* requests, uint32_t length, int32_t threads, char* buffer,
                        uint32_t size) const;
  // Groups a table with ProcessTable, every spell on the prepared state in use when it began.
  void ProcessTable(const TableInput& input, int32_t threads, TableResult& result) const;
  // Writes the schema of the registered modes.
  uint32_t GetSchema(char* buffer, uint32_t size) override;

  // Why the last preparation failed; "" after a successful one. The text stays valid
  // until the second preparation after it.
  const char* lastPrepareError() const { return outcome_.load()->error.c_str(); }
  // The load report of the last preparation as JSON text; "" when it loaded no folder.
  const char* lastPrepareReport() const { return outcome_.load()->report.c_str(); }

  // The codes `mode` accepts for `field`, as a JSON array, and the text of an error HRG
  // code, with the buffer contract of Process (ReferenceQueries.h).
  uint32_t ValidationCodes(std::string_view mode, std::string_view field, char* buffer,
                           uint32_t size) const;
  uint32_t CodeText(std::string_view code, char* buffer, uint32_t size) const;

 private:
  // What CS_LastPrepareError and CS_LastPrepareReport show of a preparation.
  struct Outcome {
    std::string error;
    std::string report;
  };

  // Which prepared states take the place of the one in use.
  enum class Replacing {
    kAlways,      // every one, even a failed one
    kWhenLoaded,  // one that succeeded, defects and all
    kWhenSound,   // one that succeeded and whose load found no defect
  };

  // Whether `next` takes the place of the state in use.
  static bool Replaces(const PreparedState& next, Replacing replacing);
  // Prepares a state from `path`, publishes its outcome and puts it in use when `replacing`
  // says so; true when it succeeded and is in use. Preparations run one at a time.
  bool PrepareState(const char* path, Replacing replacing);
  // Records what `state` found as the last preparation's outcome.
  void Publish(const PreparedState& state);

  std::mutex preparing_;  // one preparation at a time
  StateSwap states_;
  std::unique_ptr<const Outcome> lastOutcome_;     // the one shown
  std::unique_ptr<const Outcome> earlierOutcome_;  // kept, for a reader of the one before
  std::atomic<const Outcome*> outcome_;
};

}  // namespace grouper

#endif  // GROUPER_PLUGIN_PROCESSOR_H_
