#include "compare/AnswerDiff.h"

#include <algorithm>

namespace grouper::host {
namespace {

constexpr char kSpellPrefix[] = "Spell";

// Whether both parts list the same errors in the same order; their readable texts are
// written only when they differ.
bool SameErrors(const AnswerPart& older, const AnswerPart& newer) {
  if (older.errors.size() != newer.errors.size()) return false;
  for (std::size_t i = 0; i < older.errors.size(); ++i) {
    const AnswerError& a = older.errors[i];
    const AnswerError& b = newer.errors[i];
    if (a.field != b.field || a.message != b.message || a.value != b.value || a.index != b.index) {
      return false;
    }
  }
  return true;
}

std::string SuccessText(const AnswerPart& part) { return part.success ? "true" : "false"; }

// Compares one part of both answers: the items, then success (where it shows) and errors.
void DiffPart(const AnswerPart& older, const AnswerPart& newer,
              const std::vector<std::string>& names, bool withSuccess, std::size_t episode,
              const char* prefix, std::vector<FieldChange>& changes) {
  const auto note = [&](const std::string& field, std::string oldValue, std::string newValue) {
    if (oldValue == newValue) return;
    changes.push_back(
        FieldChange{episode, prefix + field, std::move(oldValue), std::move(newValue)});
  };
  for (const std::string& name : names) note(name, older.Item(name), newer.Item(name));
  if (withSuccess) note("Success", SuccessText(older), SuccessText(newer));
  if (!SameErrors(older, newer)) {
    note("Errors", Joined(older.ReadableErrors(), "; "), Joined(newer.ReadableErrors(), "; "));
  }
}

}  // namespace

std::vector<FieldChange> DiffAnswers(const Answer& older, const Answer& newer,
                                     const ComparedItems& items) {
  std::vector<FieldChange> changes;
  DiffPart(older.spell(), newer.spell(), items.spellItems(), items.showsSpell(),
           FieldChange::kSpell, kSpellPrefix, changes);
  const std::size_t episodes = std::max(older.episodeCount(), newer.episodeCount());
  for (std::size_t i = 0; i < episodes; ++i) {
    DiffPart(older.episode(i), newer.episode(i), items.episodeItems(), true, i, "", changes);
  }
  return changes;
}

std::string MatrixHrg(const Answer& answer, std::size_t episode) {
  const AnswerPart& part =
      episode == FieldChange::kSpell ? answer.spell() : answer.episode(episode);
  return part.Item("HRG");
}

}  // namespace grouper::host
