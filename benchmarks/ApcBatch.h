// Batches of generated requests with the plug-in's answers, and the two ways of running
// one: grouping each request through the loaded plug-in, and the protocol floor of the same
// documents (a RapidJSON DOM parse of each request and a compact write of its answer), alone
// or in turns. Shared by the timed benchmarks and the counted run.
#ifndef GROUPER_BENCHMARKS_APCBATCH_H_
#define GROUPER_BENCHMARKS_APCBATCH_H_

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ApcRequests.h"
#include "plugin/Plugin.h"

namespace grouper {

// The plug-in at `path` loaded and prepared on the data set in `folder`, which must be
// enough for APC (other modes may find too little in the synthetic data); null, with
// `error` saying why, otherwise.
inline std::unique_ptr<host::Plugin> LoadForApc(const char* path, const std::string& folder,
                                                std::string& error) {
  std::unique_ptr<host::Plugin> plugin = host::Plugin::Load(path, error);
  if (plugin == nullptr) return nullptr;
  if (!plugin->Prepare(folder, error) && error.find("APC:") != std::string::npos) {
    error = "APC did not initialise: " + error;
    return nullptr;
  }
  return plugin;
}

// About the same number of episodes in every batch, whatever the spell length.
constexpr std::size_t kBatchEpisodes = 4350;

struct Batch {
  std::size_t episodes = 0;                  // per spell
  std::vector<std::string> requests;         // one spell each
  std::vector<rapidjson::Document> answers;  // the plug-in's answer to each, parsed
};

// A batch of spells of `episodes` episodes each (0: the typical mix), with their answers.
inline std::unique_ptr<Batch> MakeBatch(const host::Plugin& plugin,
                                        synthdata::ApcRequestGenerator& make,
                                        std::size_t episodes) {
  auto batch = std::make_unique<Batch>();
  batch->episodes = episodes;
  std::vector<char> buffer;
  for (std::size_t total = 0; total < kBatchEpisodes;) {
    const std::size_t count = episodes == 0 ? make.TypicalEpisodeCount() : episodes;
    batch->requests.push_back(make.Request(count));
    total += count;
    const std::string_view answer = plugin.Process(batch->requests.back().c_str(), buffer);
    rapidjson::Document& parsed = batch->answers.emplace_back();
    parsed.Parse(answer.data(), answer.size());
    if (answer.find("PLUGIN") != std::string_view::npos) {
      std::cerr << "the mode did not group: " << answer.substr(0, 300) << "\n";
    }
  }
  return batch;
}

// Groups every request of the batch; the bytes of the answers.
inline std::size_t GroupBatch(const host::Plugin& plugin, const Batch& batch,
                              std::vector<char>& buffer) {
  std::size_t bytes = 0;
  for (const std::string& request : batch.requests) {
    bytes += plugin.Process(request.c_str(), buffer).size();
  }
  return bytes;
}

// The protocol floor of every request of the batch; the bytes written.
inline std::size_t FloorBatch(const Batch& batch, rapidjson::StringBuffer& out) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < batch.requests.size(); ++i) {
    rapidjson::Document request;
    request.Parse(batch.requests[i].c_str());
    benchmark::DoNotOptimize(request.IsObject());
    out.Clear();
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    batch.answers[i].Accept(writer);
    bytes += out.GetSize();
  }
  return bytes;
}

// The episodes of all the batch's spells.
inline std::size_t EpisodesOf(const Batch& batch) {
  if (batch.episodes != 0) return batch.episodes * batch.requests.size();
  std::size_t total = 0;
  for (const rapidjson::Document& answer : batch.answers) {
    if (answer.IsObject() && answer.HasMember("Episodes")) total += answer["Episodes"].Size();
  }
  return total;
}

// Grouping the batch and its floor in turns on one thread, so that the ratio compares like
// with like on a busy machine: the fastest batch of each is the one least disturbed by
// other work. Sets the counter `ratio` (grouping over the floor), spells_per_s,
// floor_spells_per_s, ns_per_episode and floor_ns_per_episode: the last two show whether
// a ratio moves with spell length because grouping an episode costs more or because the
// floor's does.
inline void GroupInTurnsWithFloor(benchmark::State& state, const host::Plugin& plugin,
                                  const Batch& batch, const char* ratio) {
  using Clock = std::chrono::steady_clock;
  using Seconds = std::chrono::duration<double>;
  std::vector<char> buffer;
  rapidjson::StringBuffer out;
  double groupBest = 1e300;
  double floorBest = 1e300;
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(FloorBatch(batch, out));
    const auto middle = Clock::now();
    benchmark::DoNotOptimize(GroupBatch(plugin, batch, buffer));
    floorBest = std::min(floorBest, Seconds(middle - start).count());
    groupBest = std::min(groupBest, Seconds(Clock::now() - middle).count());
  }
  const auto spells = static_cast<double>(batch.requests.size());
  state.counters[ratio] = groupBest / floorBest;
  state.counters["spells_per_s"] = spells / groupBest;
  state.counters["floor_spells_per_s"] = spells / floorBest;
  const auto episodes = static_cast<double>(EpisodesOf(batch));
  state.counters["ns_per_episode"] = groupBest * 1e9 / episodes;
  state.counters["floor_ns_per_episode"] = floorBest * 1e9 / episodes;
}

}  // namespace grouper

#endif  // GROUPER_BENCHMARKS_APCBATCH_H_
