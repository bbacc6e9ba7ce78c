// The grouping mode "PCC": paediatric critical care days. Its grouping steps are not built yet, so
// it publishes its fields and answers requests with a plug-in error.
#ifndef GROUPER_MODES_PCC_PCCPROCESSOR_H_
#define GROUPER_MODES_PCC_PCCPROCESSOR_H_

#include "modes/PendingModeProcessor.h"

namespace grouper {

class PCCProcessor : public PendingModeProcessor {
 public:
  PCCProcessor();
};

}  // namespace grouper

#endif  // GROUPER_MODES_PCC_PCCPROCESSOR_H_
