// Realistic admitted care (APC) grouping requests over a synthetic reference data set: spells
// of 1 to 87 episodes, 1 to 20 diagnoses and 0 to 12 procedures an episode, drawn so that
// they reach every grouping step (trauma, burns, unbundled and palliative care HRGs, code
// deletion, PNCO codes). Used by the APC benchmark.
#ifndef GROUPER_TOOLS_SYNTHDATA_APCREQUESTS_H_
#define GROUPER_TOOLS_SYNTHDATA_APCREQUESTS_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace grouper::synthdata {

// How the generator draws an episode's diagnoses and procedures from all the codes.
enum class CodeDraw {
  kUniform,  // every code as likely as any other: the caches' worst case
  kSkewed,   // a few codes often and most rarely, as in real activity: the k-th commonest
             // code drawn in proportion to 1/k, the commonest ones spread over the codes
};

class ApcRequestGenerator {
 public:
  // The codes are taken from `files`, the plain data files (GenerateReferenceData).
  explicit ApcRequestGenerator(const std::map<std::string, std::string>& files,
                               uint32_t seed = 7091, CodeDraw draw = CodeDraw::kUniform);

  // One request of a spell of `episodes` episodes (at most 87 carry distinct identifiers).
  std::string Request(std::size_t episodes);

  // One request of the typical mix: most spells of one or two episodes, a few long ones.
  std::string TypicalRequest() { return Request(TypicalEpisodeCount()); }

  // An episode count of the typical mix, 1 to 87.
  std::size_t TypicalEpisodeCount();

 private:
  struct Patient;

  std::string Episode(const Patient& patient, std::size_t number);
  void AppendDiagnoses(std::string& json);
  void AppendProcedures(std::string& json);

  std::size_t Next(std::size_t bound) { return random_() % bound; }
  bool Chance(double probability) {
    return std::uniform_real_distribution<>(0, 1)(random_) < probability;
  }
  const std::string& Pick(const std::vector<std::string>& codes) {
    return codes[Next(codes.size())];
  }
  // A code of `codes` drawn as the generator's CodeDraw says: by `skewed`, the draw of its
  // index, when there is one, else uniformly.
  using SkewedDraw = std::optional<std::discrete_distribution<std::size_t>>;
  const std::string& Draw(const std::vector<std::string>& codes, SkewedDraw& skewed) {
    return skewed ? codes[(*skewed)(random_)] : Pick(codes);
  }
  // 1 + a geometric count with the given mean excess, at most `limit`.
  std::size_t Count(double meanExcess, std::size_t limit);

  std::mt19937 random_;
  std::size_t spells_ = 0;
  // For a skewed draw, the draws of an index of diagnoses_ and procedures_ (the pools are
  // shuffled once so that the commonest codes fall anywhere); none for a uniform draw.
  SkewedDraw diagnosisDraw_;
  SkewedDraw procedureDraw_;
  std::vector<std::string> diagnoses_;         // the "ICD" validation list
  std::vector<std::string> procedures_;        // ranked by "ProcHier"
  std::vector<std::string> qualifiers_;        // "Approach" and "Site" codes
  std::vector<std::string> specialties_;       // the "TRETSPEF" validation list
  std::vector<std::string> traumaCodes_;       // keys of "Core4" / "ICD"
  std::vector<std::string> traumaProcedures_;  // "MTPH"
  std::vector<std::string> unbundled_;         // keys of the unbundled procedure tables
  std::vector<std::string> palliative_;        // keys of "USPC1" / "TRETSPEF"
  std::vector<std::string> criticalCare_;      // keys of "UNPCC" / "TRETSPEF"
  std::vector<std::string> combinations_;      // keys of the combination table
  std::vector<std::string> pnco_;              // "PNCO"
};

}  // namespace grouper::synthdata

#endif  // GROUPER_TOOLS_SYNTHDATA_APCREQUESTS_H_
