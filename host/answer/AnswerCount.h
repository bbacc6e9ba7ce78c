// What an answer counts in the run summary, decided in one place for every output format:
// whether the spell and each episode grouped, and the HRGs, grouping method flags,
// unbundled HRGs and errors it shows.
#ifndef GROUPER_HOST_ANSWER_ANSWERCOUNT_H_
#define GROUPER_HOST_ANSWER_ANSWERCOUNT_H_

#include <cstddef>
#include <string_view>

#include "answer/Answer.h"
#include "run/RunSummary.h"

namespace grouper::host {

// The spell grouped when its "Success" is true, or when it has episodes, every one of them
// grouped, and no error anywhere (an admitted care spell of one episode answers its own
// "Success" false, as its episode stands for it, yet it grouped); with errors when the
// spell or an episode lists one.
Outcome SpellOutcome(const Answer& answer);
// An episode grouped when its "Success" is true; with errors when it lists one.
Outcome EpisodeOutcome(const AnswerPart& episode);

// What CountAnswer counts besides outcomes, HRGs and errors.
enum class SummaryDetail {
  kShort,  // the summary on stderr: no grouping method flags, no unbundled HRGs
  kWhole,  // the summary kept in a file: those too
};

// Counts `answer` as one spell of `mode` with at least `requestEpisodes` episodes (those
// the answer lacks did not group): its outcome, its episodes' outcomes, the spell's HRG
// (else each episode's non-empty one), every error, and for the whole summary the same of
// grouping method flags and unbundled HRGs ("SD01A*5" counts SD01A five times).
void CountAnswer(const Answer& answer, std::string_view mode, std::size_t requestEpisodes,
                 SummaryDetail detail, RunSummary& summary);

}  // namespace grouper::host

#endif  // GROUPER_HOST_ANSWER_ANSWERCOUNT_H_
