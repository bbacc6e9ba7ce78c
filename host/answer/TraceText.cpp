/*
 * Renders the parts of an answer as lines indented by two spaces per depth, appended to one
 * string. ReadableTrace calls WritePart for the spell and then for each episode; WritePart writes
 * a heading and the part's errors, then hands each step to WriteStep, which descends through
 * look-ups and rules to conditions. Missing members print as empty text or a fixed phrase instead
 * of stopping the output. HasTrace reads only the parts' traced flags.
 */
#include "answer/TraceText.h"

#include <string_view>

namespace grouper::host {
namespace {

// A member's text, whether kept in the trace or viewed in the answer.
std::string_view TextOf(const TraceValue& value) { return value.text; }
// Has to be declared above ErrorText: argument-dependent lookup for a std::string_view searches
// namespace std, so a later declaration here would not be found.
std::string_view TextOf(std::string_view text) { return text; }

constexpr std::string_view kIndent = "  ";

void Line(std::string& out, int depth, std::string_view text) {
  for (int i = 0; i < depth; ++i) out += kIndent;
  out += text;
  out += '\n';
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A missing flag, or one that is not a boolean, has truth false and so reads as "failed".
std::string HeldText(const TraceValue& held) { return held.truth ? "held" : "failed"; }

void WriteCondition(std::string& out, int depth, const TraceCondition& condition) {
  std::string text = condition.type.text;
  // A condition that always holds tests nothing.
  if (text == "True") {
    Line(out, depth, text + ": " + HeldText(condition.held));
    return;
  }
  // With type "Range", item "Age", positions 1 and 3, list "L" and threshold 2, the line reads
  // "Range Age positions 1..3 in L, threshold 2: held". The item, list and threshold parts drop
  // out when absent.
  if (!condition.item.text.empty()) text += " " + condition.item.text;
  text += " positions " + condition.from.text + ".." + condition.to.text;
  if (!condition.list.text.empty()) text += " in " + condition.list.text;
  if (condition.threshold.present) text += ", threshold " + condition.threshold.text;
  Line(out, depth, text + ": " + HeldText(condition.held));
}

void WriteRule(std::string& out, int depth, const TraceRule& rule) {
  std::string text;
  // The members present choose the wording: a candidate gives the full form with its HRG, a group
  // alone gives a trigger rule, and neither gives a bare "rule".
  if (rule.candidate.present) {
    text = "group " + rule.group.text + " candidate " + rule.candidate.text + " (" + rule.hrg.text +
           ") rule ";
  } else if (rule.group.present) {
    text = "group " + rule.group.text + " trigger rule ";
  } else {
    text = "rule ";
  }
  // Only a string counts as a rule name, so a number or null also shows as "(missing)".
  text += rule.rule.isString ? rule.rule.text : "(missing)";
  Line(out, depth, text + ": " + HeldText(rule.held));
  for (const TraceCondition& condition : rule.conditions.entries) {
    WriteCondition(out, depth + 1, condition);
  }
}

void WriteLookup(std::string& out, int depth, const TraceLookup& lookup) {
  std::string text = "looked up " + Quoted(lookup.key.text) + " in " + lookup.grouping.text +
                     " / " + lookup.field.text;
  if (lookup.gateField.present) {
    text += " (gate: " + lookup.gateField.text;
    if (lookup.gatePos.present) text += " at " + lookup.gatePos.text;
    text += ")";
  }
  // Without a true entry flag the look-up ends here, and any rules or choice recorded under it are
  // not written.
  if (!lookup.entry.truth) {
    Line(out, depth, text + ": no entry");
    return;
  }
  Line(out, depth, text);
  for (const TraceRule& rule : lookup.rules.entries) WriteRule(out, depth + 1, rule);
  const TraceChoice& chosen = lookup.chosen;
  // Covers a "Chosen" that is absent, null or any other value that is not an object.
  if (!chosen.isObject) {
    Line(out, depth + 1, "chose nothing: no group and candidate held");
    return;
  }
  std::string choice = "chose group " + chosen.group.text + " candidate " + chosen.candidate.text +
                       ": " + chosen.hrg.text;
  if (chosen.error.present) choice += " (error " + chosen.error.text + ")";
  Line(out, depth + 1, choice);
}

std::string ValueText(const TraceWrite& write) {
  // The list wins over the single value once it was met, even when it is empty, which gives "[]".
  if (!write.values.present) return Quoted(write.value.text);
  std::string text = "[";
  for (const TraceValue& value : write.values.entries) {
    // The text starts as "[", so a size above 1 means a value is already there: two values A and B
    // give ["A", "B"].
    if (text.size() > 1) text += ", ";
    // An entry that is not a string is shown as "", so its place in the list is kept.
    text += Quoted(value.isString ? std::string_view(value.text) : std::string_view());
  }
  return text + "]";
}

// Serves the errors of a trace step and those of an answer part, whose members differ in type, by
// reading both through TextOf. An empty value or index is left out.
template <typename Error>
std::string ErrorText(const Error& error) {
  std::string text = std::string(TextOf(error.field)) + ": " + std::string(TextOf(error.message));
  if (!TextOf(error.value).empty()) text += " (value " + Quoted(TextOf(error.value)) + ")";
  if (!TextOf(error.index).empty()) text += " at " + std::string(TextOf(error.index));
  return text;
}

void WriteErrors(std::string& out, int depth, std::string_view verb,
                 const TraceList<TraceError>& errors) {
  for (const TraceError& error : errors.entries) {
    Line(out, depth, std::string(verb) + " error " + ErrorText(error));
  }
}

void WriteStep(std::string& out, int depth, int number, const TraceStep& step) {
  Line(out, depth, std::to_string(number) + ". " + step.name.text);
  for (const TraceLookup& lookup : step.lookups.entries) WriteLookup(out, depth + 1, lookup);
  for (const TraceRule& rule : step.rules.entries) WriteRule(out, depth + 1, rule);
  for (const TraceValue& decision : step.decisions.entries) {
    // A decision is a text; its text ends at a NUL, as it always has.
    if (decision.isString)
      Line(out, depth + 1, "decided: " + decision.text.substr(0, decision.text.find('\0')));
  }
  for (const TraceWrite& write : step.wrote.entries) {
    Line(out, depth + 1, "wrote " + write.item.text + " = " + ValueText(write));
  }
  WriteErrors(out, depth + 1, "added", step.added);
  WriteErrors(out, depth + 1, "removed", step.removed);
}

void WritePart(std::string& out, std::string heading, const AnswerPart& part) {
  heading += std::string(": Success ") + (part.success ? "true" : "false");
  // A part's HRG as a list is not shown.
  if (!part.hrgIsList && !part.hrg.empty()) heading += ", HRG " + std::string(part.hrg);
  Line(out, 0, heading);
  for (const AnswerError& error : part.errors) Line(out, 1, "error " + ErrorText(error));
  // The part's errors are written before this test, so they show even when no step was traced.
  if (part.steps.empty()) {
    Line(out, 1, "(no steps traced)");
    return;
  }
  int number = 0;
  for (const TraceStep& step : part.steps) WriteStep(out, 1, ++number, step);
}

}  // namespace

bool HasTrace(const Answer& answer) {
  if (answer.spell().traced) return true;
  for (std::size_t i = 0; i < answer.episodeCount(); ++i) {
    if (answer.episode(i).traced) return true;
  }
  return false;
}

std::string ReadableTrace(const Answer& answer) {
  std::string out;
  const std::string_view id = answer.spell().id;
  WritePart(out, id.empty() ? "Spell" : "Spell " + std::string(id), answer.spell());
  for (std::size_t i = 0; i < answer.episodeCount(); ++i) {
    const AnswerPart& episode = answer.episode(i);
    std::string heading = "Episode " + std::to_string(i + 1);
    if (!episode.id.empty()) heading += " (Id " + std::string(episode.id) + ")";
    WritePart(out, heading, episode);
  }
  return out;
}

}  // namespace grouper::host
