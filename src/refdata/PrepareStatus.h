// What a preparation could not find or read, for the operator who installs a data release:
// every problem in the order it was found, each under the name of the part that looked.
// It also keeps which validation list each part checks each field against, for hosts that
// offer the accepted codes during data entry.
#ifndef GROUPER_REFDATA_PREPARESTATUS_H_
#define GROUPER_REFDATA_PREPARESTATUS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace grouper {

class PrepareStatus {
 public:
  PrepareStatus() = default;

  // Problems reported from now on read "scope: what"; "" reports them bare.
  void SetScope(std::string_view scope) { scope_ = scope; }

  // Records one problem, for example "the trigger table Core4 has no field OPCS".
  void Missing(std::string_view what);

  bool ok() const { return problems_.empty(); }
  std::size_t count() const { return problems_.size(); }
  const std::vector<std::string>& problems() const { return problems_; }

  // Every problem, joined by "; ".
  std::string Text() const;

  // One field that the part in scope checks against a validation list.
  struct CheckedField {
    std::string scope;  // the part that registered the check, for instance the mode "NRD"
    std::string field;
    std::string list;  // the validation list
  };
  // Notes that the part in scope checks `field` against the validation list `list`.
  void NoteCheckedField(std::string_view field, std::string_view list) {
    checkedFields_.push_back(CheckedField{scope_, std::string(field), std::string(list)});
  }
  // Every noted check, in the order noted.
  const std::vector<CheckedField>& checkedFields() const { return checkedFields_; }

 private:
  std::string scope_;                        // prefix of the problems reported now
  std::vector<std::string> problems_;        // in the order they were found
  std::vector<CheckedField> checkedFields_;  // in the order noted
};

}  // namespace grouper

#endif  // GROUPER_REFDATA_PREPARESTATUS_H_
