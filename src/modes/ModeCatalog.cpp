/*
 * Creates the modes from a list of types, and the order of that list is the order of the result.
 */
#include "modes/ModeCatalog.h"

#include "modes/acc/ACCProcessor.h"
#include "modes/apc/APCProcessor.h"
#include "modes/em/EMProcessor.h"
#include "modes/nac/NACProcessor.h"
#include "modes/ncc/NCCProcessor.h"
#include "modes/nrd/RenalProcessor.h"
#include "modes/pcc/PCCProcessor.h"

namespace grouper {
namespace {

// The comma fold runs from left to right, which keeps the order. An initialiser list would not do,
// since it would have to copy the unique_ptrs.
template <typename... Modes>
std::vector<std::unique_ptr<IModeProcessor>> Create() {
  std::vector<std::unique_ptr<IModeProcessor>> modes;
  (modes.push_back(std::make_unique<Modes>()), ...);
  return modes;
}

}  // namespace

std::vector<std::unique_ptr<IModeProcessor>> CreateModes() {
  // The schema order.
  return Create<APCProcessor, NACProcessor, EMProcessor, ACCProcessor, NCCProcessor, PCCProcessor,
                RenalProcessor>();
}

}  // namespace grouper
