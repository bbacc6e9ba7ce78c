// What two releases' answers to one request differ in: each compared item, success and the
// errors of the spell (where the mode shows it) and of every episode, as the field that
// changed with its old and new value, read as the CSV output shows them.
#ifndef GROUPER_HOST_COMPARE_ANSWERDIFF_H_
#define GROUPER_HOST_COMPARE_ANSWERDIFF_H_

#include <string>
#include <string_view>
#include <vector>

#include "answer/Answer.h"
#include "compare/ComparedItems.h"

namespace grouper::host {

struct FieldChange {
  std::size_t episode = 0;  // the episode's position in the request; kSpell for the spell
  std::string field;        // "HRG", "Success", "Errors"; the spell's as "SpellHRG", ...
  std::string oldValue;
  std::string newValue;

  static constexpr std::size_t kSpell = static_cast<std::size_t>(-1);
};

// Every difference between `older` and `newer`, the spell's first, then each episode's in
// request order; an episode that one answer lacks counts with empty values. In a mode that
// hides the spell part, the spell's errors and success count in each episode's, as the CSV
// output shows them.
std::vector<FieldChange> DiffAnswers(const Answer& older, const Answer& newer,
                                     const ComparedItems& items);

// The HRG the migration matrix counts for the part at `episode` (FieldChange::kSpell for
// the spell): the one its rows show, which any reading keeps. Valid while `answer` is.
std::string_view MatrixHrg(const Answer& answer, std::size_t episode);

}  // namespace grouper::host

#endif  // GROUPER_HOST_COMPARE_ANSWERDIFF_H_
