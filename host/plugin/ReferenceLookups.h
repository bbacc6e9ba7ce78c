// The plug-in's data entry extensions as the host sees them: the codes a mode accepts for
// a field, and the text of an error HRG code. Both are optional exports; a plug-in without
// them answers nothing.
#ifndef GROUPER_HOST_PLUGIN_REFERENCELOOKUPS_H_
#define GROUPER_HOST_PLUGIN_REFERENCELOOKUPS_H_

#include <cstdint>
#include <optional>
#include <string>

#include "plugin/Plugin.h"

namespace grouper::host {

class ReferenceLookups {
 public:
  // Finds the extensions in `plugin`. REQUIRES: `plugin` outlives this object.
  explicit ReferenceLookups(const Plugin& plugin);

  // The codes `mode` accepts for `field`, as the plug-in's JSON array ("[]" for none);
  // nothing when the plug-in lacks the export or gives no complete answer.
  std::optional<std::string> Codes(const std::string& mode, const std::string& field) const;
  // The text of the error HRG `code`: "" when the reference data has none, or the
  // plug-in gives no complete answer; nothing when the plug-in lacks the export.
  std::optional<std::string> Text(const std::string& code) const;

  bool hasCodes() const { return codes_ != nullptr; }
  bool hasTexts() const { return text_ != nullptr; }

 private:
  using CodesFn = decltype(&CS_ValidationCodes);
  using TextFn = decltype(&CS_CodeText);

  CodesFn codes_ = nullptr;  // into the plug-in; null when it lacks the export
  TextFn text_ = nullptr;
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_PLUGIN_REFERENCELOOKUPS_H_
