// The parts that every mode processor shares: its fixed answers and its four field-name
// lists, which each Initialise fills afresh from the mode's table of fields.
#ifndef GROUPER_MODES_MODEPROCESSORBASE_H_
#define GROUPER_MODES_MODEPROCESSORBASE_H_

#include <span>
#include <string_view>

#include "modes/IModeProcessor.h"

namespace grouper {

// A mode's fixed answers, as published in the schema.
struct ModeIdentity {
  const char* name;
  const char* description;
  int32_t maxEpisodes;
  bool hideSpellOutput;
};

// A mode's four field-name lists, in list order.
struct ModeFields {
  std::span<const std::string_view> inputSpell;
  std::span<const std::string_view> inputEpisode;
  std::span<const std::string_view> outputSpell;
  std::span<const std::string_view> outputEpisode;
};

class ModeProcessorBase : public IModeProcessor {
 public:
  explicit ModeProcessorBase(const ModeIdentity& identity) : identity_(identity) {}
  ModeProcessorBase(const ModeProcessorBase&) = delete;
  ModeProcessorBase& operator=(const ModeProcessorBase&) = delete;

  const char* GetName() const override { return identity_.name; }
  const char* GetDescription() const override { return identity_.description; }
  const FieldNames& GetOutputSpellFields() const override { return outputSpell_; }
  const FieldNames& GetOutputEpisodeFields() const override { return outputEpisode_; }
  const FieldNames& GetInputSpellFields() const override { return inputSpell_; }
  const FieldNames& GetInputEpisodeFields() const override { return inputEpisode_; }
  int32_t GetMaxEpisodes() const override { return identity_.maxEpisodes; }
  bool GetHideSpellOutput() const override { return identity_.hideSpellOutput; }

 protected:
  // Replaces the four lists with `fields`. A mode calls it at the end of a successful
  // Initialise, so a second preparation never lists a field twice.
  void FillFieldLists(const ModeFields& fields);
  // Empties the four lists, at the start of every Initialise.
  void ClearFieldLists();

 private:
  const ModeIdentity identity_;
  FieldNames inputSpell_;
  FieldNames inputEpisode_;
  FieldNames outputSpell_;
  FieldNames outputEpisode_;
};

}  // namespace grouper

#endif  // GROUPER_MODES_MODEPROCESSORBASE_H_
