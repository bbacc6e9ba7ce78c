// The interface of a grouping mode: its fixed answers, its preparation on the loaded
// reference data, its grouping of one request, and its four field-name lists.
#ifndef GROUPER_MODES_IMODEPROCESSOR_H_
#define GROUPER_MODES_IMODEPROCESSOR_H_

#include <cstdint>
#include <span>

#include "records/FieldAttribute.h"
#include "records/FieldNames.h"
#include "records/GroupingRequest.h"

namespace grouper {

class PrepareStatus;
class ReferenceData;

class IModeProcessor {
 public:
  virtual ~IModeProcessor() = default;

  // The mode's short name, the "Group" of a request.
  virtual const char* GetName() const = 0;
  virtual const char* GetDescription() const = 0;
  // Looks up everything the mode needs; true when all was found, otherwise each missing
  // piece is reported to `status`. References kept from an earlier Initialise are dropped
  // first, and the field lists are filled afresh.
  // REQUIRES: the reference data outlives every later Process call.
  virtual bool Initialise(const ReferenceData& data, PrepareStatus& status) = 0;
  // Groups the request in place; false reports an internal failure of the mode.
  // Reads only state that Initialise wrote, so calls on different requests may overlap.
  virtual bool Process(GroupingRequest& request) const = 0;
  virtual const FieldNames& GetOutputSpellFields() const = 0;
  virtual const FieldNames& GetOutputEpisodeFields() const = 0;
  virtual const FieldNames& GetInputSpellFields() const = 0;
  virtual const FieldNames& GetInputEpisodeFields() const = 0;
  virtual int32_t GetMaxEpisodes() const = 0;
  virtual bool GetHideSpellOutput() const = 0;
  // The mode's own schema attributes, which replace a field's default ones.
  virtual std::span<const FieldAttributeOverride> GetAttributeOverrides() const = 0;
};

}  // namespace grouper

#endif  // GROUPER_MODES_IMODEPROCESSOR_H_
