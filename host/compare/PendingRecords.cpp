/*
 * Packs entries into one flat run of bytes and reads them back from the front. Each entry is a
 * kind byte and then its fields: fixed-size values as raw memory, texts as their size followed by
 * their bytes, so a text may hold any character. Nothing in the bytes names a field, so the
 * appenders and TakePendingEntry must keep the same fields in the same order and types. The raw
 * pointer in a record entry ties the bytes to the running process.
 */
#include "compare/PendingRecords.h"

#include <cstring>

namespace grouper::host {
namespace {

// The first byte of each entry: its kind.
constexpr char kKinds[] = {'C', 'N', 'F', 'R'};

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

void AppendTextEntry(PendingEntry::Kind kind, std::string_view text, std::string& out) {
  // The kind's number indexes kKinds, so that array and the enum must keep one order.
  out += kKinds[kind];
  AppendText(text, out);
}

template <typename Value>
Value TakeValue(std::string_view& packed) {
  Value value;
  // Copied rather than read through a cast pointer, since texts of any length before it leave the
  // value unaligned.
  std::memcpy(&value, packed.data(), sizeof(Value));
  packed.remove_prefix(sizeof(Value));
  return value;
}

std::string_view TakeText(std::string_view& packed) {
  const std::size_t size = TakeValue<std::size_t>(packed);
  // A view, not a copy: it holds only while the packed bytes stay in place.
  const std::string_view text = packed.substr(0, size);
  packed.remove_prefix(size);
  return text;
}

PendingEntry::Kind KindOf(char first) {
  for (std::size_t kind = 0; kind < std::size(kKinds); ++kind) {
    if (kKinds[kind] == first) return static_cast<PendingEntry::Kind>(kind);
  }
  return PendingEntry::kReadyRows;
}

}  // namespace

void AppendPendingRecord(const PendingRecord& record, std::string& out) {
  out += kKinds[PendingEntry::kRecord];
  AppendValue(record.line, out);
  AppendValue(record.comparison, out);
  AppendText(record.mode, out);
  AppendText(record.spellId, out);
  AppendValue<std::size_t>(record.episodeIds.size(), out);
  for (const std::string_view id : record.episodeIds) AppendText(id, out);
  AppendText(record.oldAnswer, out);
}

void AppendNewAnswer(std::string_view answer, std::string& out) {
  AppendTextEntry(PendingEntry::kNewAnswer, answer, out);
}

void AppendNoNewAnswer(std::string_view fault, std::string& out) {
  AppendTextEntry(PendingEntry::kNoNewAnswer, fault, out);
}

void AppendReadyRows(std::string_view rows, std::string& out) {
  AppendTextEntry(PendingEntry::kReadyRows, rows, out);
}

bool TakePendingEntry(std::string_view& packed, PendingEntry& entry) {
  if (packed.empty()) return false;
  entry.kind = KindOf(packed.front());
  packed.remove_prefix(1);
  if (entry.kind != PendingEntry::kRecord) {
    entry.text = TakeText(packed);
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
  // Clears what an entry used before may still hold.
  record.newAnswer = {};
  return true;
}

}  // namespace grouper::host
