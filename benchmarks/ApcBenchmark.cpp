// Admitted care grouping through CS_Process on the synthetic national-scale data set, beside
// the protocol floor of the same documents: a RapidJSON DOM parse of each request and a
// compact write of its answer document. Spells of 1, 5 and 87 episodes, from the APC
// request generator, whose codes are drawn uniformly (the caches' worst case) unless the
// name says "Skewed" (a few codes often, most rarely, as in real activity). Read:
//   BM_ApcOverFloor/E   apc_over_floor: grouping time over the floor's, measured in turns
//                       in one run on one thread (the fastest batch of each);
//                       spells_per_s and ns_per_episode: the grouping itself;
//                       floor_ns_per_episode: the floor's, which falls with spell length
//                       (a long spell's document says less per episode) where grouping's
//                       stays.
//   BM_ApcSkewedOverFloor/E  the same for requests of skewed codes.
//   BM_ApcRepeatedOverFloor/E  the same for a batch of one request over and over: every
//                       cache and branch predictor has seen it before, so what is left of
//                       the ratio is the work itself, which no layout of the data removes.
//   BM_ApcProcess/E, BM_ProtocolFloor/E: each alone, for the usual benchmark figures.
//   BM_ApcTraceOverFloor/E  the floor, the same requests without a trace and with
//                       "Trace": true, in turns: untraced_over_floor, traced_over_floor and
//                       traced_over_untraced (the fastest batch of each).
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "ApcBatch.h"
#include "SyntheticFolder.h"

namespace grouper {
namespace {

// The batches of one way of drawing codes.
struct Batches {
  std::vector<std::unique_ptr<Batch>> byLength;  // by spell length: 1, 5, 87
  std::unique_ptr<Batch> typical;                // the typical mix
};

struct Setup {
  SyntheticFolder data{"apc-benchmark"};
  std::unique_ptr<host::Plugin> plugin;
  Batches uniform;  // codes drawn uniformly
  Batches skewed;   // codes drawn skewed
};

const Setup& TheSetup() {
  // Destroyed at exit, which removes the temporary data folder.
  static const std::unique_ptr<Setup> setup = [] {
    auto made = std::make_unique<Setup>();
    std::string error;
    made->plugin = LoadForApc(GROUPER_BENCH_PLUGIN, made->data.folder(), error);
    if (made->plugin == nullptr) {
      std::cerr << "apc_benchmark: " << error << "\n";
      std::exit(1);
    }
    for (const synthdata::CodeDraw draw :
         {synthdata::CodeDraw::kUniform, synthdata::CodeDraw::kSkewed}) {
      synthdata::ApcRequestGenerator make(made->data.files(), 7091, draw);
      Batches& batches = draw == synthdata::CodeDraw::kUniform ? made->uniform : made->skewed;
      for (std::size_t episodes : {1, 5, 87}) {
        batches.byLength.push_back(MakeBatch(*made->plugin, make, episodes));
      }
      batches.typical = MakeBatch(*made->plugin, make, 0);
    }
    return made;
  }();
  return *setup;
}

const Batch& BatchOf(std::size_t episodes, const Batches& batches) {
  for (const auto& batch : batches.byLength) {
    if (batch->episodes == episodes) return *batch;
  }
  return *batches.typical;
}

const Batch& BatchOf(std::size_t episodes) { return BatchOf(episodes, TheSetup().uniform); }

void SetRates(benchmark::State& state, const Batch& batch) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * batch.requests.size()));
  state.counters["episodes_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * EpisodesOf(batch)), benchmark::Counter::kIsRate);
}

void BM_ApcProcess(benchmark::State& state) {
  const Batch& batch = BatchOf(static_cast<std::size_t>(state.range(0)));
  std::vector<char> buffer;
  for (auto _ : state) benchmark::DoNotOptimize(GroupBatch(*TheSetup().plugin, batch, buffer));
  SetRates(state, batch);
}

void BM_ProtocolFloor(benchmark::State& state) {
  const Batch& batch = BatchOf(static_cast<std::size_t>(state.range(0)));
  rapidjson::StringBuffer out;
  for (auto _ : state) benchmark::DoNotOptimize(FloorBatch(batch, out));
  SetRates(state, batch);
}

void GroupOverFloor(benchmark::State& state, const Batch& batch) {
  GroupInTurnsWithFloor(state, *TheSetup().plugin, batch, "apc_over_floor");
}

void BM_ApcOverFloor(benchmark::State& state) {
  GroupOverFloor(state, BatchOf(static_cast<std::size_t>(state.range(0))));
}

void BM_ApcSkewedOverFloor(benchmark::State& state) {
  GroupOverFloor(state, BatchOf(static_cast<std::size_t>(state.range(0)), TheSetup().skewed));
}

// A batch as long as `batch` of its first request and answer only.
Batch RepeatedBatch(const Batch& batch) {
  Batch repeated;
  repeated.episodes = batch.episodes;
  repeated.requests.assign(batch.requests.size(), batch.requests.front());
  for (std::size_t i = 0; i < batch.requests.size(); ++i) {
    rapidjson::Document& answer = repeated.answers.emplace_back();
    answer.CopyFrom(batch.answers.front(), answer.GetAllocator());
  }
  return repeated;
}

void BM_ApcRepeatedOverFloor(benchmark::State& state) {
  const Batch repeated = RepeatedBatch(BatchOf(static_cast<std::size_t>(state.range(0))));
  GroupOverFloor(state, repeated);
}

// The batch's requests with "Trace": true added to their root.
std::vector<std::string> TracedRequests(const Batch& batch) {
  std::vector<std::string> traced;
  for (const std::string& request : batch.requests) {
    traced.push_back("{\"Trace\":true," + request.substr(request.find('{') + 1));
  }
  return traced;
}

void BM_ApcTraceOverFloor(benchmark::State& state) {
  const Batch& batch = BatchOf(static_cast<std::size_t>(state.range(0)));
  const std::vector<std::string> traced = TracedRequests(batch);
  using Clock = std::chrono::steady_clock;
  using Seconds = std::chrono::duration<double>;
  std::vector<char> buffer;
  rapidjson::StringBuffer out;
  double floorBest = 1e300;
  double untracedBest = 1e300;
  double tracedBest = 1e300;
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(FloorBatch(batch, out));
    const auto floorEnd = Clock::now();
    benchmark::DoNotOptimize(GroupBatch(*TheSetup().plugin, batch, buffer));
    const auto untracedEnd = Clock::now();
    std::size_t bytes = 0;
    for (const std::string& request : traced) {
      bytes += TheSetup().plugin->Process(request.c_str(), buffer).size();
    }
    benchmark::DoNotOptimize(bytes);
    floorBest = std::min(floorBest, Seconds(floorEnd - start).count());
    untracedBest = std::min(untracedBest, Seconds(untracedEnd - floorEnd).count());
    tracedBest = std::min(tracedBest, Seconds(Clock::now() - untracedEnd).count());
  }
  state.counters["untraced_over_floor"] = untracedBest / floorBest;
  state.counters["traced_over_floor"] = tracedBest / floorBest;
  state.counters["traced_over_untraced"] = tracedBest / untracedBest;
}

// Spell lengths 1, 5 and 87; 0 is the typical mix.
void SpellLengths(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(1)->Arg(5)->Arg(87)->Arg(0)->Unit(benchmark::kMillisecond);
}
// The same, each run long enough for its fastest batch to be one little disturbed.
void SpellLengthsInTurns(benchmark::internal::Benchmark* benchmark) {
  SpellLengths(benchmark);
  benchmark->MinTime(2.0);
}

BENCHMARK(BM_ApcProcess)->Apply(SpellLengths);
BENCHMARK(BM_ProtocolFloor)->Apply(SpellLengths);
BENCHMARK(BM_ApcOverFloor)->Apply(SpellLengthsInTurns);
BENCHMARK(BM_ApcSkewedOverFloor)->Apply(SpellLengthsInTurns);
BENCHMARK(BM_ApcRepeatedOverFloor)->Apply(SpellLengthsInTurns);
BENCHMARK(BM_ApcTraceOverFloor)->Apply(SpellLengthsInTurns);

}  // namespace
}  // namespace grouper
