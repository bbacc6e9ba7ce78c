/*
 * Adds the trace member to each request the wrapped input builds, by splicing text in after the
 * opening brace without parsing the JSON.
 */
#include "run/TracingInput.h"

namespace grouper::host {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";
constexpr std::string_view kTraceMember = "\"Trace\":true";

}  // namespace

std::string WithTrace(std::string_view request) {
  const std::size_t open = request.find_first_not_of(kBlanks);
  if (open == std::string_view::npos || request[open] != '{') return std::string(request);
  const std::size_t next = request.find_first_not_of(kBlanks, open + 1);
  // An empty object must get no comma: {} becomes {"Trace":true}, while {"a":1} becomes
  // {"Trace":true,"a":1}.
  const bool empty = next != std::string_view::npos && request[next] == '}';
  std::string traced(request.substr(0, open + 1));
  traced += kTraceMember;
  if (!empty) traced += ',';
  traced += request.substr(open + 1);
  return traced;
}

bool TracingInput::Build(const InputRecord& record, GroupingCall& call, std::string& fault) const {
  if (!inner_->Build(record, call, fault)) return false;
  call.built = WithTrace(call.request());
  call.source = nullptr;
  return true;
}

}  // namespace grouper::host
