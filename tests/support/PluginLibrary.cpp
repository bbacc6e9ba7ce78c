#include "support/PluginLibrary.h"

#include <gtest/gtest.h>

namespace grouper::testing {

PluginLibrary::PluginLibrary() {
  std::string error;
  if (!Open(GROUPER_PLUGIN_PATH, error)) ADD_FAILURE() << error;
}

}  // namespace grouper::testing
