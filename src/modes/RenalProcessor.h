// The grouping mode "NRD": renal activity records. Its grouping steps are not built yet, so it
// publishes its fields and answers requests with a plug-in error.
#ifndef GROUPER_MODES_RENALPROCESSOR_H_
#define GROUPER_MODES_RENALPROCESSOR_H_

#include "modes/PendingModeProcessor.h"

namespace grouper {

class RenalProcessor : public PendingModeProcessor {
 public:
  RenalProcessor();
};

}  // namespace grouper

#endif  // GROUPER_MODES_RENALPROCESSOR_H_
