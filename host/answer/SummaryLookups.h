// What a kept summary takes from the plug-in: the texts of HRGs from the reference data's
// code table, and the spreadsheet damage a run's invalid values show against the codes each
// field accepts; with them, the summary document as a run keeps it, for the group command's
// --summary and the service's summary of a batch alike.
#ifndef GROUPER_HOST_ANSWER_SUMMARYLOOKUPS_H_
#define GROUPER_HOST_ANSWER_SUMMARYLOOKUPS_H_

#include <string>
#include <string_view>
#include <vector>

#include "plugin/Plugin.h"
#include "plugin/ReferenceLookups.h"
#include "run/RunSummary.h"
#include "run/SpreadsheetDamage.h"
#include "run/SummaryFiles.h"

namespace grouper::host {

class SummaryLookups {
 public:
  // REQUIRES: `plugin` outlives this object.
  explicit SummaryLookups(const Plugin& plugin);
  SummaryLookups(const SummaryLookups&) = delete;
  SummaryLookups& operator=(const SummaryLookups&) = delete;

  // The text of an HRG; "" when the code table has none.
  const HrgText& hrgText() const { return hrgText_; }
  // The spreadsheet damage the invalid values `summary` kept show, field by field.
  std::vector<SpreadsheetDamage> Damage(const RunSummary& summary) const;
  // The summary JSON document as `grouper group --summary FILE.json` writes it, ended by a
  // line feed; `unit` names the output records ("rows", "lines").
  std::string JsonFile(const RunSummary& summary, std::string_view unit,
                       const std::vector<SpreadsheetDamage>& damage) const;

 private:
  const ReferenceLookups lookups_;
  const HrgText hrgText_;  // over lookups_
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_ANSWER_SUMMARYLOOKUPS_H_
