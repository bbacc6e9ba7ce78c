// JSON Lines output: the plug-in's answer to each request on a line of its own; an input
// record that could not be read gets a line in the same shape that says why.
#ifndef GROUPER_HOST_JSONL_JSONLINESOUTPUT_H_
#define GROUPER_HOST_JSONL_JSONLINESOUTPUT_H_

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "answer/AnswerCount.h"
#include "run/InputFormat.h"

namespace grouper::host {

class JsonLinesOutput : public OutputFormat {
 public:
  // `countAnswers`: whether each answer is read for the run summary's counts of groups,
  // HRGs and errors; a run that shows no summary skips that reading and counts each line
  // as a spell that grouped.
  // `detail`: how much of each answer the summary counts.
  explicit JsonLinesOutput(bool countAnswers, SummaryDetail detail = SummaryDetail::kShort)
      : countAnswers_(countAnswers), detail_(detail) {}

  std::unique_ptr<FormatScratch> NewScratch() const override;
  std::string_view unit() const override { return "lines"; }
  std::string Header() const override { return {}; }
  void Format(const GroupingCall& call, std::string_view answer, FormatScratch& scratch,
              std::string& out, RunSummary& summary) const override;
  // {"Line":N,"Success":false,"Errors":[{"Field":"INPUT","Message":"line N: ..."}],...}
  void Fault(const GroupingCall& call, const std::string& fault, std::string& out,
             RunSummary& summary) const override;

 private:
  const bool countAnswers_;
  const SummaryDetail detail_;
  const std::vector<std::string> noItems_;  // the answer's items the output reads: none
};

// The lines of `partial`, output written before a run stopped, that end in a line feed,
// and in `completeBytes` where the last of them ends.
uint64_t LinesWritten(std::istream& partial, uint64_t& completeBytes);

// The field named in the error that stands for an input record that could not be read.
inline constexpr char kInputField[] = "INPUT";

// The message of that error: the fault with its line.
std::string FaultMessage(uint64_t line, const std::string& fault);

}  // namespace grouper::host

#endif  // GROUPER_HOST_JSONL_JSONLINESOUTPUT_H_
