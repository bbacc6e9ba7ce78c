// The grouping mode "NCC": neonatal critical care days. Its grouping steps are not built yet, so it
// publishes its fields and answers requests with a plug-in error.
#ifndef GROUPER_MODES_NCC_NCCPROCESSOR_H_
#define GROUPER_MODES_NCC_NCCPROCESSOR_H_

#include "modes/PendingModeProcessor.h"

namespace grouper {

class NCCProcessor : public PendingModeProcessor {
 public:
  NCCProcessor();
};

}  // namespace grouper

#endif  // GROUPER_MODES_NCC_NCCPROCESSOR_H_
