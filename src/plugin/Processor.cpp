#include "plugin/Processor.h"

#include <exception>
#include <optional>
#include <vector>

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
  if (!header.faults.empty()) {
    for (const std::string& fault : header.faults) AddPluginError(request, fault);
    return {};
  }
  if (mode == nullptr) {
    AddPluginError(request, kUnknownMode);
    return {};
  }
  bool grouped = false;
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

Processor::Processor() : catalogue_(CreateModes()) {}

bool Processor::Prepare(const char* path) {
  lastPrepareError_.clear();
  lastPrepareReport_.clear();
  checkedFields_.clear();
  traceNames_.Clear();
  try {
    if (path == nullptr) {
      modes_.clear();
      lastPrepareError_ = "No reference data folder was given";
      return false;
    }
    const bool loaded = referenceData_.Load(path);
    lastPrepareReport_ = LoadReportJson(referenceData_.report());
    if (!loaded) {
      // The tables the modes looked up are gone: unregister them until a load succeeds.
      modes_.clear();
      lastPrepareError_ = referenceData_.lastFailure();
      return false;
    }
    traceNames_.Index(referenceData_);
    RegisterModes();
    return InitialiseModes();
  } catch (const std::exception& failure) {
    modes_.clear();
    lastPrepareError_ = std::string("Preparation failed: ") + failure.what();
    return false;
  }
}

void Processor::RegisterModes() {
  for (const std::unique_ptr<IModeProcessor>& mode : catalogue_) {
    modes_.emplace(mode->GetName(), RegisteredMode{mode.get(), {}, {}});  // an existing one stays
  }
}

bool Processor::InitialiseModes() {
  bool result = true;
  PrepareStatus status;
  for (auto& [name, entry] : modes_) {  // ascending order of names
    status.SetScope(name);
    if (!entry.mode->Initialise(referenceData_, status)) result = false;
    entry.outputSpell = ShownItems(entry.mode->GetOutputSpellFields());
    entry.outputEpisode = ShownItems(entry.mode->GetOutputEpisodeFields());
  }
  lastPrepareError_ = status.Text();
  checkedFields_ = CheckedFieldsOf(status);
  // Files enciphered under another key decipher to rows that end every file at once, so
  // the load succeeds with empty tables: say so, since that is what the host can mend.
  if (!result && HoldsNoTables(referenceData_)) {
    lastPrepareError_ +=
        " (every table is empty: the files may be enciphered with another data key)";
  }
  return result;
}

const Processor::RegisteredMode* Processor::FindMode(std::string_view name) const {
  auto found = modes_.find(name);
  return found == modes_.end() ? nullptr : &found->second;
}

uint32_t Processor::Process(int32_t /*reserved*/, const char* request, char* buffer,
                            uint32_t size) {
  if (buffer == nullptr || size < kMinimumResponseBuffer) return 0;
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
  if (hasBody) {
    const RegisteredMode* mode = FindMode(header.group);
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

uint32_t Processor::GetSchema(char* buffer, uint32_t size) {
  std::vector<ModeDescription> modes;
  for (const std::unique_ptr<IModeProcessor>& entry : catalogue_) {
    // A mode that is not registered (no successful preparation yet) is left out.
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
