/*
 * Looks up named lists, rules and trigger tables in the loaded reference data and turns each
 * failed lookup into one message passed to the caller's PrepareStatus. A failure is returned as
 * null or false, so the caller must test the result before using it. The pointers lead into the
 * tables of `data`, so the next Load invalidates them.
 */
#include "refdata/RequiredLookups.h"

#include <string>

namespace grouper {
namespace {

// Puts one space between its two parts and none around them, so a text that continues another must
// bring its own leading space.
std::string Named(std::string_view what, std::string_view name) {
  std::string text(what);
  text.append(" ").append(name);
  return text;
}

}  // namespace

const CodeList* RequireList(const ReferenceData& data, std::string_view name,
                            PrepareStatus& status) {
  const CodeList* list = data.FindList(name);
  if (list == nullptr) status.Missing(Named("no list", name));
  return list;
}

const ValidationList* RequireValidationList(const ReferenceData& data, std::string_view name,
                                            PrepareStatus& status) {
  const auto found = data.validationLists().find(name);
  if (found != data.validationLists().end()) return &found->second;
  status.Missing(Named("no validation list", name));
  return nullptr;
}

const Rule* RequireRule(const ReferenceData& data, std::string_view name, PrepareStatus& status) {
  const Rule* rule = data.FindRule(name);
  if (rule == nullptr) status.Missing(Named("no rule", name));
  return rule;
}

const TriggerTable* RequireTriggerTable(const ReferenceData& data, std::string_view grouping,
                                        std::string_view field, PrepareStatus& status) {
  // Searches level by level because FindTriggerTable returns null for either miss, and the two
  // need different messages.
  const auto table = data.triggers().find(grouping);
  if (table == data.triggers().end()) {
    status.Missing(Named("no trigger table", grouping));
    return nullptr;
  }
  const auto fieldTable = table->second.find(field);
  if (fieldTable == table->second.end()) {
    // For grouping "A" and field "B" this gives "the trigger table A has no field B".
    status.Missing(Named("the trigger table", grouping) + Named(" has no field", field));
    return nullptr;
  }
  return &fieldTable->second;
}

const TriggerEntry* RequireTriggerEntry(const ReferenceData& data, std::string_view grouping,
                                        std::string_view field, std::string_view value,
                                        PrepareStatus& status) {
  const TriggerTable* table = RequireTriggerTable(data, grouping, field, status);
  // RequireTriggerTable has already reported the miss; a second message here would repeat it.
  if (table == nullptr) return nullptr;
  const auto entry = table->find(value);
  if (entry != table->end()) return &entry->second;
  status.Missing(Named("the trigger table", grouping) + Named(" field", field) +
                 Named(" has no entry", value));
  return nullptr;
}

bool RequireEvaluator(const RuleEvaluator* evaluator, std::string_view step,
                      PrepareStatus& status) {
  if (evaluator != nullptr) return true;
  status.Missing(std::string(step) + " has no rule evaluator");
  return false;
}

}  // namespace grouper
