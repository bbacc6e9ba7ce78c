// The plug-in's one processor, as every export fetches it: constructed once, thread-safely,
// on first use; null when its construction failed (the next call tries again).
#ifndef GROUPER_PLUGIN_THEPROCESSOR_H_
#define GROUPER_PLUGIN_THEPROCESSOR_H_

#include "plugin/Processor.h"

namespace grouper {

Processor* TheProcessor();

}  // namespace grouper

#endif  // GROUPER_PLUGIN_THEPROCESSOR_H_
