#include "compare/PendingRecords.h"

#include <cstring>

namespace grouper::host {
namespace {

constexpr char kReady = 'R';
constexpr char kRecord = 'C';

template <typename Value>
void AppendValue(Value value, std::string& out) {
  char bytes[sizeof(Value)];
  std::memcpy(bytes, &value, sizeof(Value));
  out.append(bytes, sizeof(Value));
}

void AppendText(std::string_view text, std::string& out) {
  AppendValue<std::size_t>(text.size(), out);
  out.append(text);
}

template <typename Value>
Value TakeValue(std::string_view& packed) {
  Value value;
  std::memcpy(&value, packed.data(), sizeof(Value));
  packed.remove_prefix(sizeof(Value));
  return value;
}

std::string_view TakeText(std::string_view& packed) {
  const std::size_t size = TakeValue<std::size_t>(packed);
  const std::string_view text = packed.substr(0, size);
  packed.remove_prefix(size);
  return text;
}

}  // namespace

void AppendPendingRecord(const PendingRecord& record, std::string& out) {
  out += kRecord;
  AppendValue(record.line, out);
  AppendValue(record.comparison, out);
  AppendText(record.mode, out);
  AppendText(record.spellId, out);
  AppendValue<std::size_t>(record.episodeIds.size(), out);
  for (const std::string_view id : record.episodeIds) AppendText(id, out);
  AppendText(record.oldAnswer, out);
  AppendText(record.newAnswer, out);
}

void AppendReadyRows(std::string_view rows, std::string& out) {
  out += kReady;
  AppendText(rows, out);
}

bool TakePendingEntry(std::string_view& packed, PendingEntry& entry) {
  if (packed.empty()) return false;
  const char kind = packed.front();
  packed.remove_prefix(1);
  entry.ready = kind == kReady;
  if (entry.ready) {
    entry.rows = TakeText(packed);
    return true;
  }
  PendingRecord& record = entry.record;
  record.line = TakeValue<uint64_t>(packed);
  record.comparison = TakeValue<const ModeComparison*>(packed);
  record.mode = TakeText(packed);
  record.spellId = TakeText(packed);
  record.episodeIds.resize(TakeValue<std::size_t>(packed));
  for (std::string_view& id : record.episodeIds) id = TakeText(packed);
  record.oldAnswer = TakeText(packed);
  record.newAnswer = TakeText(packed);
  return true;
}

}  // namespace grouper::host
