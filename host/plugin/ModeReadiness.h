// Which modes of a prepared plug-in initialised and why the others did not: a data release
// that lacks what some modes need still groups with the rest, and the host says once which
// modes are unavailable.
#ifndef GROUPER_HOST_PLUGIN_MODEREADINESS_H_
#define GROUPER_HOST_PLUGIN_MODEREADINESS_H_

#include <string>
#include <string_view>
#include <vector>

#include "plugin/Plugin.h"
#include "plugin/Schema.h"

namespace grouper::host {

// One mode after a preparation.
struct ModeState {
  std::string name;            // the mode's short name, as the schema spells it
  bool initialised = true;     // it found everything it needs in the reference data
  std::string reason;          // why not: the plug-in's problems under the mode's name, "; "-joined
  std::string notInitialised;  // the message of the plug-in's "PLUGIN" error for its requests
};

class ModeReadiness {
 public:
  // The modes of `schema`, each initialised unless `prepareError` (the plug-in's text of
  // "MODE: problem" entries joined by "; ") names it. The plug-in is asked once for each
  // mode that did not initialise how it answers a request for it. An error that names no
  // mode leaves every mode not initialised, for that reason.
  static ModeReadiness Of(const Plugin& plugin, const Schema& schema,
                          std::string_view prepareError);

  const std::vector<ModeState>& modes() const { return modes_; }
  bool AnyInitialised() const;
  bool AllInitialised() const;
  // The state of the mode of that name, spelt as the schema spells it; null when none.
  const ModeState* Find(std::string_view name) const;

  // One sentence for stderr: "the modes ACC and NCC are unavailable (ACC: no validation
  // list ACC_CCUF; NCC: ...); their requests are answered as not initialised"; "" when
  // every mode initialised.
  std::string UnavailableNotice() const;

 private:
  std::vector<ModeState> modes_;  // in the schema's order
};

// Splits the plug-in's preparation error into the problems of each of `modes`: an entry
// belongs to the mode whose "NAME: " it starts with, and text up to the next such entry is
// part of it. Returns one reason per mode, in the order of `modes` ("" for none).
std::vector<std::string> ProblemsByMode(std::string_view prepareError,
                                        const std::vector<std::string>& modes);

}  // namespace grouper::host

#endif  // GROUPER_HOST_PLUGIN_MODEREADINESS_H_
