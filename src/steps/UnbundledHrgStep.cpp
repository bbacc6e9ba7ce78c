#include "steps/UnbundledHrgStep.h"

#include "records/ItemNames.h"
#include "refdata/RequiredLookups.h"
#include "rules/ReferenceNames.h"
#include "steps/DayCountSuffix.h"
#include "steps/PositionText.h"
#include "steps/TriggerLookup.h"

namespace grouper {
namespace {

// The HRG of an activity that makes the record ungroupable.
constexpr std::string_view kUngroupedHrg = "UZ01Z";
// The table whose HRGs are counted by the rehabilitation days.
constexpr std::string_view kRehabilitationTable = "Urehab";
// The error codes of a procedure table's candidate that become errors on the procedure.
constexpr std::string_view kProcedureErrors[] = {"UZ05", "UZ06"};

// A combined procedure code ("A+B") is kept as received as well as where it matched.
bool IsCombinedCode(std::string_view code) { return code.find('+') != std::string_view::npos; }

// Whether table `at` of a group may have an entry, by the index's bits for the group.
bool HasEntry(uint32_t withEntry, std::size_t at) {
  return at >= TableEntryIndex::kMostTables || ((withEntry >> at) & 1) != 0;
}

// The index's bits for the second tables, which follow the `first` first ones.
uint32_t SecondTablesOf(uint32_t withEntry, std::size_t first) {
  return first >= TableEntryIndex::kMostTables ? ~uint32_t{0} : withEntry >> first;
}

}  // namespace

bool UnbundledHrgStep::Initialise(const RuleEvaluator* evaluator, const ReferenceData& data,
                                  PrepareStatus& status) {
  evaluator_ = nullptr;
  firstTables_.clear();
  secondTables_.clear();
  specialty_ = nullptr;
  entries_.Clear();
  ready_ = false;
  if (!RequireEvaluator(evaluator, "the unbundled HRG step", status)) return false;
  // Every lookup is made, so that each missing table is named.
  bool found = marker_.Initialise(data, status);
  if (!FindTables(setup_.firstTables, data, firstTables_, status)) found = false;
  if (!FindSpecialtyTable(data, status)) found = false;
  if (!FindTables(setup_.secondTables, data, secondTables_, status)) found = false;
  if (!found) {
    firstTables_.clear();
    secondTables_.clear();
    specialty_ = nullptr;
    return false;
  }
  std::vector<const TriggerTable*> indexed;
  for (const std::vector<NamedTable>* tables : {&firstTables_, &secondTables_}) {
    for (const NamedTable& named : *tables) indexed.push_back(named.table);
  }
  entries_.Build(indexed);
  evaluator_ = evaluator;
  ready_ = true;
  return true;
}

bool UnbundledHrgStep::FindTables(std::span<const std::string_view> names,
                                  const ReferenceData& data, std::vector<NamedTable>& tables,
                                  PrepareStatus& status) const {
  bool found = true;
  for (std::string_view name : names) {
    const TriggerTable* table = RequireTriggerTable(data, name, triggers::kOpcs, status);
    if (table == nullptr) {
      found = false;
      continue;
    }
    tables.push_back(NamedTable{name, table});
  }
  return found;
}

// The specialty table is optional: without it the specialty finds nothing. When the
// data has it, it must be keyed by the treatment specialty.
bool UnbundledHrgStep::FindSpecialtyTable(const ReferenceData& data, PrepareStatus& status) {
  if (!setup_.specialtyTable) return true;
  if (!data.triggers().contains(*setup_.specialtyTable)) return true;
  specialty_ = RequireTriggerTable(data, *setup_.specialtyTable, items::kTretspef, status);
  return specialty_ != nullptr;
}

StepOutcome UnbundledHrgStep::Run(DataRecord& record) const {
  if (!ready_) return StepOutcome::kNotRun;
  Findings findings;
  record.List(items::kProcedure);
  record.SetItem(items::kGateTriggerField, items::kProcedure);
  bool specialtyLookedUp = false;
  for (std::size_t position = 0; position < record.List(items::kProcedure).size(); ++position) {
    // A copy: a match blanks the code in the list, and the second tables still try it.
    const std::string code = record.List(items::kProcedure)[position];
    if (code.empty()) continue;
    record.SetItem(items::kGateTriggerPos, PositionText(position).view());
    const uint32_t withEntry = entries_.TablesOf(code);
    MatchProcedure(record, firstTables_, code, position, true, withEntry, findings);
    if (!specialtyLookedUp) {
      MatchSpecialty(record, findings);
      specialtyLookedUp = true;
    }
    MatchProcedure(record, secondTables_, code, position, false,
                   SecondTablesOf(withEntry, firstTables_.size()), findings);
  }
  if (!specialtyLookedUp) MatchSpecialty(record, findings);
  if (findings.ungroupable) return StepOutcome::kErrorHrg;
  return findings.appended ? StepOutcome::kMatched : StepOutcome::kNoMatch;
}

// The first table of `tables` whose entry for `code` selects a candidate: its HRG is
// appended, and the marker blanks what the match accounts for.
void UnbundledHrgStep::MatchProcedure(DataRecord& record, const std::vector<NamedTable>& tables,
                                      const std::string& code, std::size_t position,
                                      bool reportsErrors, uint32_t withEntry,
                                      Findings& findings) const {
  for (std::size_t at = 0; at < tables.size(); ++at) {
    if (!HasEntry(withEntry, at)) continue;
    const NamedTable& named = tables[at];
    const auto entry = named.table->find(code);
    if (entry == named.table->end()) continue;
    const auto choice = evaluator_->EvaluateTriggers(record, entry->second, Variant::kPlain);
    if (!choice) continue;

    const TriggerCandidate& candidate = *choice->candidate;
    ItemList& unbundled = record.List(items::kUnbundledHrg);
    if (candidate.result == kUngroupedHrg) {
      findings.ungroupable = true;
      unbundled.push_back(candidate.result);
      if (reportsErrors) {
        AppendNamedError(record, candidate.secondText, kProcedureErrors,
                         ErrorSubject{items::kProcedure, code, static_cast<int64_t>(position)});
      }
    } else if (named.name == kRehabilitationTable) {
      unbundled.push_back(WithDayCount(candidate.result, record, items::kRehabilitationdays));
    } else {
      unbundled.push_back(candidate.result);
    }
    findings.appended = true;
    if (IsCombinedCode(code)) record.List(items::kProcedureOld).push_back(code);
    marker_.MarkAndBlank(position, *choice, record.List(items::kProcedure));
    return;
  }
}

// The HRG of the treatment specialty, whatever the procedures.
void UnbundledHrgStep::MatchSpecialty(DataRecord& record, Findings& findings) const {
  if (specialty_ == nullptr) return;
  const std::string& specialty = record.Item(items::kTretspef);
  const TriggerLookup found =
      LookUpCode(*evaluator_, record, *specialty_, specialty, Variant::kPlain);
  if (!found.matched()) return;
  record.List(items::kUnbundledHrg).push_back(found.candidate->result);
  findings.appended = true;
  if (found.candidate->result == kUngroupedHrg) findings.ungroupable = true;
}

}  // namespace grouper
