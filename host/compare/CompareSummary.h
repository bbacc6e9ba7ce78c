// What a comparison writes besides the changed records: the migration matrix as CSV and
// the few lines of summary that end the run on stderr.
#ifndef GROUPER_HOST_COMPARE_COMPARESUMMARY_H_
#define GROUPER_HOST_COMPARE_COMPARESUMMARY_H_

#include <string>
#include <vector>

#include "compare/MigrationCounts.h"

namespace grouper::host {

// "Mode,OldHRG,NewHRG,Count,Share" and one row per cell; the share (of the parts that had
// the old HRG in that mode) as a fraction with four decimals.
std::string MatrixCsv(const MigrationCounts& counts);

// The records compared and changed (with each mode's share), the five largest moves, and
// the records left out or unreadable.
std::string SummaryText(const MigrationCounts& counts, double seconds);

// `share` (0 to 1) with four decimals, as the matrix writes it.
std::string ShareText(double share);

// `part` of `whole` as a percentage with one decimal, "0.0" when `whole` is 0: how the
// summary and the report show the share of records changed.
std::string Percent(uint64_t part, uint64_t whole);

// `value` with `decimals` decimals, whatever the locale.
std::string Fixed(double value, int decimals);

}  // namespace grouper::host

#endif  // GROUPER_HOST_COMPARE_COMPARESUMMARY_H_
