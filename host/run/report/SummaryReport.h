// The page of a run's summary: its HTML template and the script that draws a summary
// document as charts, built into the executable from the files beside this header.
#ifndef GROUPER_HOST_RUN_REPORT_SUMMARYREPORT_H_
#define GROUPER_HOST_RUN_REPORT_SUMMARYREPORT_H_

#include <string_view>

namespace grouper::host::report {

std::string_view SummaryReportHtml();
std::string_view SummaryReportScript();

}  // namespace grouper::host::report

#endif  // GROUPER_HOST_RUN_REPORT_SUMMARYREPORT_H_
