/*
 * Parses a load report and reduces it to one line of text, in which an empty result means no
 * damage was reported.
 */
#include "plugin/DataDamage.h"

#include <rapidjson/document.h>

namespace grouper::host {

std::string DamageOf(std::string_view reportJson) {
  if (reportJson.empty()) return {};
  rapidjson::Document report;
  report.Parse(reportJson.data(), reportJson.size());
  if (report.HasParseError() || !report.IsObject()) return "its load report is not readable";
  const auto damaged = report.FindMember("damaged");
  // Only a literal true counts: with false, 1 or no member at all, any listed defects are ignored.
  if (damaged == report.MemberEnd() || !damaged->value.IsTrue()) return {};
  std::string defects;
  const auto listed = report.FindMember("defects");
  if (listed != report.MemberEnd() && listed->value.IsArray()) {
    for (const auto& defect : listed->value.GetArray()) {
      if (!defect.IsString()) continue;
      if (!defects.empty()) defects += "; ";
      defects.append(defect.GetString(), defect.GetStringLength());
    }
  }
  // A report marked damaged must not yield "", which RefuseDamagedData takes as undamaged.
  return defects.empty() ? "its load report calls it damaged" : defects;
}

}  // namespace grouper::host
