// The two releases a comparison groups under, each a plug-in prepared with its own data
// folder in this process, and which modes each of them groups.
#ifndef GROUPER_HOST_COMPARE_RELEASES_H_
#define GROUPER_HOST_COMPARE_RELEASES_H_

#include <map>
#include <memory>
#include <string>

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
  ComparedItems items;
  std::string notCompared;  // why its records are left out; "" when they are compared
};

class Releases {
 public:
  // Loads and prepares both releases. The plug-in the second names is loaded as a private
  // copy when it is the first one's file, since the plug-in keeps one prepared data set per
  // loaded library. A release whose data loads but leaves some modes uninitialised is used
  // for the others. Throws HostFailure when a plug-in does not load or groups no mode.
  Releases(const HostOptions& older, const HostOptions& newer);

  const Release& older() const { return older_; }
  const Release& newer() const { return newer_; }
  // How the mode that the schema or a request spells `name` is compared: by its name in
  // the old release's schema, or a mode neither describes, compared on its episodes.
  const ModeComparison& Mode(std::string_view name) const;
  // The mode's name as the old release spells it, or `name` as it stands.
  std::string ModeName(std::string_view name) const;
  // One sentence for each mode left out, naming the release and what it missed.
  std::vector<std::string> Notes() const;

 private:
  Release older_;
  Release newer_;
  std::map<std::string, ModeComparison, std::less<>> modes_;  // by the old release's names
  ModeComparison unknown_{ComparedItems(nullptr), ""};        // modes no schema describes
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_COMPARE_RELEASES_H_
