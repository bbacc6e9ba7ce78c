/*
 * Turns the error text of one preparation into a state per mode, kept in the schema's order. Of
 * takes the mode names from the schema, has ProblemsByMode split the text among them, and counts a
 * mode with an empty reason as initialised. A mode left with a reason is then sent a request
 * without episodes, so that the plug-in's own error message is stored beside that reason. The
 * queries and the notice only read the stored list, so they describe the moment Of ran.
 */
#include "plugin/ModeReadiness.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <optional>

namespace grouper::host {
namespace {

constexpr std::string_view kSeparator = "; ";

// The index of the mode whose "NAME: " starts `text`, if any.
std::optional<std::size_t> ModeAt(std::string_view text, const std::vector<std::string>& modes) {
  for (std::size_t i = 0; i < modes.size(); ++i) {
    const std::string& name = modes[i];
    // The size test ensures two characters after the name, and requiring ": " there keeps a mode
    // ACC from claiming text that starts with "ACCX: ".
    if (text.size() > name.size() + 1 && text.substr(0, name.size()) == name &&
        text.substr(name.size(), 2) == ": ") {
      return i;
    }
  }
  return std::nullopt;
}

// The message of the first "PLUGIN" error of an answer, "" when it has none.
std::string PluginErrorOf(std::string_view answer) {
  rapidjson::Document root;
  root.Parse(answer.data(), answer.size());
  if (root.HasParseError() || !root.IsObject()) return {};
  const auto errors = root.FindMember("Errors");
  if (errors == root.MemberEnd() || !errors->value.IsArray()) return {};
  for (const rapidjson::Value& error : errors->value.GetArray()) {
    if (!error.IsObject()) continue;
    const auto field = error.FindMember("Field");
    const auto message = error.FindMember("Message");
    // The type tests come before GetString, which RapidJSON allows only on a string value.
    if (field == error.MemberEnd() || message == error.MemberEnd() || !field->value.IsString() ||
        !message->value.IsString() || std::string_view(field->value.GetString()) != "PLUGIN") {
      continue;
    }
    return std::string(message->value.GetString(), message->value.GetStringLength());
  }
  return {};
}

// How the plug-in answers a request for `mode` with no records: for a mode that did not
// initialise, its "PLUGIN" error saying so.
std::string NotInitialisedMessage(const Plugin& plugin, const std::string& mode) {
  const std::string request = "{\"Group\":\"" + mode + "\",\"Spell\":{\"Episodes\":[]}}";
  std::vector<char> buffer;
  return PluginErrorOf(plugin.Process(request.c_str(), buffer));
}

}  // namespace

// With modes ACC and NCC, "ACC: no list; bad row; NCC: missing" gives "no list; bad row" and
// "missing": the first "; " is followed by no mode's name, so it stays inside the ACC entry.
std::vector<std::string> ProblemsByMode(std::string_view prepareError,
                                        const std::vector<std::string>& modes) {
  std::vector<std::string> reasons(modes.size());
  // Text that does not open with a mode's entry skips the loop and leaves every reason empty,
  // which Of then treats as a failure of all modes.
  std::optional<std::size_t> owner = ModeAt(prepareError, modes);
  std::size_t start = owner ? modes[*owner].size() + 2 : 0;
  std::size_t from = start;
  while (owner) {
    // The entry runs to the next "; " that starts another mode's entry, or to the end.
    std::size_t end = prepareError.size();
    std::optional<std::size_t> next;
    for (std::size_t at = prepareError.find(kSeparator, from); at != std::string_view::npos;
         at = prepareError.find(kSeparator, at + 1)) {
      next = ModeAt(prepareError.substr(at + kSeparator.size()), modes);
      if (next) {
        end = at;
        break;
      }
    }
    std::string& reason = reasons[*owner];
    // A mode may own several entries: "ACC: a; ACC: b" becomes "a; b".
    if (!reason.empty()) reason += kSeparator;
    reason += prepareError.substr(start, end - start);
    if (!next) break;
    owner = next;
    start = end + kSeparator.size() + modes[*owner].size() + 2;
    from = start;
  }
  return reasons;
}

ModeReadiness ModeReadiness::Of(const Plugin& plugin, const Schema& schema,
                                std::string_view prepareError) {
  std::vector<std::string> names;
  for (const ModeSchema& mode : schema.modes()) names.push_back(mode.name);
  std::vector<std::string> reasons = ProblemsByMode(prepareError, names);
  // A failure that names no mode leaves none of them to be trusted.
  if (!prepareError.empty() &&
      std::all_of(reasons.begin(), reasons.end(), [](const std::string& r) { return r.empty(); })) {
    std::fill(reasons.begin(), reasons.end(), std::string(prepareError));
  }
  ModeReadiness readiness;
  for (std::size_t i = 0; i < names.size(); ++i) {
    ModeState state{names[i], reasons[i].empty(), reasons[i], {}};
    if (!state.initialised) state.notInitialised = NotInitialisedMessage(plugin, state.name);
    readiness.modes_.push_back(std::move(state));
  }
  return readiness;
}

bool ModeReadiness::AnyInitialised() const {
  return std::any_of(modes_.begin(), modes_.end(),
                     [](const ModeState& mode) { return mode.initialised; });
}

// With no modes this is true while AnyInitialised is false, so it alone does not show that the
// data loaded.
bool ModeReadiness::AllInitialised() const {
  return std::all_of(modes_.begin(), modes_.end(),
                     [](const ModeState& mode) { return mode.initialised; });
}

// The pointer leads into modes_, so it is valid only while this object lives unchanged.
const ModeState* ModeReadiness::Find(std::string_view name) const {
  for (const ModeState& mode : modes_) {
    if (mode.name == name) return &mode;
  }
  return nullptr;
}

std::string ModeReadiness::UnavailableNotice() const {
  std::vector<const ModeState*> unavailable;
  for (const ModeState& mode : modes_) {
    if (!mode.initialised) unavailable.push_back(&mode);
  }
  if (unavailable.empty()) return {};
  std::string names;
  std::string reasons;
  for (std::size_t i = 0; i < unavailable.size(); ++i) {
    // Three names read "A, B and C": a comma before the second, " and " before the last.
    if (i > 0) names += i + 1 == unavailable.size() ? " and " : ", ";
    names += unavailable[i]->name;
    if (i > 0) reasons += kSeparator;
    reasons += unavailable[i]->name + ": " + unavailable[i]->reason;
  }
  const bool one = unavailable.size() == 1;
  return std::string(one ? "the mode " : "the modes ") + names + (one ? " is" : " are") +
         " unavailable (" + reasons + "); " + (one ? "its" : "their") +
         " requests are answered as not initialised";
}

}  // namespace grouper::host
