// The built plug-in of this build tree, loaded at run time and bound by export name the
// way a host does (the portable loader of the Windows checks); a test fails when the
// library or an export is missing.
#ifndef GROUPER_TESTS_SUPPORT_PLUGINLIBRARY_H_
#define GROUPER_TESTS_SUPPORT_PLUGINLIBRARY_H_

#include <string>

#include "windows/PluginModule.h"

namespace grouper::testing {

class PluginLibrary : public windows::PluginModule {
 public:
  // Loads GROUPER_PLUGIN_PATH; fails the current test (and leaves the functions not bound
  // null) when the library or an export is missing.
  PluginLibrary();
};

}  // namespace grouper::testing

#endif  // GROUPER_TESTS_SUPPORT_PLUGINLIBRARY_H_
