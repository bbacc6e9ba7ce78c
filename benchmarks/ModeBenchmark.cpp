// Grouping in each mode other than admitted care (ACC, PCC, NCC, EM, NAC, NRD) through
// CS_Process on the synthetic national-scale data set, beside the protocol floor of the same
// documents, with requests from the mode request generator (one record a spell, one a day
// for the critical care of children and newborns). Admitted care has its own benchmark
// (apc_benchmark). Read:
//   BM_ModeOverFloor/MODE  mode_over_floor: grouping time over the floor's, measured in
//                          turns in one run on one thread (the fastest batch of each);
//                          spells_per_s and ns_per_episode: the grouping itself.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "ApcBatch.h"
#include "ModeRequests.h"
#include "SyntheticFolder.h"

namespace grouper {
namespace {

constexpr std::size_t kBatchRequests = 3000;

struct Setup {
  SyntheticFolder data{"mode-benchmark"};
  std::unique_ptr<host::Plugin> plugin;
  std::map<std::string, std::unique_ptr<Batch>> batches;  // by mode
};

std::unique_ptr<Batch> ModeBatch(const host::Plugin& plugin,
                                 synthdata::ModeRequestGenerator& make) {
  auto batch = std::make_unique<Batch>();
  std::vector<char> buffer;
  for (std::size_t i = 0; i < kBatchRequests; ++i) {
    batch->requests.push_back(make.Request());
    const std::string_view answer = plugin.Process(batch->requests.back().c_str(), buffer);
    batch->answers.emplace_back().Parse(answer.data(), answer.size());
  }
  return batch;
}

const Setup& TheSetup() {
  // Destroyed at exit, which removes the temporary data folder.
  static const std::unique_ptr<Setup> setup = [] {
    auto made = std::make_unique<Setup>();
    std::string error;
    made->plugin = host::Plugin::Load(GROUPER_BENCH_PLUGIN, error);
    if (made->plugin == nullptr || !made->plugin->Prepare(made->data.folder(), error)) {
      std::cerr << "mode_benchmark: every mode must initialise on the data set: " << error << "\n";
      std::exit(1);
    }
    for (const std::string& mode : synthdata::ModeRequestGenerator::Modes()) {
      synthdata::ModeRequestGenerator make(made->data.files(), mode);
      made->batches[mode] = ModeBatch(*made->plugin, make);
    }
    return made;
  }();
  return *setup;
}

void BM_ModeOverFloor(benchmark::State& state, const char* mode) {
  GroupInTurnsWithFloor(state, *TheSetup().plugin, *TheSetup().batches.at(mode), "mode_over_floor");
}

BENCHMARK_CAPTURE(BM_ModeOverFloor, ACC, "ACC")->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModeOverFloor, PCC, "PCC")->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModeOverFloor, NCC, "NCC")->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModeOverFloor, EM, "EM")->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModeOverFloor, NAC, "NAC")->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModeOverFloor, NRD, "NRD")->MinTime(2.0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace grouper
