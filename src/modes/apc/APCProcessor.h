// The grouping mode "APC": admitted patient care spells. Its grouping steps are not built yet, so
// it publishes its fields and answers requests with a plug-in error.
#ifndef GROUPER_MODES_APC_APCPROCESSOR_H_
#define GROUPER_MODES_APC_APCPROCESSOR_H_

#include "modes/PendingModeProcessor.h"

namespace grouper {

class APCProcessor : public PendingModeProcessor {
 public:
  APCProcessor();
};

}  // namespace grouper

#endif  // GROUPER_MODES_APC_APCPROCESSOR_H_
