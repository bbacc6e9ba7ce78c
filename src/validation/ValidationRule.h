// One input check of a mode, as data: the item under test, the validation list its values
// must come from, and how a bad value is reported and mended. Each mode keeps a table of
// them in its own folder.
#ifndef GROUPER_VALIDATION_VALIDATIONRULE_H_
#define GROUPER_VALIDATION_VALIDATIONRULE_H_

#include <string_view>

namespace grouper {

struct ValidationRule {
  std::string_view field;             // the item under test
  std::string_view list;              // the validation list; "" accepts any non-empty value
  bool optional = false;              // an absent item, a "" value and "" entries pass
  std::string_view replacement = "";  // written over a value not in the list; "" for none
  std::string_view flagItem = "";     // inserted with "F" when a single value is not listed
  std::string_view reportAs = "";     // the field named in errors of single items; "" itself
};

}  // namespace grouper

#endif  // GROUPER_VALIDATION_VALIDATIONRULE_H_
