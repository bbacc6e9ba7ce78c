#include "compare/AnswerDiff.h"

#include <algorithm>

namespace grouper::host {
namespace {

constexpr char kSpellPrefix[] = "Spell";

// One part of an answer as a row of the CSV output shows it: in a mode that hides the spell
// part, the spell only wraps the episode, so its errors come first among the episode's and
// its success bounds the episode's.
struct ShownPart {
  const AnswerPart& part;
  const AnswerPart* wrapper;  // the hidden spell part; null where the spell shows

  bool success() const { return part.success && (wrapper == nullptr || wrapper->success); }
  std::size_t errorCount() const {
    return part.errors.size() + (wrapper != nullptr ? wrapper->errors.size() : 0);
  }
  const AnswerError& error(std::size_t i) const {
    const std::size_t wrapped = wrapper != nullptr ? wrapper->errors.size() : 0;
    return i < wrapped ? wrapper->errors[i] : part.errors[i - wrapped];
  }
  std::string ErrorsText() const {
    std::vector<std::string> texts =
        wrapper != nullptr ? wrapper->ReadableErrors() : std::vector<std::string>();
    for (std::string& text : part.ReadableErrors()) texts.push_back(std::move(text));
    return Joined(texts, "; ");
  }
};

// Whether both list the same errors in the same order; their readable texts are written
// only when they differ.
bool SameErrors(const ShownPart& older, const ShownPart& newer) {
  if (older.errorCount() != newer.errorCount()) return false;
  for (std::size_t i = 0; i < older.errorCount(); ++i) {
    const AnswerError& a = older.error(i);
    const AnswerError& b = newer.error(i);
    if (a.field != b.field || a.message != b.message || a.value != b.value || a.index != b.index) {
      return false;
    }
  }
  return true;
}

std::string SuccessText(bool success) { return success ? "true" : "false"; }

// Compares one part of both answers: the items, then success and the errors.
void DiffPart(const ShownPart& older, const ShownPart& newer, const std::vector<std::string>& names,
              std::size_t episode, const char* prefix, std::vector<FieldChange>& changes) {
  const auto note = [&](const std::string& field, std::string oldValue, std::string newValue) {
    if (oldValue == newValue) return;
    changes.push_back(
        FieldChange{episode, prefix + field, std::move(oldValue), std::move(newValue)});
  };
  for (const std::string& name : names) note(name, older.part.Item(name), newer.part.Item(name));
  note("Success", SuccessText(older.success()), SuccessText(newer.success()));
  if (!SameErrors(older, newer)) note("Errors", older.ErrorsText(), newer.ErrorsText());
}

}  // namespace

std::vector<FieldChange> DiffAnswers(const Answer& older, const Answer& newer,
                                     const ComparedItems& items) {
  std::vector<FieldChange> changes;
  const bool hidden = !items.showsSpell();
  if (!hidden) {
    DiffPart({older.spell(), nullptr}, {newer.spell(), nullptr}, items.spellItems(),
             FieldChange::kSpell, kSpellPrefix, changes);
  }
  const std::size_t episodes = std::max(older.episodeCount(), newer.episodeCount());
  for (std::size_t i = 0; i < episodes; ++i) {
    DiffPart({older.episode(i), hidden ? &older.spell() : nullptr},
             {newer.episode(i), hidden ? &newer.spell() : nullptr}, items.episodeItems(), i, "",
             changes);
  }
  return changes;
}

std::string_view MatrixHrg(const Answer& answer, std::size_t episode) {
  const AnswerPart& part =
      episode == FieldChange::kSpell ? answer.spell() : answer.episode(episode);
  return part.hrg;
}

}  // namespace grouper::host
