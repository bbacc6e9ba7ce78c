// What a comparison of two releases reads in the answers of one mode: the HRGs, the grouping
// method flags and the unbundled HRGs that the mode writes, on the spell where it shows
// the spell part and on each episode, besides success and the errors.
#ifndef GROUPER_HOST_COMPARE_COMPAREDITEMS_H_
#define GROUPER_HOST_COMPARE_COMPAREDITEMS_H_

#include <string>
#include <vector>

#include "plugin/Schema.h"

namespace grouper::host {

class ComparedItems {
 public:
  // The items of `mode` that are compared. A mode the schema does not describe compares
  // the episodes' items only.
  explicit ComparedItems(const ModeSchema* mode);

  // Every item name an answer is read for.
  const std::vector<std::string>& wanted() const { return wanted_; }
  // The item names the migration matrix reads besides what every reading keeps: none, for
  // it counts each part's HRG.
  const std::vector<std::string>& matrixWanted() const { return matrixWanted_; }
  const std::vector<std::string>& spellItems() const { return spellItems_; }
  const std::vector<std::string>& episodeItems() const { return episodeItems_; }
  // Whether the spell part shows, so that its success and HRG count.
  bool showsSpell() const { return showsSpell_; }
  // Whether the migration matrix counts the spell's HRG (admitted care) rather than each
  // episode's.
  bool matrixOnSpell() const { return matrixOnSpell_; }

 private:
  std::vector<std::string> wanted_;  // "Id" and the compared items
  std::vector<std::string> matrixWanted_;
  std::vector<std::string> spellItems_;    // compared on the spell
  std::vector<std::string> episodeItems_;  // compared on each episode
  bool showsSpell_ = false;
  bool matrixOnSpell_ = false;
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_COMPARE_COMPAREDITEMS_H_
