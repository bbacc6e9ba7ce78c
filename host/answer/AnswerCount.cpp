/*
 * Turns one parsed answer into counts on a RunSummary. CountAnswer settles how each episode ended,
 * hands those counts over with the spell's outcome, then adds HRGs and errors and, for the whole
 * summary, flags and unbundled HRGs. Codes come from the spell when it has its own and from the
 * episodes otherwise, so the same kind of code is not counted at both levels; errors are counted
 * at both. The answer is only read, and the summary is the one thing changed.
 */
#include "answer/AnswerCount.h"

#include <algorithm>
#include <charconv>

#include "run/SpreadsheetDamage.h"

namespace grouper::host {
namespace {

bool AnyErrors(const Answer& answer) {
  if (answer.spell().hasErrors()) return true;
  for (std::size_t i = 0; i < answer.episodeCount(); ++i) {
    if (answer.episode(i).hasErrors()) return true;
  }
  return false;
}

// No episodes gives false, so a spell whose own success is false cannot pass as grouped on an
// empty list.
bool EveryEpisodeGrouped(const Answer& answer) {
  if (answer.episodeCount() == 0) return false;
  for (std::size_t i = 0; i < answer.episodeCount(); ++i) {
    if (!answer.episode(i).success) return false;
  }
  return true;
}

// An unbundled HRG with its multiplier: "SD01A*5" is SD01A five times.
std::pair<std::string_view, uint64_t> Unbundled(std::string_view entry) {
  // The last star splits the entry: in "SD01A*5" it is at index 5, leaving "5" as the digits.
  const std::size_t star = entry.rfind('*');
  if (star == std::string_view::npos) return {entry, 1};
  uint64_t times = 0;
  const std::string_view digits = entry.substr(star + 1);
  const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), times);
  // A multiplier that is missing, zero, too large for uint64_t or followed by other characters
  // leaves the entry whole, counted once: "SD01A*5x" counts under that very text.
  if (failure != std::errc() || end != digits.data() + digits.size() || times == 0) {
    return {entry, 1};
  }
  return {entry.substr(0, star), times};
}

void CountUnbundledOf(const AnswerPart& part, std::string_view mode, RunSummary& summary) {
  for (const std::string_view entry : part.unbundled) {
    const auto [hrg, times] = Unbundled(entry);
    // An entry such as "*5" splits into an empty HRG, which is passed over.
    if (!hrg.empty()) summary.CountUnbundledHrg(mode, hrg, times);
  }
}

// The spell's own code when it has one, else each episode's non-empty one.
template <typename CodeOf, typename CountFn>
void CountSpellElseEpisodes(const Answer& answer, CodeOf code, CountFn count) {
  if (!code(answer.spell()).empty()) return count(code(answer.spell()));
  for (std::size_t i = 0; i < answer.episodeCount(); ++i) {
    const std::string_view text = code(answer.episode(i));
    if (!text.empty()) count(text);
  }
}

// The message of a value that is not one of those its field accepts.
constexpr std::string_view kInvalid = "is invalid";

// Counts the error, and keeps an invalid value that may show what a spreadsheet did.
void CountErrorOf(const AnswerError& error, std::string_view mode, RunSummary& summary) {
  summary.CountError(error.field, error.message);
  if (error.message == kInvalid && MaySpeakOfDamage(error.value)) {
    summary.CountInvalidValue(mode, error.field, error.value);
  }
}

}  // namespace

Outcome SpellOutcome(const Answer& answer) {
  const bool errors = AnyErrors(answer);
  // The spell's own success wins even over a failed episode. Without it, a single error anywhere
  // gives kNotGrouped, not kGroupedWithErrors.
  if (answer.spell().success) return errors ? Outcome::kGroupedWithErrors : Outcome::kGrouped;
  return !errors && EveryEpisodeGrouped(answer) ? Outcome::kGrouped : Outcome::kNotGrouped;
}

Outcome EpisodeOutcome(const AnswerPart& episode) {
  if (!episode.success) return Outcome::kNotGrouped;
  return episode.hasErrors() ? Outcome::kGroupedWithErrors : Outcome::kGrouped;
}

void CountAnswer(const Answer& answer, std::string_view mode, std::size_t requestEpisodes,
                 SummaryDetail detail, RunSummary& summary) {
  OutcomeCounts episodes;
  for (std::size_t i = 0; i < answer.episodeCount(); ++i) {
    episodes.Add(EpisodeOutcome(answer.episode(i)));
  }
  // With 3 episodes requested and 2 answered, one more counts as not grouped. The test also keeps
  // the unsigned subtraction from wrapping when the answer has more.
  if (requestEpisodes > answer.episodeCount()) {
    episodes.Add(Outcome::kNotGrouped, requestEpisodes - answer.episodeCount());
  }
  summary.CountSpell(mode, SpellOutcome(answer), episodes);
  CountSpellElseEpisodes(
      answer, [](const AnswerPart& part) -> std::string_view { return part.hrg; },
      [&](std::string_view hrg) { summary.CountHrg(mode, hrg); });
  for (const AnswerError& error : answer.spell().errors) CountErrorOf(error, mode, summary);
  for (std::size_t i = 0; i < answer.episodeCount(); ++i) {
    for (const AnswerError& error : answer.episode(i).errors) CountErrorOf(error, mode, summary);
  }
  if (detail == SummaryDetail::kShort) return;
  CountSpellElseEpisodes(
      answer, [](const AnswerPart& part) -> std::string_view { return part.groupingMethodFlag; },
      [&](std::string_view flag) { summary.CountGroupingMethodFlag(mode, flag); });
  // The choice rests on the list, not its entries: a spell list holding only empty texts still
  // keeps the episodes' lists from being counted.
  if (!answer.spell().unbundled.empty()) {
    CountUnbundledOf(answer.spell(), mode, summary);
  } else {
    for (std::size_t i = 0; i < answer.episodeCount(); ++i) {
      CountUnbundledOf(answer.episode(i), mode, summary);
    }
  }
}

}  // namespace grouper::host
