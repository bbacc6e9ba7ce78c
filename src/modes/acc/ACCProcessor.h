// The grouping mode "ACC": adult critical care periods. Its grouping steps are not built yet, so it
// publishes its fields and answers requests with a plug-in error.
#ifndef GROUPER_MODES_ACC_ACCPROCESSOR_H_
#define GROUPER_MODES_ACC_ACCPROCESSOR_H_

#include "modes/PendingModeProcessor.h"

namespace grouper {

class ACCProcessor : public PendingModeProcessor {
 public:
  ACCProcessor();
};

}  // namespace grouper

#endif  // GROUPER_MODES_ACC_ACCPROCESSOR_H_
