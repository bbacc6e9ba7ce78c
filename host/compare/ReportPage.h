// The report of a comparison as one self-contained HTML page (its style inline, no script,
// no font or image from elsewhere): the totals per mode, the largest moves as a bar chart,
// the HRGs that appear or disappear, the error kinds that grew or shrank and the whole
// migration matrix.
#ifndef GROUPER_HOST_COMPARE_REPORTPAGE_H_
#define GROUPER_HOST_COMPARE_REPORTPAGE_H_

#include <string>
#include <vector>

#include "compare/MigrationCounts.h"

namespace grouper::host {

// What the page says of the two releases compared.
struct ReportHeading {
  std::string oldRelease;  // for instance the data folder and the plug-in's version
  std::string newRelease;
  std::vector<std::string> notes;  // the modes left out, one sentence each
};

std::string ReportPage(const MigrationCounts& counts, const ReportHeading& heading);

}  // namespace grouper::host

#endif  // GROUPER_HOST_COMPARE_REPORTPAGE_H_
