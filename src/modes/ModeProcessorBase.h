// The parts that every mode processor shares: its fixed answers, its schema attributes, its
// four field-name lists, which it empties at the start of every Initialise and fills at the
// end of a successful one, and the refusal to group before a successful Initialise, so that
// no mode can forget any of them.
#ifndef GROUPER_MODES_MODEPROCESSORBASE_H_
#define GROUPER_MODES_MODEPROCESSORBASE_H_

#include <span>
#include <string_view>

#include "modes/IModeProcessor.h"
#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"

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

// Everything static about a mode; each mode's folder holds its own.
struct ModeDefinition {
  ModeIdentity identity;
  ModeFields fields;
  std::span<const FieldAttributeOverride> attributeOverrides;  // may be empty
};

class ModeProcessorBase : public IModeProcessor {
 public:
  // `notInitialised` is the "PLUGIN" error's text while the mode is not initialised.
  // REQUIRES: `definition`'s spans and `notInitialised` refer to static storage.
  ModeProcessorBase(const ModeDefinition& definition, std::string_view notInitialised)
      : definition_(definition), notInitialised_(notInitialised) {}
  ModeProcessorBase(const ModeProcessorBase&) = delete;
  ModeProcessorBase& operator=(const ModeProcessorBase&) = delete;

  // Empties the field lists, runs the mode's own InitialiseMode and, when that succeeds,
  // fills the lists; a second preparation never lists a field twice.
  bool Initialise(const ReferenceData& data, PrepareStatus& status) final;
  // Starts the request ungrouped and hands it to the mode's GroupRequest. False, with a
  // "PLUGIN" error on the spell, only when the mode has not been initialised: without its
  // checks and tables it would call unchecked records grouped.
  bool Process(GroupingRequest& request) const final;

  const char* GetName() const override { return definition_.identity.name; }
  const char* GetDescription() const override { return definition_.identity.description; }
  const FieldNames& GetOutputSpellFields() const override { return outputSpell_; }
  const FieldNames& GetOutputEpisodeFields() const override { return outputEpisode_; }
  const FieldNames& GetInputSpellFields() const override { return inputSpell_; }
  const FieldNames& GetInputEpisodeFields() const override { return inputEpisode_; }
  int32_t GetMaxEpisodes() const override { return definition_.identity.maxEpisodes; }
  bool GetHideSpellOutput() const override { return definition_.identity.hideSpellOutput; }
  std::span<const FieldAttributeOverride> GetAttributeOverrides() const override {
    return definition_.attributeOverrides;
  }

  // True after a successful Initialise, until the next one starts.
  bool initialised() const { return initialised_; }

 protected:
  // The mode's own preparation: drops what an earlier one kept, then looks up everything
  // the mode needs. True when all was found; each missing piece is reported to `status`.
  virtual bool InitialiseMode(const ReferenceData& data, PrepareStatus& status) = 0;
  // The mode's own grouping of a request, called only once the mode is initialised, with
  // the spell's grouped flag false; true unless the mode failed internally.
  virtual bool GroupRequest(GroupingRequest& request) const = 0;

 private:
  void FillFieldLists();
  void ClearFieldLists();

  const ModeDefinition definition_;  // its spans refer to the mode's static tables
  std::string_view notInitialised_;  // refers to a literal
  bool initialised_ = false;         // the last Initialise succeeded
  FieldNames inputSpell_;
  FieldNames inputEpisode_;
  FieldNames outputSpell_;
  FieldNames outputEpisode_;
};

}  // namespace grouper

#endif  // GROUPER_MODES_MODEPROCESSORBASE_H_
