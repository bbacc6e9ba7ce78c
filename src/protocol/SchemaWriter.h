// Writes the schema document: every mode's fixed answers, field lists and attributes.
#ifndef GROUPER_PROTOCOL_SCHEMAWRITER_H_
#define GROUPER_PROTOCOL_SCHEMAWRITER_H_

#include <cstdint>
#include <span>
#include <vector>

#include "records/FieldAttribute.h"
#include "records/FieldNames.h"

namespace grouper {

// What the schema publishes of one mode. The lists belong to the mode processor.
struct ModeDescription {
  const char* name;
  const char* description;
  int32_t maxEpisodes;
  bool hideSpellOutput;
  const FieldNames* inputEpisodeFields;
  const FieldNames* outputSpellFields;
  const FieldNames* outputEpisodeFields;
  std::span<const FieldAttributeOverride> attributeOverrides;  // the mode's own attributes
};

// Writes the document for `modes`, in the given order, into `buffer` with the buffer
// contract of the response; returns the count. A null buffer or a size of 0 gets nothing
// written, and the count is the length of the document.
uint32_t WriteSchema(const std::vector<ModeDescription>& modes, char* buffer, uint32_t size);

}  // namespace grouper

#endif  // GROUPER_PROTOCOL_SCHEMAWRITER_H_
