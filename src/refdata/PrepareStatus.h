// What a preparation could not find or read, for the operator who installs a data release:
// every problem in the order it was found, each under the name of the part that looked.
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

 private:
  std::string scope_;                  // prefix of the problems reported now
  std::vector<std::string> problems_;  // in the order they were found
};

}  // namespace grouper

#endif  // GROUPER_REFDATA_PREPARESTATUS_H_
