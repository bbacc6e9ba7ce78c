// The grouping mode "NAC": outpatient consultations. Its grouping steps are not built yet, so it
// publishes its fields and answers requests with a plug-in error.
#ifndef GROUPER_MODES_NAC_NACPROCESSOR_H_
#define GROUPER_MODES_NAC_NACPROCESSOR_H_

#include "modes/PendingModeProcessor.h"

namespace grouper {

class NACProcessor : public PendingModeProcessor {
 public:
  NACProcessor();
};

}  // namespace grouper

#endif  // GROUPER_MODES_NAC_NACPROCESSOR_H_
