/*
 * Supplies a run summary with what the plug-in's lookups know: HRG texts for the JSON file and
 * code lists for finding spreadsheet damage. Both go through lookups_ by callback, so a lookup
 * happens only when the summary code asks for one. JsonFile takes the damage as an argument and
 * does not search for it.
 */
#include "answer/SummaryLookups.h"

#include <optional>
#include <set>

#include "answer/JsonEventReader.h"

namespace grouper::host {
namespace {

// Collects the texts of a JSON array of texts.
class TextList {
 public:
  explicit TextList(std::set<std::string, std::less<>>& texts) : texts_(texts) {}
  bool StartObject() { return false; }
  // Only the first array is accepted; a nested one returns false and stops the reading, as an
  // object does.
  bool StartArray() { return depth_++ == 0; }
  bool EndObject() { return true; }
  bool EndArray() { return true; }
  bool Key(std::string_view) { return true; }
  bool String(std::string_view text) {
    texts_.emplace(text);
    return true;
  }
  bool Bool(bool) { return true; }
  bool Other() { return true; }

 private:
  std::set<std::string, std::less<>>& texts_;
  int depth_ = 0;
};

}  // namespace

SummaryLookups::SummaryLookups(const Plugin& plugin)
    : lookups_(plugin), hrgText_([this](std::string_view hrg) {
        // The callback holds this, so it works only while the object stays at its address.
        return lookups_.Text(std::string(hrg)).value_or(std::string());
      }) {}

std::vector<SpreadsheetDamage> SummaryLookups::Damage(const RunSummary& summary) const {
  return FindSpreadsheetDamage(summary, [this](std::string_view mode, std::string_view field) {
    std::set<std::string, std::less<>> codes;
    const std::optional<std::string> list = lookups_.Codes(std::string(mode), std::string(field));
    if (!list) return codes;
    std::string decoded;
    TextList reader(codes);
    // The result is ignored, so codes read before a fault are kept.
    ReadJson(*list, decoded, reader);
    return codes;
  });
}

std::string SummaryLookups::JsonFile(const RunSummary& summary, std::string_view unit,
                                     const std::vector<SpreadsheetDamage>& damage) const {
  return SummaryJson(summary, hrgText_, unit, damage) + "\n";
}

}  // namespace grouper::host
