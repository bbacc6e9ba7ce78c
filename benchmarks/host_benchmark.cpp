// Throughput of the grouper host: bare CS_Process calls on the example requests of each
// mode, the protocol floor beside them, the host's whole batch run (reading, grouping,
// writing) on the same requests, and how that run scales from one thread to many. Not part
// of the test suite; run build/bin/host_benchmark and compare:
//   plug-in cost  = BareProcess/M over ProtocolFloor/M: the time of a mode's CS_Process
//                   against a RapidJSON document parse and compact write of the same
//                   requests, measured in the same run
//   allocations   = the allocs/episode counter of BareProcess/M (every operator new of the
//                   process during the calls, the plug-in's included)
//   host overhead = HostRun/threads:1 over BareProcess/all/threads:1, in CPU time (all the
//                   process's threads) and in real time, less one
//   summary cost  = HostRun/threads:N/summary:1 over HostRun/threads:N/summary:0
//   scaling       = HostRun/threads:N items per second over HostRun/threads:1, against N
//   trace cost    = the counters of TraceOverFloor/M: the mode's calls without and with
//                   "Trace": true over the floor, and the one over the other
// On a busy machine the CPU times are the steadier figures.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "jsonl/JsonLinesInput.h"
#include "jsonl/JsonLinesOutput.h"
#include "plugin/Plugin.h"
#include "run/BatchRunner.h"

namespace {

// Every operator new of the process, the plug-in's included: the executable's definition
// takes the place of the standard library's for every library it loads.
std::atomic<uint64_t> allocations{0};

}  // namespace

// The pairs below are matched (malloc with free); the compiler cannot see it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

namespace {

using grouper::host::Plugin;

// Enough records for a run to take a measurable time on every thread.
constexpr std::size_t kRunRecords = 100000;

// Discards what the host writes, so that the disk does not take part.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// Reads a text that stays where it is, as a file in the page cache would be read: each run
// starts at once instead of copying the whole input first.
class ViewBuffer : public std::streambuf {
 public:
  explicit ViewBuffer(const std::string& text) {
    char* start = const_cast<char*>(text.data());  // only ever read
    setg(start, start, start + text.size());
  }
};

struct Workload {
  std::map<std::string, std::vector<std::string>> byMode;  // file stem -> request lines
  std::vector<std::string> all;                            // every line, repeated to kRunRecords
  std::string text;                                        // `all` as one JSON Lines text
};

std::unique_ptr<Plugin> LoadPreparedPlugin() {
  std::string error;
  std::unique_ptr<Plugin> plugin = Plugin::Load(GROUPER_BENCH_PLUGIN, error);
  if (plugin == nullptr) {
    std::cerr << "host_benchmark: " << error << "\n";
    return nullptr;
  }
  if (!plugin->Prepare(GROUPER_BENCH_DATA, error)) {
    std::cerr << "host_benchmark: the sample data did not load: " << error << "\n";
    return nullptr;
  }
  return plugin;
}

Workload ReadExamples() {
  Workload workload;
  std::vector<std::string> lines;
  for (const auto& entry : std::filesystem::directory_iterator(GROUPER_BENCH_EXAMPLES)) {
    if (entry.path().extension() != ".jsonl") continue;
    std::string mode = entry.path().stem().string();
    for (char& c : mode) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::ifstream file(entry.path());
    for (std::string line; std::getline(file, line);) {
      if (line.empty()) continue;
      workload.byMode[mode].push_back(line);
      lines.push_back(line);
    }
  }
  while (!lines.empty() && workload.all.size() < kRunRecords) {
    workload.all.insert(workload.all.end(), lines.begin(), lines.end());
  }
  for (const std::string& line : workload.all) workload.text += line + '\n';
  return workload;
}

// The episodes of the requests: the elements of each spell's "Episodes".
std::size_t EpisodesOf(const std::vector<std::string>& requests) {
  std::size_t episodes = 0;
  for (const std::string& request : requests) {
    rapidjson::Document document;
    document.Parse(request.c_str());
    if (!document.IsObject() || !document.HasMember("Spell")) continue;
    const rapidjson::Value& spell = document["Spell"];
    if (spell.IsObject() && spell.HasMember("Episodes") && spell["Episodes"].IsArray()) {
      episodes += spell["Episodes"].Size();
    }
  }
  return episodes;
}

void CountAllocations(benchmark::State& state, uint64_t before,
                      const std::vector<std::string>& requests) {
  const double calls = static_cast<double>(state.iterations());
  const double made = static_cast<double>(allocations.load() - before);
  state.counters["allocs/request"] = made / (calls * static_cast<double>(requests.size()));
  const std::size_t episodes = EpisodesOf(requests);
  if (episodes > 0) {
    state.counters["allocs/episode"] = made / (calls * static_cast<double>(episodes));
  }
}

void BareProcess(benchmark::State& state, const Plugin* plugin,
                 const std::vector<std::string>* requests) {
  std::vector<char> buffer;
  std::size_t bytes = 0;
  plugin->Process(requests->front().c_str(), buffer);  // the buffer's size is settled
  const uint64_t before = allocations.load();
  for (auto _ : state) {
    for (const std::string& request : *requests) {
      const std::string_view answer = plugin->Process(request.c_str(), buffer);
      bytes += answer.size();
      benchmark::DoNotOptimize(answer.data());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * requests->size()));
  if (state.threads() == 1) CountAllocations(state, before, *requests);
  benchmark::DoNotOptimize(bytes);
}

// The least any plug-in of this protocol does with a request: parse it into a RapidJSON
// document (one root value, default settings) and write it back compactly. One pass over
// `requests`; the bytes written.
std::size_t FloorPass(const std::vector<std::string>& requests, rapidjson::StringBuffer& text) {
  std::size_t bytes = 0;
  for (const std::string& request : requests) {
    rapidjson::Document document;
    document.Parse(request.c_str());
    text.Clear();
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    document.Accept(writer);
    bytes += text.GetSize();
    benchmark::DoNotOptimize(text.GetString());
  }
  return bytes;
}

void ProtocolFloor(benchmark::State& state, const std::vector<std::string>* requests) {
  rapidjson::StringBuffer text;
  std::size_t bytes = 0;
  const uint64_t before = allocations.load();
  for (auto _ : state) bytes += FloorPass(*requests, text);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * requests->size()));
  CountAllocations(state, before, *requests);
  benchmark::DoNotOptimize(bytes);
}

// The mode's requests as they are and with "Trace": true, beside the floor, in turns on one
// thread: the fastest pass of each, as ratios.
void TraceOverFloor(benchmark::State& state, const Plugin* plugin,
                    const std::vector<std::string>* requests) {
  std::vector<std::string> traced;
  for (const std::string& request : *requests) {
    traced.push_back("{\"Trace\":true," + request.substr(request.find('{') + 1));
  }
  using Clock = std::chrono::steady_clock;
  using Seconds = std::chrono::duration<double>;
  std::vector<char> buffer;
  rapidjson::StringBuffer text;
  double floorBest = 1e300;
  double untracedBest = 1e300;
  double tracedBest = 1e300;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    bytes += FloorPass(*requests, text);
    const auto floorEnd = Clock::now();
    for (const std::string& request : *requests)
      bytes += plugin->Process(request.c_str(), buffer).size();
    const auto untracedEnd = Clock::now();
    for (const std::string& request : traced)
      bytes += plugin->Process(request.c_str(), buffer).size();
    floorBest = std::min(floorBest, Seconds(floorEnd - start).count());
    untracedBest = std::min(untracedBest, Seconds(untracedEnd - floorEnd).count());
    tracedBest = std::min(tracedBest, Seconds(Clock::now() - untracedEnd).count());
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["untraced_over_floor"] = untracedBest / floorBest;
  state.counters["traced_over_floor"] = tracedBest / floorBest;
  state.counters["traced_over_untraced"] = tracedBest / untracedBest;
}

void HostRun(benchmark::State& state, const Plugin* plugin, const Workload* workload) {
  const auto threads = static_cast<unsigned>(state.range(0));
  const bool summary = state.range(1) != 0;
  NullBuffer discard;
  std::ostream out(&discard);
  uint64_t records = 0;
  for (auto _ : state) {
    ViewBuffer view(workload->text);
    std::istream in(&view);
    grouper::host::JsonLinesInput input(in, "", false, summary);
    grouper::host::JsonLinesOutput output(summary);
    grouper::host::BatchRunner runner(*plugin, input, output, out);
    records += runner.Run(threads, nullptr).spells().total();
  }
  state.SetItemsProcessed(static_cast<int64_t>(records));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::unique_ptr<Plugin> plugin = LoadPreparedPlugin();
  if (plugin == nullptr) return 1;
  const Workload workload = ReadExamples();
  if (workload.all.empty()) {
    std::cerr << "host_benchmark: no examples/*.jsonl to group\n";
    return 1;
  }
  // Each mode's calls beside the floor of the same requests, so that their ratio is taken
  // in one run.
  for (const auto& [mode, requests] : workload.byMode) {
    benchmark::RegisterBenchmark(("BareProcess/" + mode).c_str(), BareProcess, plugin.get(),
                                 &requests);
    benchmark::RegisterBenchmark(("ProtocolFloor/" + mode).c_str(), ProtocolFloor, &requests);
    benchmark::RegisterBenchmark(("TraceOverFloor/" + mode).c_str(), TraceOverFloor, plugin.get(),
                                 &requests)
        ->MinTime(1.0);
  }
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // The same calls from several threads at once: what the plug-in itself allows.
  benchmark::RegisterBenchmark("BareProcess/all", BareProcess, plugin.get(), &workload.all)
      ->ThreadRange(1, static_cast<int>(cores))
      ->MeasureProcessCPUTime()
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  auto* run = benchmark::RegisterBenchmark("HostRun", HostRun, plugin.get(), &workload);
  // With the run summary, as grouper runs by default, and without it, as with -q.
  for (unsigned threads = 1; threads < cores; threads *= 2) {
    run->Args({threads, 1});
    run->Args({threads, 0});
  }
  // One core fewer than the machine has: whether the reading and writing threads need one.
  // (A power of two is in the list above already.)
  const unsigned fewer = cores - 1;
  if (fewer > 2 && (fewer & (fewer - 1)) != 0) run->Args({fewer, 0});
  run->Args({cores, 1})
      ->Args({cores, 0})
      ->ArgNames({"threads", "summary"})
      ->MeasureProcessCPUTime()
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
