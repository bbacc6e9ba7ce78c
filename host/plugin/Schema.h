// What the host learns from the plug-in's schema document: the modes, which fields each
// reads and writes, and which fields are lists.
#ifndef GROUPER_HOST_PLUGIN_SCHEMA_H_
#define GROUPER_HOST_PLUGIN_SCHEMA_H_

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace grouper::host {

// One grouping mode as the schema describes it. The output lists leave out the fixed
// "Id" and "Errors" entries that every mode has.
struct ModeSchema {
  std::string name;
  std::string description;
  bool hideSpellOutput = true;                  // the spell part is only a wrapper
  std::vector<std::string> inputEpisodeFields;  // without "Id"
  std::vector<std::string> outputSpellFields;
  std::vector<std::string> outputEpisodeFields;
};

class Schema {
 public:
  // Reads the schema document. Returns nothing and sets `error` when it is not one.
  static std::optional<Schema> Parse(std::string_view document, std::string& error);

  const std::vector<ModeSchema>& modes() const { return modes_; }
  // The mode of that short name as the plug-in spells it or, failing that, in any case
  // ("nrd" for "NRD"); null when there is none.
  const ModeSchema* FindMode(std::string_view name) const;
  // The short names of all modes, comma-separated, for messages.
  std::string ModeNames() const;
  // True when some mode types the field as a list of texts.
  bool IsListField(std::string_view name) const { return listFields_.count(name) != 0; }

 private:
  std::vector<ModeSchema> modes_;                  // in the schema's order
  std::set<std::string, std::less<>> listFields_;  // fields typed "stringarray"
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_PLUGIN_SCHEMA_H_
