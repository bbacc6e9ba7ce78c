/*
 * Builds one state from a reference data folder and answers requests from it. Preparation loads
 * the tables, creates the modes, registers them by name and initialises each; a failure leaves its
 * reason in the error text. A request is then parsed, run by the mode its group names, and
 * answered straight into the caller's buffer. Registered entries point into the catalogue of the
 * same object, so the two must live and end together.
 */
#include "plugin/PreparedState.h"

#include <exception>
#include <optional>

#include "modes/ModeCatalog.h"
#include "plugin/LoadReportJson.h"
#include "protocol/JsonWriter.h"
#include "protocol/RequestParser.h"
#include "protocol/ResponseWriter.h"
#include "protocol/SchemaWriter.h"
#include "records/ItemNames.h"
#include "refdata/PrepareStatus.h"
#include "trace/RequestTrace.h"

namespace grouper {
namespace {

constexpr uint32_t kMinimumResponseBuffer = 256;
// Room for the writer's nesting stack, which starts with space for 32 levels.
constexpr std::size_t kWriterPoolBytes = 1024;

constexpr std::string_view kUnknownMode =
    "Unknown grouping method, please use APC/ACC/PCC/NAC/EM/NCC/RENAL";
constexpr std::string_view kInternalError = "Internal grouping processor error";

// A single filled table makes this false, so a folder that is merely incomplete does not count.
bool HoldsNoTables(const ReferenceData& data) {
  return data.validationLists().empty() && data.lists().empty() && data.rules().empty() &&
         data.triggers().empty() && data.combinations().empty() && data.codeTexts().empty();
}

void AddPluginError(GroupingRequest& request, std::string_view message) {
  request.spell.AddError(GroupingError(fields::kPlugin, message));
}

// Runs the request's mode and says which output lists the response writes: none when the
// request is malformed, names no registered mode, or its mode failed.
OutputFields RunMode(const IModeProcessor* mode, const OutputFields& fields,
                     GroupingRequest& request, const RequestHeader& header) {
  // Faults are looked at before the mode, so a malformed request that also names an unknown mode
  // reports only its faults.
  if (!header.faults.empty()) {
    for (const std::string& fault : header.faults) AddPluginError(request, fault);
    return {};
  }
  if (mode == nullptr) {
    AddPluginError(request, kUnknownMode);
    return {};
  }
  bool grouped = false;
  // A thrown std::exception and a false result end alike: one general error on the spell and no
  // output lists, while the call itself still returns a response.
  try {
    grouped = mode->Process(request);
  } catch (const std::exception&) {
    grouped = false;
  }
  if (!grouped) {
    AddPluginError(request, kInternalError);
    return {};
  }
  return fields;
}

}  // namespace

std::unique_ptr<PreparedState> PreparedState::Prepare(const char* path) {
  auto state = std::make_unique<PreparedState>();
  try {
    state->Load(path);
  } catch (const std::exception& failure) {
    // Modes may have been registered, and some initialised, before the throw. Clearing the map
    // keeps FindMode and the schema from offering them; the catalogue still owns the objects.
    state->modes_.clear();
    state->succeeded_ = false;
    state->error_ = std::string("Preparation failed: ") + failure.what();
  }
  return state;
}

void PreparedState::Load(const char* path) {
  if (path == nullptr) {
    error_ = "No reference data folder was given";
    return;
  }
  const bool loaded = referenceData_.Load(path);
  // Taken before the outcome is tested, so that a failed load is described as well.
  report_ = LoadReportJson(referenceData_.report());
  if (!loaded) {
    error_ = referenceData_.lastFailure();
    return;
  }
  traceNames_.Index(referenceData_);
  catalogue_ = CreateModes();
  RegisterModes();
  succeeded_ = InitialiseModes();
}

void PreparedState::RegisterModes() {
  for (const std::unique_ptr<IModeProcessor>& mode : catalogue_) {
    // The output lists stay empty until InitialiseModes fills them. Since emplace keeps an
    // existing entry, a second mode of the same name would not be registered.
    modes_.emplace(mode->GetName(), RegisteredMode{mode.get(), {}, {}});
  }
}

bool PreparedState::InitialiseModes() {
  bool result = true;
  PrepareStatus status;
  for (auto& [name, entry] : modes_) {  // ascending order of names
    status.SetScope(name);
    // A failure does not stop the loop, so the status gathers what every mode misses. The failed
    // mode stays registered and still gets its output lists; only the overall result turns false.
    if (!entry.mode->Initialise(referenceData_, status)) result = false;
    entry.outputSpell = ShownItems(entry.mode->GetOutputSpellFields());
    entry.outputEpisode = ShownItems(entry.mode->GetOutputEpisodeFields());
  }
  error_ = status.Text();
  checkedFields_ = CheckedFieldsOf(status);
  // Files enciphered under another key decipher to rows that end every file at once, so
  // the load succeeds with empty tables: say so, since that is what the host can mend.
  if (!result && HoldsNoTables(referenceData_)) {
    error_ += " (every table is empty: the files may be enciphered with another data key)";
  }
  return result;
}

// The map's transparent comparison takes the view without building a string. The pointer stays
// good as long as the state, whose map no longer changes after preparation.
const PreparedState::RegisteredMode* PreparedState::FindMode(std::string_view name) const {
  auto found = modes_.find(name);
  return found == modes_.end() ? nullptr : &found->second;
}

uint32_t PreparedState::Process(const char* request, char* buffer, uint32_t size) const {
  if (buffer == nullptr || size < kMinimumResponseBuffer) return 0;
  // What a call changes is local to it, so overlapping calls share only the state, which they just
  // read.
  GroupingRequest grouping;
  RequestHeader header;
  const bool hasBody = ParseRequest(request, grouping, header) == ParseOutcome::kParsed;
  // Declared after the request, so that it ends first.
  std::optional<RequestTrace> trace;
  if (hasBody && header.trace) trace.emplace(grouping, traceNames_);

  FixedBufferStream stream(buffer, size);
  LocalJsonPool<kWriterPoolBytes> nesting;
  JsonWriter writer(stream, nesting.allocator());
  writer.StartObject();
  // When no body was parsed, the object is opened and closed around nothing, and the answer is {}.
  if (hasBody) {
    const RegisteredMode* mode = FindMode(header.group);
    // A missing mode goes through RunMode too, since that is where faults and unknown names become
    // errors. The fields are addresses of lists held by the state, not copies.
    const OutputFields fields =
        mode == nullptr
            ? RunMode(nullptr, {}, grouping, header)
            : RunMode(mode->mode, {&mode->outputSpell, &mode->outputEpisode}, grouping, header);
    if (trace) trace->Finish();
    WriteResponseBody(writer, grouping, header, fields);
  }
  writer.EndObject();
  return stream.Finish();
}

uint32_t PreparedState::GetSchema(char* buffer, uint32_t size) const {
  std::vector<ModeDescription> modes;
  // Walks the catalogue and not the map, which is sorted by name and would change the order of the
  // schema.
  for (const std::unique_ptr<IModeProcessor>& entry : catalogue_) {
    // A mode that is not registered (no successful preparation) is left out.
    const RegisteredMode* registered = FindMode(entry->GetName());
    if (registered == nullptr) continue;
    const IModeProcessor* mode = registered->mode;
    modes.push_back(ModeDescription{mode->GetName(), mode->GetDescription(), mode->GetMaxEpisodes(),
                                    mode->GetHideSpellOutput(), &mode->GetInputEpisodeFields(),
                                    &mode->GetOutputSpellFields(), &mode->GetOutputEpisodeFields(),
                                    mode->GetAttributeOverrides()});
  }
  return WriteSchema(modes, buffer, size);
}

}  // namespace grouper
