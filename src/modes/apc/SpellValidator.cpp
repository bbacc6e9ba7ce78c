/*
 * Checks a whole spell by walking its episodes in consecutive pairs and then running the inherited
 * rules on the spell record. CheckConsistency compares the registered fields of a pair, while
 * ValidateSpell itself handles count, ages and identifiers. A Reported value is shared by all
 * pairs, so a repeated failure still makes the result false but adds no second error. Consistency
 * fields have to be registered before validation, as their positions index the reported flags.
 */
#include "modes/apc/SpellValidator.h"

#include "records/ItemNames.h"
#include "records/NumberText.h"
#include "records/TextKey.h"

namespace grouper {
namespace {

constexpr std::string_view kAgeMissing = "Age must be present in every episode";

// The years an age may rise across an episode of `days` days: one for up to 364 days, two
// for 365 to 729, and so on ((days + 365) / 365, without overflowing for a huge duration).
int64_t AllowedAgeRise(int64_t days) { return days >= 0 ? days / 365 + 1 : (days + 365) / 365; }

int64_t LenientItem(const DataRecord& record, ItemName name) {
  const std::string* text = record.FindItem(name);
  return text == nullptr ? 0 : ReadLenientInteger(*text);
}

// These errors carry the episode section although they are added to the spell record; the
// inherited rules use the spell section.
void AddSpellCheckError(DataRecord& spell, std::string_view field, MessageCode code) {
  spell.AddError(GroupingError(field, "", code, Section::kEpisode));
}

}  // namespace

struct SpellValidator::Reported {
  std::vector<bool> consistencyFields;  // by registration position
  bool ageFall = false;
  bool ageRise = false;
  bool duplicateId = false;
};

bool SpellValidator::ValidateSpell(GroupingRequest& request) const {
  DataRecord& spell = request.spell;
  const std::vector<DataRecord>& episodes = request.episodes;
  bool result = true;
  // An empty spell and one of 88 episodes get the same code, and neither ends the checks.
  if (episodes.empty() || episodes.size() > kMaxEpisodes) {
    result = false;
    AddSpellCheckError(spell, "", MessageCode::kSpellExceeds87Episodes);
  }
  // Views of the episodes' own identifiers, which nothing here changes.
  boost::unordered_flat_set<std::string_view, TextHash, TextEqual> seenIds;
  if (episodes.size() > 1) {
    seenIds.reserve(episodes.size());
    // The loop inserts just the later episode of each pair, so the first identifier has to be
    // entered here.
    if (const std::string* id = episodes.front().FindItem(items::kId)) seenIds.insert(*id);
  }
  Reported reported;
  // Only consecutive episodes are compared: a spell of one episode has nothing to report.
  if (episodes.size() > 1) reported.consistencyFields.assign(consistencyFields_.size(), false);
  for (std::size_t k = 1; k < episodes.size(); ++k) {
    const DataRecord& previous = episodes[k - 1];
    const DataRecord& current = episodes[k];
    if (!CheckConsistency(previous, current, spell, reported)) result = false;
    const std::string* previousAge = previous.FindItem(items::kAge);
    const std::string* currentAge = current.FindItem(items::kAge);
    if (previousAge == nullptr || currentAge == nullptr) {
      spell.AddError(GroupingError(items::kAge, kAgeMissing));
      // Ages cannot be compared, so this leaves at once, skipping the remaining pairs and
      // Validate.
      return false;
    }
    const int64_t before = ReadLenientInteger(*previousAge);
    const int64_t after = ReadLenientInteger(*currentAge);
    if (after < before) {
      result = false;
      if (!reported.ageFall) AddSpellCheckError(spell, items::kAge, MessageCode::kFallsInEpisodes);
      reported.ageFall = true;
    }
    const int64_t days = LenientItem(previous, items::kEpiDurValue);
    // The limit comes from the earlier episode's duration: from age 40 to 42 is an error after 364
    // days, which allow 1 year, but not after 365, which allow 2. The subtraction saturates so
    // that extreme ages cannot overflow.
    if (SaturatingSubtract(after, before) > AllowedAgeRise(days)) {
      result = false;
      if (!reported.ageRise) {
        AddSpellCheckError(spell, items::kAge, MessageCode::kRisesMoreThanExpected);
      }
      reported.ageRise = true;
    }
    const std::string* previousId = previous.FindItem(items::kId);
    const std::string* currentId = current.FindItem(items::kId);
    if (previousId == nullptr || currentId == nullptr) continue;
    // The set holds identifiers from earlier pairs too, so A, B, A is caught although the repeats
    // are not neighbours.
    if (seenIds.insert(std::string_view(*currentId)).second) continue;
    result = false;
    if (!reported.duplicateId)
      AddSpellCheckError(spell, items::kId, MessageCode::kNotUniqueInSpell);
    reported.duplicateId = true;
  }
  // Validate stands first so that it runs, and adds its errors, even when the result is already
  // false.
  return Validate(spell) && result;
}

bool SpellValidator::CheckConsistency(const DataRecord& previous, const DataRecord& current,
                                      DataRecord& spell, Reported& reported) const {
  bool consistent = true;
  for (std::size_t f = 0; f < consistencyFields_.size(); ++f) {
    const ConsistencyField& field = consistencyFields_[f];
    const std::string* before =
        field.id ? previous.FindItem(*field.id) : previous.FindItem(field.name);
    const std::string* after =
        field.id ? current.FindItem(*field.id) : current.FindItem(field.name);
    // A field absent from either episode, or from both, counts as inconsistent.
    if (before != nullptr && after != nullptr && *before == *after) continue;
    consistent = false;
    if (!reported.consistencyFields[f]) {
      AddSpellCheckError(spell, field.name, MessageCode::kInconsistentInSpell);
    }
    reported.consistencyFields[f] = true;
  }
  return consistent;
}

}  // namespace grouper
