// Admitted care grouping and the protocol floor of the same documents, each run over one
// fixed batch of generated requests on the synthetic national-scale data set, for counting
// under callgrind (scripts/apc-counts.sh): instructions and simulated cache misses are the
// same from run to run, where times on a shared machine are not. The counted calls are
// CountedFloor and CountedGrouping; what runs before them (the data set, the load, the
// batch and its answers) is left out of the counts.
//
//   apc_counts [EPISODES [uniform|skewed]]   EPISODES per spell, 0 for the typical mix
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ApcBatch.h"
#include "SyntheticFolder.h"

namespace grouper {
namespace {

// Each is its own function, which the counts are taken by name from.
[[gnu::noinline]] std::size_t CountedFloor(const Batch& batch) {
  rapidjson::StringBuffer out;
  return FloorBatch(batch, out);
}

[[gnu::noinline]] std::size_t CountedGrouping(const host::Plugin& plugin, const Batch& batch) {
  std::vector<char> buffer;
  return GroupBatch(plugin, batch, buffer);
}

bool ReadEpisodes(std::string_view text, std::size_t& episodes) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), episodes);
  return error == std::errc() && end == text.data() + text.size() && episodes <= 87;
}

bool ReadDraw(std::string_view text, synthdata::CodeDraw& draw) {
  if (text != "uniform" && text != "skewed") return false;
  draw = text == "skewed" ? synthdata::CodeDraw::kSkewed : synthdata::CodeDraw::kUniform;
  return true;
}

int Run(int argc, char** argv) {
  std::size_t episodes = 5;
  synthdata::CodeDraw draw = synthdata::CodeDraw::kUniform;
  if (argc > 3 || (argc > 1 && !ReadEpisodes(argv[1], episodes)) ||
      (argc > 2 && !ReadDraw(argv[2], draw))) {
    std::fprintf(stderr,
                 "usage: apc_counts [EPISODES (0-87, 0: the typical mix) [uniform|skewed]]\n");
    return 2;
  }

  SyntheticFolder data("apc-counts");
  std::string error;
  const std::unique_ptr<host::Plugin> plugin =
      LoadForApc(GROUPER_BENCH_PLUGIN, data.folder(), error);
  if (plugin == nullptr) {
    std::fprintf(stderr, "apc_counts: %s\n", error.c_str());
    return 1;
  }
  synthdata::ApcRequestGenerator make(data.files(), 7091, draw);
  const std::unique_ptr<Batch> batch = MakeBatch(*plugin, make, episodes);
  // Floor first, as the timed benchmark has it, so that each finds the other's data gone
  // from the caches as it does there.
  const std::size_t floorBytes = CountedFloor(*batch);
  const std::size_t groupBytes = CountedGrouping(*plugin, *batch);
  std::printf("%zu spells, %zu episodes; floor wrote %zu bytes, grouping %zu\n",
              batch->requests.size(), EpisodesOf(*batch), floorBytes, groupBytes);
  return 0;
}

}  // namespace
}  // namespace grouper

int main(int argc, char** argv) { return grouper::Run(argc, argv); }
