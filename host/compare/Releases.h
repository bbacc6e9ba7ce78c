// The two releases a comparison groups under, each a plug-in prepared with its own data
// folder in this process, and which modes each of them groups.
#ifndef GROUPER_HOST_COMPARE_RELEASES_H_
#define GROUPER_HOST_COMPARE_RELEASES_H_

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compare/ComparedItems.h"
#include "plugin/HostOptions.h"
#include "plugin/Plugin.h"
#include "plugin/Schema.h"

namespace grouper::host {

// One release: a prepared plug-in, its schema and the modes that do not group under it.
struct Release {
  std::string folder;  // the data folder, as the plug-in took it
  std::unique_ptr<Plugin> plugin;
  Schema schema;
  std::map<std::string, std::string> idleModes;  // mode -> what its preparation missed
};

// How one mode is compared.
struct ModeComparison {
  std::string name;  // as the old release spells it; "" for a mode no schema describes
  ComparedItems items;
  std::string notCompared;  // why its records are left out; "" when they are compared
};

class Releases {
 public:
  // Loads both releases and prepares them at once. The plug-in the second names is loaded
  // as a private copy when it is the first one's file, since the plug-in keeps one prepared
  // data set per loaded library. A release whose data loads but leaves some modes
  // uninitialised is used for the others. Throws HostFailure when a plug-in does not load
  // or groups no mode.
  Releases(const HostOptions& older, const HostOptions& newer);

  const Release& older() const { return older_; }
  const Release& newer() const { return newer_; }
  // How the mode that the schema or a request spells `name` is compared: the old release's
  // mode of that name in any case, or a mode it does not describe, compared on its
  // episodes (its `name` empty).
  const ModeComparison& Mode(std::string_view name) const;
  // One sentence for each mode left out, naming the release and what it missed, in the
  // order of the modes' names.
  std::vector<std::string> Notes() const;

 private:
  Release older_;
  Release newer_;
  std::vector<ModeComparison> modes_;  // one per mode of the old release's schema, in its order
  ModeComparison unknown_{"", ComparedItems(nullptr), ""};  // modes no schema describes
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_COMPARE_RELEASES_H_
