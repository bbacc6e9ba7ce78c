// CSV output: one row per episode with its identifiers, the input columns it keeps, the
// mode's output items, "Success" and the errors in readable form. Modes that show a spell
// part add its items as "Spell" columns (SpellHRG, ...; an item already named Spell... keeps
// its name), with SpellSuccess and SpellErrors; in the other modes the spell's errors join
// each row's own. With a trace, the last columns hold the grouping traces as compact JSON:
// "SpellTrace" (where the spell part shows) and "Trace".
#ifndef GROUPER_HOST_CSV_CSVOUTPUT_H_
#define GROUPER_HOST_CSV_CSVOUTPUT_H_

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "answer/Answer.h"
#include "answer/AnswerCount.h"
#include "csv/CsvLayout.h"
#include "csv/CsvSettings.h"
#include "plugin/Schema.h"
#include "run/InputFormat.h"

namespace grouper::host {

class CsvOutput : public OutputFormat {
 public:
  // `withSpellId`: whether the rows start with the spell identifier. The settings give the
  // delimiter and the names of the kept columns, which follow the episode's "Id";
  // `withTrace`: whether the rows end with the trace columns.
  CsvOutput(const ModeSchema& mode, bool withSpellId, const CsvSettings& settings = {},
            bool withTrace = false);

  // Names the columns of the CSV input in the errors: an entry of a list read from
  // numbered columns is named by its column (`Diagnosis_3 is invalid (value "X")`).
  // REQUIRES: `layout` outlives the output.
  void NameColumnsOf(const CsvLayout& layout) { layout_ = &layout; }

  // Counts the whole summary (grouping method flags and unbundled HRGs too), not only the
  // short one.
  void CountWholeSummary() { detail_ = SummaryDetail::kWhole; }

  // A column name the header holds twice (a kept column that the grouping writes too);
  // "" when every name is unique.
  std::string RepeatedColumn() const;

  std::unique_ptr<FormatScratch> NewScratch() const override;
  std::string_view unit() const override { return "rows"; }
  std::string Header() const override;

  // The spells whose rows `partial`, output of CSV input written before a run stopped,
  // holds after its header (runs of one SpellId, or rows when `withSpellId` is false),
  // and in `completeBytes` where the last whole row ends.
  static uint64_t SpellsWritten(std::istream& partial, bool withSpellId, char delimiter,
                                uint64_t& completeBytes);
  void Format(const GroupingCall& call, std::string_view answer, FormatScratch& scratch,
              std::string& out, RunSummary& summary) const override;
  void Fault(const GroupingCall& call, const std::string& fault, std::string& out,
             RunSummary& summary) const override;

 private:
  std::size_t RowCount(const GroupingCall& call) const;
  // `error` in readable form, named by the input's column where it has one.
  std::string Readable(const AnswerError& error) const;

  const ModeSchema mode_;
  const bool withSpellId_;
  const char delimiter_;
  const std::size_t keptCount_;
  const bool withTrace_;
  std::vector<std::string> columns_;  // the header
  std::vector<std::string> items_;    // the answer's items that the rows show
  SummaryDetail detail_ = SummaryDetail::kShort;
  const CsvLayout* layout_ = nullptr;  // the CSV input's columns; null for other input
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_CSV_CSVOUTPUT_H_
