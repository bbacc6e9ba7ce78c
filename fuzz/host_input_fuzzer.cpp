// Feeds arbitrary bytes to the host's input readers: the first byte chooses the format (bit
// 0: CSV or JSON Lines), whether identifiers are read in JSON Lines or fields are separated
// by ';' in CSV (bit 1) and the mode (the bits above), the rest is the input. Every record is read
// and, when it can be, built into a request, as a grouping run does before it calls the plug-in.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzMain.h"
#include "csv/CsvInput.h"
#include "jsonl/JsonLinesInput.h"
#include "plugin/Processor.h"
#include "plugin/Schema.h"
#include "run/Records.h"

namespace {

// The modes a run may be told to group in; "" groups each request in the mode it names.
constexpr std::string_view kModes[] = {"APC", "NAC", "EM", "ACC", "NCC", "PCC", "NRD", ""};

// The schema of the plug-in as a host reads it, from an unprepared processor: the field
// lists are those of the modes' definitions.
const grouper::host::Schema& PluginSchema() {
  static const grouper::host::Schema schema = [] {
    grouper::Processor processor;
    processor.Prepare(GROUPER_FUZZ_DATA_DIR "/");
    std::vector<char> buffer(1 << 20);
    const uint32_t count = processor.GetSchema(buffer.data(), static_cast<uint32_t>(buffer.size()));
    if (count >= buffer.size()) std::abort();
    std::string error;
    std::optional<grouper::host::Schema> parsed =
        grouper::host::Schema::Parse(std::string_view(buffer.data(), count), error);
    if (!parsed) std::abort();
    return *std::move(parsed);
  }();
  return schema;
}

void ReadAll(grouper::host::InputFormat& input) {
  grouper::host::InputRecord record;
  std::string store;
  std::string fault;
  while (input.Next(record, store)) {
    if (!record.fault.empty()) continue;
    grouper::host::GroupingCall call;
    input.Build(record, call, fault);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  const std::string mode(kModes[(choice >> 2) % std::size(kModes)]);
  if ((choice & 1) == 0) {  // JSON Lines
    grouper::host::JsonLinesInput input(in, mode, (choice & 2) != 0);
    ReadAll(input);
    return 0;
  }
  // CSV always names its mode.
  const grouper::host::ModeSchema* csvMode = PluginSchema().FindMode(mode.empty() ? "APC" : mode);
  if (csvMode == nullptr) std::abort();
  grouper::host::CsvSettings settings;
  if ((choice & 2) != 0) settings.delimiter = ';';
  std::string error;
  std::unique_ptr<grouper::host::CsvInput> input =
      grouper::host::CsvInput::Open(in, PluginSchema(), *csvMode, settings, error);
  if (input != nullptr) ReadAll(*input);
  return 0;
}
