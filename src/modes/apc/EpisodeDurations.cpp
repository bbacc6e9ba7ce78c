#include "modes/apc/EpisodeDurations.h"

#include <string>
#include <string_view>

#include "records/ItemNames.h"
#include "records/NumberText.h"

namespace grouper {
namespace {

// A view of a single item's text, "" when absent; reading it does not create it. The view
// stays valid while other items are written, and until this item itself is.
std::string_view TextOf(const DataRecord& record, ItemName name) {
  const std::string* text = record.FindItem(name);
  return text ? std::string_view(*text) : std::string_view();
}

// The patient classification of an ordinary admission.
constexpr std::string_view kOrdinaryAdmission = "1";

}  // namespace

int64_t NetEpisodeDays(int64_t episodeDays, int64_t criticalCareDays, int64_t rehabilitationDays,
                       int64_t palliativeCareDays) {
  int64_t net = SaturatingSubtract(episodeDays, criticalCareDays);
  net = SaturatingSubtract(net, rehabilitationDays);
  net = SaturatingSubtract(net, palliativeCareDays);
  return net < 0 ? 0 : net;
}

void DeriveEpisodeDurations(DataRecord& episode) {
  // "EpiDur" as received is read only before it is overwritten below.
  const std::string_view received = TextOf(episode, items::kEpiDur);
  const std::string_view criticalCare = TextOf(episode, items::kCriticalcaredays);
  const std::string_view rehabilitation = TextOf(episode, items::kRehabilitationdays);
  const std::string_view palliativeCare = TextOf(episode, items::kSpcdays);

  const int64_t net =
      NetEpisodeDays(ReadLenientInteger(received), ReadLenientInteger(criticalCare),
                     ReadLenientInteger(rehabilitation), ReadLenientInteger(palliativeCare));
  const std::string netText = std::to_string(net);

  episode.SetItem(items::kEpiDurValue, received);
  episode.SetItem(items::kEpiDur, netText);

  ItemList& array = episode.List(items::kEpiDurArray);
  array.reserve(array.size() + 4);
  array.push_back(netText);
  array.emplace_back(criticalCare);
  array.emplace_back(rehabilitation);
  array.emplace_back(palliativeCare.empty() ? std::string_view("0") : palliativeCare);

  // An ordinary admission never reports zero days.
  const std::string* classification = episode.FindItem(items::kClasspat);
  const bool zeroDayAdmission =
      net == 0 && classification != nullptr && *classification == kOrdinaryAdmission;
  episode.SetItem(items::kReportingEpiDur, zeroDayAdmission ? "1" : netText);
}

}  // namespace grouper
