// Realistic grouping requests of the modes other than admitted care (ACC, PCC, NCC, EM, NAC,
// NRD) over a synthetic reference data set: each field drawn from the codes its validation
// list accepts, the keys of the mode's trigger tables drawn so that records group, and now
// and then a value the list refuses, as in real extracts. Used by the mode benchmarks and
// written out by grouper-synthdata.
#ifndef GROUPER_TOOLS_SYNTHDATA_MODEREQUESTS_H_
#define GROUPER_TOOLS_SYNTHDATA_MODEREQUESTS_H_

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace grouper::synthdata {

class ModeRequestGenerator {
 public:
  // The modes it draws requests of, in the schema's spelling.
  static const std::vector<std::string>& Modes();

  // Requests of `mode` (one of Modes()) from the codes of `files`, the plain data files.
  ModeRequestGenerator(const std::map<std::string, std::string>& files, std::string mode,
                       uint32_t seed = 7091);

  // One request: a spell of one record, or of one record a day for the critical care of
  // children and newborns.
  std::string Request();

 private:
  std::string Record(std::size_t day, std::size_t days);
  // A code of the validation list `list`; rarely (`kInvalidShare`) one that it refuses.
  std::string Code(const std::string& list);
  // A JSON array of 1 + a geometric count (mean excess `mean`, at most `limit`) of codes.
  std::string Codes(const std::string& list, double mean, std::size_t limit);
  std::string Date(std::size_t dayOffset) const;
  std::size_t Next(std::size_t bound) { return random_() % bound; }

  const std::string mode_;
  std::mt19937 random_;
  std::size_t spells_ = 0;
  std::size_t startDay_ = 0;
  std::map<std::string, std::vector<std::string>> lists_;  // validation list -> its codes
};

}  // namespace grouper::synthdata

#endif  // GROUPER_TOOLS_SYNTHDATA_MODEREQUESTS_H_
