// A synthetic reference data set at the scale of a national release: code lists, rules,
// trigger tables, combinations and code texts that load without a load error. Used by
// the load benchmark and written out by grouper-synthdata.
#ifndef GROUPER_TOOLS_SYNTHDATA_SYNTHETICDATA_H_
#define GROUPER_TOOLS_SYNTHDATA_SYNTHETICDATA_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace grouper::synthdata {

struct SyntheticScale {
  std::size_t diagnoses = 12000;   // diagnosis codes
  std::size_t procedures = 11000;  // procedure codes
  std::size_t hrgRoots = 715;      // HRG roots of two to five splits ("AA22A".."AA22E"): 2,500 HRGs
  uint32_t seed = 7091;            // the same seed always gives the same data
};

// Plain file name ("Lists.csv", ...) -> its CSV text, for the six data files.
std::map<std::string, std::string> GenerateReferenceData(const SyntheticScale& scale = {});

}  // namespace grouper::synthdata

#endif  // GROUPER_TOOLS_SYNTHDATA_SYNTHETICDATA_H_
