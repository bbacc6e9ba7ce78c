// What a step makes of a chosen HRG: an HRG beginning with "U" is an error HRG, whose
// candidate's second text names the error.
#ifndef GROUPER_STEPS_ERRORHRG_H_
#define GROUPER_STEPS_ERRORHRG_H_

#include <string_view>

namespace grouper {

inline bool IsErrorHrg(std::string_view hrg) { return hrg.starts_with('U'); }

}  // namespace grouper

#endif  // GROUPER_STEPS_ERRORHRG_H_
