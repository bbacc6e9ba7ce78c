/*
 * Rewrites the codes in place, byte for byte, so their lengths stay unchanged.
 */
#include "steps/UpperCaseCodes.h"

namespace grouper {

void UpperCaseCodes(ItemList& codes) {
  for (std::string& code : codes) {
    for (char& c : code) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
}

}  // namespace grouper
