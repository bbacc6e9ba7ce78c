/*
 * Carries out the service's operations on a plug-in and turns each outcome into a reply with a
 * JSON body or an error status. A single request goes straight to the plug-in after a check of its
 * text, while a batch becomes a BatchJob that is opened first and then run, either by the caller
 * or, for a summary, here. The schema and the readiness of its modes travel together as one
 * immutable SchemaRelease behind a shared pointer: Reload swaps the pointer under a mutex, and
 * whoever took the earlier release keeps it alive until done with it.
 */
#include "serve/GroupingService.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <streambuf>
#include <thread>
#include <utility>
#include <vector>

#include "csv/CsvInput.h"
#include "csv/CsvOutput.h"
#include "jsonl/JsonLinesInput.h"
#include "jsonl/JsonLinesOutput.h"
#include "jsonl/RequestScan.h"
#include "plugin/HostOptions.h"
#include "plugin/HostSetup.h"
#include "run/BatchRunner.h"
#include "serve/HeaderText.h"

namespace grouper::host {
namespace {

// BatchJob keeps a bare pointer to one of these two texts, which works because they last as long
// as the program.
constexpr char kJsonLinesType[] = "application/x-ndjson";
constexpr char kCsvType[] = "text/csv; charset=utf-8";

struct NamedFormat {
  std::string_view contentType;
  BodyFormat format;
};

// Names are compared whole with a type already in lower case, so an entry added here has to be in
// lower case and without parameters.
constexpr NamedFormat kBodyFormats[] = {
    {"application/json", BodyFormat::kRequest},
    {"application/x-ndjson", BodyFormat::kJsonLines},
    {"application/jsonl", BodyFormat::kJsonLines},
    {"application/x-jsonlines", BodyFormat::kJsonLines},
    {"application/jsonlines", BodyFormat::kJsonLines},
    {"text/csv", BodyFormat::kCsv},
};

// Why `body` is no single grouping request; "" when it is one.
std::string RequestProblem(const std::string& body) {
  if (Trimmed(body).empty()) return "the request body is empty";
  // The plug-in gets the body as a C string without a length, so it would see the text only up to
  // a NUL byte.
  if (body.find('\0') != std::string::npos) return "the request body holds a NUL byte";
  RequestScan scan = ScanRequest(body);
  if (!scan.valid) {
    std::string problem = std::move(scan.problem);
    // The scanner words its problems for a line of a file. Only the opening words are exchanged,
    // so "the line X" becomes "the request body X"; a problem that opens otherwise is passed on as
    // it is.
    constexpr std::string_view kLine = "the line ";
    if (problem.starts_with(kLine)) problem.replace(0, kLine.size(), "the request body ");
    return problem;
  }
  if (!scan.hasGroup) return "the request has no \"Group\" member naming its grouping mode";
  return {};
}

bool IsInputField(const ModeSchema& mode, std::string_view field) {
  // Id is accepted for each mode, whether or not the mode's schema lists it among the episode
  // fields.
  return field == "Id" || std::find(mode.inputEpisodeFields.begin(), mode.inputEpisodeFields.end(),
                                    field) != mode.inputEpisodeFields.end();
}

// The schema of the prepared `plugin`, with `readiness`, or every mode initialised when it
// names none.
std::shared_ptr<const SchemaRelease> ReadRelease(const Plugin& plugin, ModeReadiness readiness) {
  std::string text = plugin.Schema();
  std::string error;
  std::optional<Schema> schema = Schema::Parse(text, error);
  if (!schema) throw HostFailure(error);
  // A caller that already knows the readiness passes it in, as the constructor may; Reload passes
  // an empty one, so that it is determined anew from the plug-in and the schema just read.
  if (readiness.modes().empty()) readiness = ModeReadiness::Of(plugin, *schema, "");
  return std::make_shared<const SchemaRelease>(
      SchemaRelease{std::move(text), std::move(*schema), std::move(readiness)});
}

// Output that goes nowhere: a summary's batch is grouped for its counts alone.
class DiscardedOutput : public std::streambuf {
 protected:
  // Both functions have to report success, since a stream whose buffer returns eof or a short
  // count goes bad and drops out of later writes. not_eof gives a value other than eof even when
  // `c` is eof itself.
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// The current time as an ISO 8601 text in UTC.
std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  // gmtime_r fills the caller's own struct, where gmtime would share one among the threads that
  // call it.
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace

std::optional<BodyFormat> FormatOfContentType(std::string_view contentType) {
  // Without a semicolon find gives npos and substr takes the whole value. "Text/CSV;
  // charset=utf-8" becomes "text/csv" and so kCsv; an empty value matches no entry and gives
  // nullopt.
  const std::string type = LowerCase(Trimmed(contentType.substr(0, contentType.find(';'))));
  for (const NamedFormat& named : kBodyFormats) {
    if (type == named.contentType) return named.format;
  }
  return std::nullopt;
}

// The three streams are chained, each reading from the one before: the body's stream, the mending
// buffer over it, and the stream the input formats read. Members are initialised in the order of
// their declaration, so the header has to keep them in this order.
BatchJob::BatchJob(const Plugin& plugin, std::shared_ptr<const SchemaRelease> release,
                   std::string body, unsigned threads)
    : plugin_(plugin),
      release_(std::move(release)),
      threads_(threads),
      in_(std::move(body)),
      mending_(*in_.rdbuf()),
      mended_(&mending_) {}

bool BatchJob::Open(BodyFormat format, const ModeSchema* mode, BatchAnswer answer,
                    std::string& error) {
  const bool summary = answer == BatchAnswer::kSummary;
  if (format == BodyFormat::kCsv) {
    // `mode` is dereferenced without a check; StartBatch refuses CSV without a mode before it gets
    // here.
    std::unique_ptr<CsvInput> csv =
        CsvInput::Open(mended_, release_->schema, *mode, CsvSettings{}, error);
    // The members are set only after the header was read, so a job whose Open returned false has
    // no input or output and must not be run.
    if (csv == nullptr) return false;
    auto output = std::make_unique<CsvOutput>(*mode, csv->layout().hasSpellId());
    if (summary) output->CountWholeSummary();
    output->NameColumnsOf(csv->layout());  // as grouper group does; input_ outlives output_
    output_ = std::move(output);
    input_ = std::move(csv);
    contentType_ = kCsvType;
    return true;
  }
  // Any format other than CSV is read as JSON Lines. An empty mode name stands for records that
  // name their own mode, and this branch never sets `error`.
  input_ = std::make_unique<JsonLinesInput>(mended_, mode != nullptr ? mode->name : std::string(),
                                            false, summary);
  output_ = std::make_unique<JsonLinesOutput>(
      summary, summary ? SummaryDetail::kWhole : SummaryDetail::kShort);
  contentType_ = kJsonLinesType;
  return true;
}

// Needs a successful Open before it. The header goes out ahead of the records, and the flush at
// the end hands on what `out` still holds, so that the caller need not do so.
RunSummary BatchJob::Run(std::ostream& out) {
  out << output_->Header();
  BatchRunner runner(plugin_, *input_, *output_, out);
  RunSummary summary = runner.Run(threads_, nullptr);
  out.flush();
  return summary;
}

GroupingService::GroupingService(const Plugin& plugin, std::string dataFolder, unsigned threads,
                                 ModeReadiness readiness)
    : plugin_(plugin),
      dataFolder_(std::move(dataFolder)),
      threads_(threads > 0 ? threads : std::max(1u, std::thread::hardware_concurrency())),
      lookups_(plugin),
      summaryLookups_(plugin),
      release_(ReadRelease(plugin, std::move(readiness))) {}

// Returns a copy of the pointer, so the lock is held only for that moment and the release stays
// valid after a later swap. It takes mutex_ itself and must not be called with that mutex held.
std::shared_ptr<const SchemaRelease> GroupingService::Release() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return release_;
}

ServiceReply GroupingService::Reload() {
  // Held for the whole reload, so that a second one waits its turn. mutex_ is taken only for the
  // short assignments below, which keeps requests from waiting while the data loads.
  const std::lock_guard<std::mutex> one(reloading_);
  std::string reason;
  const Plugin::ReloadOutcome reloaded = plugin_.Reload(dataFolder_, false, reason);
  if (reloaded == Plugin::ReloadOutcome::kUnsupported) {
    return ErrorReply(501, "the plug-in cannot replace its reference data while it groups");
  }
  const bool loaded = reloaded == Plugin::ReloadOutcome::kReloaded;
  if (loaded) {
    try {
      // The new release is built in full before the lock is taken, and readers see either the old
      // pointer or the new one.
      std::shared_ptr<const SchemaRelease> release = ReadRelease(plugin_, {});
      const std::lock_guard<std::mutex> lock(mutex_);
      release_ = std::move(release);
    } catch (const HostFailure& failure) {
      reason = failure.what();
    }
  } else if (reason.empty()) {
    reason = "the data is damaged (grouper check names the defects)";
  }
  const std::string outcome = "{\"Loaded\":" + std::string(loaded ? "true" : "false") +
                              ",\"At\":" + JsonString(UtcNow()) +
                              (loaded ? std::string() : ",\"Error\":" + JsonString(reason)) +
                              ",\"DataFolder\":" + JsonString(dataFolder_) + "}";
  {
    // Stored before the 422 return below, so that /health shows a failed load as well. A plug-in
    // that cannot reload has returned earlier and leaves the last outcome as it was.
    const std::lock_guard<std::mutex> lock(mutex_);
    lastReload_ = outcome;
  }
  if (!loaded) {
    return ErrorReply(422, "the data folder " + dataFolder_ +
                               " did not load, and the data in use stays: " + reason);
  }
  ServiceReply reply;
  reply.body = "{\"Reloaded\":true,\"DataFolder\":" + JsonString(dataFolder_) + "}";
  return reply;
}

ServiceReply GroupingService::GroupRequest(const std::string& body,
                                           std::vector<char>& buffer) const {
  const std::string problem = RequestProblem(body);
  if (!problem.empty()) return ErrorReply(400, problem);
  const std::string_view answer = plugin_.Process(body.c_str(), buffer);
  if (answer.empty()) return ErrorReply(500, "the plug-in gave no complete answer");
  ServiceReply reply;
  // Copied, so that the reply no longer depends on `buffer`, which the caller uses again.
  reply.body = std::string(answer);
  return reply;
}

std::variant<ServiceReply, std::shared_ptr<BatchJob>> GroupingService::StartBatch(
    BodyFormat format, const std::string& mode, std::string body, BatchAnswer answer) const {
  // Taken once, so that the mode is looked up in the same release that the job keeps, even if a
  // reload swaps it meanwhile.
  std::shared_ptr<const SchemaRelease> release = Release();
  const Schema& schema = release->schema;
  const ModeSchema* found = nullptr;
  if (!mode.empty()) {
    found = schema.FindMode(mode);
    if (found == nullptr) {
      return ErrorReply(
          400, "the plug-in has no mode \"" + mode + "\"; its modes are " + schema.ModeNames());
    }
  } else if (format == BodyFormat::kCsv) {
    return ErrorReply(400, "CSV needs the query parameter mode to name the grouping mode (one of " +
                               schema.ModeNames() + ")");
  }
  // `found` and `schema` stay valid after the move, because the job now holds the release they
  // point into.
  auto job = std::make_shared<BatchJob>(plugin_, std::move(release), std::move(body), threads_);
  std::string error;
  if (!job->Open(format, found, answer, error)) return ErrorReply(400, error);
  return job;
}

ServiceReply GroupingService::SummarizeBatch(BodyFormat format, const std::string& mode,
                                             std::string body) const {
  auto started = StartBatch(format, mode, std::move(body), BatchAnswer::kSummary);
  // A refused batch is passed on with the status StartBatch chose; past this line the variant
  // holds a job.
  if (ServiceReply* refused = std::get_if<ServiceReply>(&started)) return std::move(*refused);
  const std::shared_ptr<BatchJob> job = std::get<std::shared_ptr<BatchJob>>(std::move(started));
  DiscardedOutput discarded;
  std::ostream out(&discarded);
  // The counts exist only once the run is over, so the whole batch is grouped on the calling
  // thread before the reply is built.
  const RunSummary summary = job->Run(out);
  ServiceReply reply;
  reply.body = summaryLookups_.JsonFile(summary, job->unit(), summaryLookups_.Damage(summary));
  return reply;
}

ServiceReply GroupingService::SchemaReply() const {
  ServiceReply reply;
  reply.body = Release()->text;
  return reply;
}

ServiceReply GroupingService::Health() const {
  // One release serves the whole reply, so that the modes listed and their readiness belong to the
  // same data.
  const std::shared_ptr<const SchemaRelease> release = Release();
  std::string lastReload;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    lastReload = lastReload_;
  }
  std::string modes;
  for (const ModeSchema& mode : release->schema.modes()) {
    if (!modes.empty()) modes += ",";
    modes += JsonString(mode.name);
  }
  // The service runs only over a plug-in whose data loaded; the modes that did not
  // initialise are named with why.
  const ModeReadiness& readiness = release->readiness;
  // Becomes the members of a JSON object from mode name to reason, and stays empty when each mode
  // initialised, which gives {}.
  std::string unavailable;
  for (const ModeState& mode : readiness.modes()) {
    if (mode.initialised) continue;
    if (!unavailable.empty()) unavailable += ",";
    unavailable += JsonString(mode.name) + ":" + JsonString(mode.reason);
  }
  ServiceReply reply;
  // lastReload is a finished JSON object and goes in unquoted; while there has been no reload to
  // show, the member is left out.
  reply.body = "{\"Status\":\"ready\",\"DataLoaded\":true,\"ModesInitialised\":" +
               std::string(readiness.AllInitialised() ? "true" : "false") +
               ",\"UnavailableModes\":{" + unavailable +
               "},\"Plugin\":" + JsonString(plugin_.Name()) + ",\"Version\":" +
               JsonString(std::to_string(plugin_.VersionMajor()) + "." +
                          std::to_string(plugin_.VersionMinor())) +
               ",\"DataFolder\":" + JsonString(dataFolder_) + ",\"Modes\":[" + modes +
               "],\"Threads\":" + std::to_string(threads_) +
               (lastReload.empty() ? std::string() : ",\"LastReload\":" + lastReload) + "}";
  return reply;
}

ServiceReply GroupingService::Values(const std::string& mode, const std::string& field) const {
  if (mode.empty() || field.empty()) {
    return ErrorReply(400, "/values needs the query parameters mode and field");
  }
  const std::shared_ptr<const SchemaRelease> release = Release();
  const ModeSchema* found = release->schema.FindMode(mode);
  if (found == nullptr) {
    return ErrorReply(404, "the plug-in has no mode \"" + mode + "\"; its modes are " +
                               release->schema.ModeNames());
  }
  // Checked before the lookup, so that a field the mode does not read gives 404, while 501 is left
  // for a plug-in that cannot list values at all.
  if (!IsInputField(*found, field)) {
    return ErrorReply(404, "the mode " + found->name + " reads no field \"" + field + "\"");
  }
  const std::optional<std::string> codes = lookups_.Codes(found->name, field);
  if (!codes) return ErrorReply(501, "the plug-in does not list the values a field accepts");
  ServiceReply reply;
  // The codes go in as they come, without JsonString, so the lookup has to deliver them as JSON
  // text.
  reply.body = "{\"Mode\":" + JsonString(found->name) + ",\"Field\":" + JsonString(field) +
               ",\"Codes\":" + *codes + "}";
  return reply;
}

ServiceReply GroupingService::Text(const std::string& code) const {
  if (code.empty()) return ErrorReply(400, "/text needs the query parameter code");
  const std::optional<std::string> text = lookups_.Text(code);
  // No value means that the plug-in lacks the function, for whatever code; an empty text means
  // that this one code is unknown. The order matters, since `text` may be dereferenced only after
  // this test.
  if (!text) return ErrorReply(501, "the plug-in does not give the texts of codes");
  if (text->empty()) {
    return ErrorReply(404, "the reference data has no text for the code \"" + code + "\"");
  }
  ServiceReply reply;
  reply.body = "{\"Code\":" + JsonString(code) + ",\"Text\":" + JsonString(*text) + "}";
  return reply;
}

}  // namespace grouper::host
