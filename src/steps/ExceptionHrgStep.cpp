#include "steps/ExceptionHrgStep.h"

#include "records/ItemNames.h"
#include "rules/ReferenceNames.h"
#include "steps/ErrorHrg.h"

namespace grouper {
namespace {

// The system's own text, spelling included.
constexpr std::string_view kGlobalExceptionMessage = "Global exception grouped to chaper U";

}  // namespace

bool ExceptionHrgStep::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data) {
  evaluator_ = nullptr;
  globalExceptions_ = nullptr;
  if (evaluator == nullptr) return false;
  const TriggerTable* table = data.FindTriggerTable(triggers::kCore5, triggers::kDefault);
  if (table == nullptr) return false;
  const auto entry = table->find(triggers::kDefaultValue);
  if (entry == table->end()) return false;
  evaluator_ = evaluator;
  globalExceptions_ = &entry->second;
  return true;
}

bool ExceptionHrgStep::Run(DataRecord& record) const {
  if (evaluator_ == nullptr || globalExceptions_ == nullptr) return false;
  const auto choice = evaluator_->EvaluateTriggers(record, *globalExceptions_, Variant::kPlain);
  if (!choice) return true;
  const std::string& hrg = choice->candidate->result;
  if (IsErrorHrg(hrg))
    record.AddError(GroupingError(items::kEpisodeField, kGlobalExceptionMessage));
  record.SetItem(items::kExceptHrg, hrg);
  return true;
}

}  // namespace grouper
