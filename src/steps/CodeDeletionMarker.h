// The code-deletion marker: works out which positions of a record's "Procedure" list a
// matched rule refers to, and blanks them, so that codes already accounted for by an
// unbundled HRG or a code combination no longer count for the core HRG steps.
//
// Contract:
//   Initialise(data, status) looks up the qualifier lists "Approach" and "Site"; false,
//   with each missing one reported to `status`, when either is missing. Lists of an
//   earlier call are dropped first either way.
//   Mark(...) adds the positions that one rule refers to into a bit set, one bit per
//   position of the list; MarkAndBlank(...) is the whole move of the unbundled HRG step.
//   Both do nothing before a successful Initialise; both are const and keep nothing
//   between calls, so many threads may use one marker on different records.
// Users: CodeDeleteLogic (code-delete marking) and UnbundledHrgStep (unbundled marking)
// each hold a marker of their own; admitted and outpatient care use it alike.
#ifndef GROUPER_STEPS_CODEDELETIONMARKER_H_
#define GROUPER_STEPS_CODEDELETIONMARKER_H_

#include <boost/dynamic_bitset.hpp>
#include <cstddef>
#include <string_view>

#include "records/DataRecord.h"
#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"
#include "rules/RuleEvaluator.h"
#include "steps/StepTables.h"

namespace grouper {

// One bit per position of a "Procedure" list: set for a code that is to be blanked.
using PositionMarks = boost::dynamic_bitset<>;

// Who drives the marker. The two differ in how far the marks reach beyond the listed
// codes: an unbundled HRG takes the qualifiers that follow its code with it; a code
// combination takes only the codes its rule's lists name.
enum class MarkingMode { kUnbundled, kCodeDelete };

class CodeDeletionMarker {
 public:
  // What the step reads; found at Initialise, not owned.
  struct Tables {
    const CodeList* approach = nullptr;  // "Approach"
    const CodeList* site = nullptr;      // "Site"
  };

  CodeDeletionMarker() = default;

  // Keeps the lists "Approach" and "Site". False when either is missing.
  // REQUIRES: `data` outlives every later Mark and MarkAndBlank.
  bool Initialise(const ReferenceData& data, PrepareStatus& status);

  // True after a successful Initialise.
  bool ready() const { return tables_.ready(); }

  // Adds to `marks` the positions of `procedures` that the conditions on "Procedure" of
  // `rule` refer to, for a rule that matched the code at position `trigger`. Conditions
  // on other items take no part. `marks` is resized to the list's size when it differs.
  // A condition's bounds come from the data and are not trusted: whatever they say, only
  // positions inside the list are read or marked. Nothing when not ready or `rule` is null.
  void Mark(std::size_t trigger, const Rule* rule, const ItemList& procedures, PositionMarks& marks,
            MarkingMode mode) const;

  // After a trigger evaluation chose `choice` for the code at position `trigger`: marks,
  // in unbundled mode, what the group's trigger rule and the candidate's rule refer to,
  // then the code itself and the qualifiers that follow it (empty entries between are
  // passed over), and sets every marked code to "". Nothing when not ready or `trigger`
  // lies outside the list.
  void MarkAndBlank(std::size_t trigger, const TriggerChoice& choice, ItemList& procedures) const;

  // True when `code` is an approach or site code: a code that qualifies the one before it.
  bool IsQualifier(std::string_view code) const;

 private:
  void MarkListed(const RuleCondition& condition, const ItemList& procedures, PositionMarks& marks,
                  MarkingMode mode) const;
  void MarkNested(const RuleCondition& condition, const ItemList& procedures, PositionMarks& marks,
                  MarkingMode mode) const;
  void MarkQualifierAfter(std::size_t trigger, const RuleCondition& condition,
                          const ItemList& procedures, PositionMarks& marks, MarkingMode mode) const;
  void MarkNext(std::size_t trigger, const RuleCondition& condition, const ItemList& procedures,
                PositionMarks& marks, MarkingMode mode) const;
  void MarkCodeAndItsQualifiers(std::size_t trigger, const ItemList& procedures,
                                PositionMarks& marks) const;

  StepTables<Tables> tables_;
};

// Sets every code of `procedures` whose bit is set in `marks` to "": a blanked code keeps
// its position, so that later steps' positions still point at the same entries. Bits
// beyond the list's end are ignored.
void BlankMarked(const PositionMarks& marks, ItemList& procedures);

}  // namespace grouper

#endif  // GROUPER_STEPS_CODEDELETIONMARKER_H_
