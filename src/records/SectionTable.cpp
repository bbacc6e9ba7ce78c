/*
 * Turns a section number into text by array position, with an empty view for numbers outside it.
 */
#include "records/SectionTable.h"

namespace grouper {
namespace {
constexpr std::string_view kSections[] = {"episode", "spell"};
}  // namespace

std::string_view SectionName(int32_t section) {
  return section >= 0 && section < 2 ? kSections[section] : std::string_view();
}

}  // namespace grouper
