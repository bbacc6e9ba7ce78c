/*
 * The scope is written into a problem's text when it is reported, so a later change of scope
 * leaves stored problems as they are.
 */
#include "refdata/PrepareStatus.h"

namespace grouper {

void PrepareStatus::Missing(std::string_view what) {
  std::string problem;
  if (!scope_.empty()) {
    problem.append(scope_).append(": ");
  }
  problem.append(what);
  problems_.push_back(std::move(problem));
}

std::string PrepareStatus::Text() const {
  std::string text;
  for (const std::string& problem : problems_) {
    if (!text.empty()) text += "; ";
    text += problem;
  }
  return text;
}

}  // namespace grouper
