// What the grouping service does, apart from HTTP: groups one request as the plug-in
// answers it, prepares batches of JSON Lines or CSV that are grouped like the group
// command's files, and answers with the schema, the state of the service, and the allowed
// values and error texts of the reference data.
#ifndef GROUPER_HOST_SERVE_GROUPINGSERVICE_H_
#define GROUPER_HOST_SERVE_GROUPINGSERVICE_H_

#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "answer/SummaryLookups.h"
#include "plugin/ModeReadiness.h"
#include "plugin/Plugin.h"
#include "plugin/ReferenceLookups.h"
#include "plugin/Schema.h"
#include "run/InputFormat.h"
#include "run/RunSummary.h"
#include "run/Utf8Mending.h"
#include "serve/ServiceReply.h"

namespace grouper::host {

// What the body of a grouping request holds, by its content type.
enum class BodyFormat { kRequest, kJsonLines, kCsv };

// The format that a Content-Type value names, parameters such as "charset" aside:
// application/json, application/x-ndjson (or jsonl, x-jsonlines, jsonlines), text/csv.
std::optional<BodyFormat> FormatOfContentType(std::string_view contentType);

// What a batch is answered with: one output record per input record, or the summary
// document of grouping them.
enum class BatchAnswer { kRecords, kSummary };

// The schema of one data release and which of its modes initialised; the batches begun on
// it keep it.
struct SchemaRelease {
  std::string text;
  Schema schema;
  ModeReadiness readiness;
};

// A batch whose input is read and whose output format is chosen, ready to be grouped.
class BatchJob {
 public:
  // REQUIRES: `plugin` outlives the job and is prepared.
  BatchJob(const Plugin& plugin, std::shared_ptr<const SchemaRelease> release, std::string body,
           unsigned threads);
  BatchJob(const BatchJob&) = delete;
  BatchJob& operator=(const BatchJob&) = delete;

  // Sets the formats for the records of `mode` (null: JSON Lines that name their own),
  // counting what the summary of a kept run counts when `answer` is the summary; false, with
  // `error` set, when the input cannot be read (a CSV header that is not usable).
  // REQUIRES: `mode` is a mode of the job's release, and not null for CSV.
  bool Open(BodyFormat format, const ModeSchema* mode, BatchAnswer answer, std::string& error);

  // The content type of the output, and what its records are ("rows", "lines").
  const char* contentType() const { return contentType_; }
  std::string_view unit() const { return output_->unit(); }
  // Groups every record and writes one output record per input record, in input order,
  // as the batch of each group of records is done; returns the summary of the run.
  RunSummary Run(std::ostream& out);

 private:
  const Plugin& plugin_;
  const std::shared_ptr<const SchemaRelease> release_;
  const unsigned threads_;
  std::istringstream in_;  // over the body
  Utf8Mending mending_;    // over in_: the body read as UTF-8, as grouper group reads a file
  std::istream mended_;    // over mending_
  std::unique_ptr<InputFormat> input_;
  std::unique_ptr<OutputFormat> output_;
  const char* contentType_ = "";
};

class GroupingService {
 public:
  // Reads the schema of the prepared `plugin`; `dataFolder` is what /health names, with
  // the modes of `readiness` that did not initialise, and what Reload prepares again.
  // Throws HostFailure when the schema is not readable. REQUIRES: `plugin` outlives the
  // service and is prepared, and only Reload prepares it again while the service runs.
  GroupingService(const Plugin& plugin, std::string dataFolder, unsigned threads,
                  ModeReadiness readiness = {});

  // POST /reload and SIGHUP: prepares the data folder again beside the data in use and
  // swaps to it when it prepared (every mode initialised) and is not damaged; otherwise
  // the data in use stays.
  // Grouping goes on meanwhile. The reply says which, and /health says it from then on.
  ServiceReply Reload();
  // The data folder, with its trailing separator.
  const std::string& DataFolder() const { return dataFolder_; }

  // POST /group with one request document: the plug-in's answer, unchanged, grouped into
  // `buffer` (scratch space, grown as needed); a 400 naming the problem when the body is no
  // request.
  ServiceReply GroupRequest(const std::string& body, std::vector<char>& buffer) const;
  // POST /group with JSON Lines or CSV: the job that groups them, or the 4xx reply that
  // refuses them (an unknown mode, CSV without a mode, a CSV header that is not usable).
  std::variant<ServiceReply, std::shared_ptr<BatchJob>> StartBatch(
      BodyFormat format, const std::string& mode, std::string body,
      BatchAnswer answer = BatchAnswer::kRecords) const;
  // POST /group?summary=json with JSON Lines or CSV: groups them and answers with the
  // summary document `grouper group --summary FILE.json` writes for the same file, or the
  // reply that StartBatch refuses them with.
  ServiceReply SummarizeBatch(BodyFormat format, const std::string& mode, std::string body) const;
  // GET /schema, /health, /values?mode=&field=, /text?code=.
  ServiceReply SchemaReply() const;
  ServiceReply Health() const;
  ServiceReply Values(const std::string& mode, const std::string& field) const;
  ServiceReply Text(const std::string& code) const;

 private:
  std::shared_ptr<const SchemaRelease> Release() const;

  const Plugin& plugin_;
  const std::string dataFolder_;
  const unsigned threads_;
  const ReferenceLookups lookups_;
  const SummaryLookups summaryLookups_;
  mutable std::mutex mutex_;  // guards the two below
  std::shared_ptr<const SchemaRelease> release_;
  std::string lastReload_;  // the JSON object /health shows of the last reload; "" for none
  std::mutex reloading_;    // one reload at a time
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_SERVE_GROUPINGSERVICE_H_
