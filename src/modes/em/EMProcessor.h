// The grouping mode "EM": emergency attendances. Its grouping steps are not built yet, so it
// publishes its fields and answers requests with a plug-in error.
#ifndef GROUPER_MODES_EM_EMPROCESSOR_H_
#define GROUPER_MODES_EM_EMPROCESSOR_H_

#include "modes/PendingModeProcessor.h"

namespace grouper {

class EMProcessor : public PendingModeProcessor {
 public:
  EMProcessor();
};

}  // namespace grouper

#endif  // GROUPER_MODES_EM_EMPROCESSOR_H_
