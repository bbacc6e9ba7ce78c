// A mode whose grouping is not built yet: it initialises its field lists so that the
// schema describes it, and answers every request with a plug-in error instead of
// claiming to have grouped anything.
#ifndef GROUPER_MODES_PENDINGMODEPROCESSOR_H_
#define GROUPER_MODES_PENDINGMODEPROCESSOR_H_

#include "modes/ModeProcessorBase.h"

namespace grouper {

class PendingModeProcessor : public ModeProcessorBase {
 public:
  explicit PendingModeProcessor(const ModeDefinition& definition) : ModeProcessorBase(definition) {}

  // Adds the "PLUGIN" error saying that the mode does not group yet and returns false.
  bool Process(GroupingRequest& request) const override;

 protected:
  bool InitialiseMode(const ReferenceData& data, PrepareStatus& status) override;
};

}  // namespace grouper

#endif  // GROUPER_MODES_PENDINGMODEPROCESSOR_H_
