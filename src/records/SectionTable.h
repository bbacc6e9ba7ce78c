// The section table: which part of a request an error came from.
#ifndef GROUPER_RECORDS_SECTIONTABLE_H_
#define GROUPER_RECORDS_SECTIONTABLE_H_

#include <cstdint>
#include <string_view>

namespace grouper {

enum class Section : int32_t { kEpisode = 0, kSpell = 1 };

// "episode" for 0, "spell" for 1, "" for any other number.
std::string_view SectionName(int32_t section);
inline std::string_view SectionName(Section section) {
  return SectionName(static_cast<int32_t>(section));
}

}  // namespace grouper

#endif  // GROUPER_RECORDS_SECTIONTABLE_H_
