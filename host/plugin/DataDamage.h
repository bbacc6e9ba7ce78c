// Whether the reference data a plug-in prepared with is damaged, read from its load
// report: a host refuses such data unless the user chose to go on with it.
#ifndef GROUPER_HOST_PLUGIN_DATADAMAGE_H_
#define GROUPER_HOST_PLUGIN_DATADAMAGE_H_

#include <string>
#include <string_view>

namespace grouper::host {

// The defects of the load report `reportJson` (the text of CS_LastPrepareReport), each
// naming its file and saying why, joined by "; "; "" when the report does not call the
// data damaged, or is empty (a plug-in without the report).
std::string DamageOf(std::string_view reportJson);

}  // namespace grouper::host

#endif  // GROUPER_HOST_PLUGIN_DATADAMAGE_H_
