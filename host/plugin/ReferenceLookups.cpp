#include "plugin/ReferenceLookups.h"

#include <vector>

#include "protocol/WholeAnswer.h"

namespace grouper::host {
namespace {

// Room for most answers at the first call; a longer list of codes takes a second one.
constexpr std::size_t kFirstBuffer = 4096;

}  // namespace

ReferenceLookups::ReferenceLookups(const Plugin& plugin)
    : codes_(reinterpret_cast<CodesFn>(plugin.FindExport("CS_ValidationCodes"))),
      text_(reinterpret_cast<TextFn>(plugin.FindExport("CS_CodeText"))) {}

std::optional<std::string> ReferenceLookups::Codes(const std::string& mode,
                                                   const std::string& field) const {
  if (codes_ == nullptr) return std::nullopt;
  std::vector<char> buffer(kFirstBuffer);
  const std::string_view codes = WholeAnswer(buffer, [&](char* data, uint32_t size) {
    return codes_(mode.c_str(), field.c_str(), data, size);
  });
  // Even no codes are an answer ("[]"), so an empty one is none.
  if (codes.empty()) return std::nullopt;
  return std::string(codes);
}

std::optional<std::string> ReferenceLookups::Text(const std::string& code) const {
  if (text_ == nullptr) return std::nullopt;
  std::vector<char> buffer(kFirstBuffer);
  return std::string(WholeAnswer(
      buffer, [&](char* data, uint32_t size) { return text_(code.c_str(), data, size); }));
}

}  // namespace grouper::host
