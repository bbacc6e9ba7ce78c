// The checks that need a whole admitted care spell: its episode count, the items that must
// agree between consecutive episodes, plausible ages and unique episode identifiers, then
// the spell record's own rules. Every error goes to the spell record.
#ifndef GROUPER_MODES_APC_SPELLVALIDATOR_H_
#define GROUPER_MODES_APC_SPELLVALIDATOR_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/GroupingRequest.h"
#include "records/ItemCatalog.h"
#include "validation/EpisodeValidator.h"

namespace grouper {

class SpellValidator : public EpisodeValidator {
 public:
  // The most episodes a spell may have.
  static constexpr std::size_t kMaxEpisodes = 87;

  // A validator without rules over `lists`; the errors of its own rules carry the spell
  // section. REQUIRES: as for EpisodeValidator.
  explicit SpellValidator(const ValidationListTable& lists)
      : EpisodeValidator(lists, Section::kSpell) {}

  // Appends `name` to the items that consecutive episodes must hold with equal values.
  void AddConsistencyField(std::string_view name) {
    consistencyFields_.push_back(ConsistencyField{std::string(name), FindItemId(name)});
  }

  // Checks the episode count and every consecutive pair of episodes, then runs the rules
  // on the spell record. True when nothing failed. A pair of which one lacks "Age" ends the
  // checks at once, and the spell record's rules do not run.
  bool ValidateSpell(GroupingRequest& request) const;

 private:
  // What has been reported already: each kind of pair error is reported once per spell.
  struct Reported;

  bool CheckConsistency(const DataRecord& previous, const DataRecord& current, DataRecord& spell,
                        Reported& reported) const;

  // A field that every episode of a spell must give alike, found by its catalogue id when
  // it has one.
  struct ConsistencyField {
    std::string name;
    std::optional<ItemId> id;
  };

  std::vector<ConsistencyField> consistencyFields_;  // in registration order
};

}  // namespace grouper

#endif  // GROUPER_MODES_APC_SPELLVALIDATOR_H_
