// What pinning the prepared state costs a grouping call: every example request grouped on
// 1 and 15 threads through the Processor (each call pins the state in use, so that a
// preparation may overlap it) beside the same requests grouped straight on the prepared
// state, unguarded, in the same run. Compare the two rows of each thread count.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "plugin/PreparedState.h"
#include "plugin/Processor.h"

namespace grouper {
namespace {

std::vector<std::string> ExampleRequests() {
  std::vector<std::string> requests;
  for (const char* mode : {"apc", "acc", "em", "nac", "ncc", "nrd", "pcc"}) {
    std::ifstream in(std::string(GROUPER_BENCH_EXAMPLES) + "/" + mode + ".jsonl");
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) requests.push_back(line);
    }
  }
  return requests;
}

struct Fixture {
  std::vector<std::string> requests = ExampleRequests();
  Processor processor;
  std::unique_ptr<PreparedState> state = PreparedState::Prepare(GROUPER_BENCH_DATA);
  Fixture() { processor.Prepare(GROUPER_BENCH_DATA); }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

template <typename Group>
void GroupExamples(benchmark::State& run, const Group& group) {
  const Fixture& fixture = Shared();
  std::vector<char> buffer(1 << 20);
  if (!fixture.state->succeeded()) run.SkipWithError("the sample data did not prepare");
  std::size_t grouped = 0;
  for (auto _ : run) {
    for (const std::string& request : fixture.requests) {
      benchmark::DoNotOptimize(
          group(request.c_str(), buffer.data(), static_cast<uint32_t>(buffer.size())));
    }
    grouped += fixture.requests.size();
  }
  run.SetItemsProcessed(static_cast<int64_t>(grouped));
}

void BM_Unguarded(benchmark::State& run) {
  const PreparedState& state = *Shared().state;
  GroupExamples(run, [&](const char* request, char* buffer, uint32_t size) {
    return state.Process(request, buffer, size);
  });
}

void BM_Pinned(benchmark::State& run) {
  Processor& processor = Shared().processor;
  GroupExamples(run, [&](const char* request, char* buffer, uint32_t size) {
    return processor.Process(0, request, buffer, size);
  });
}

BENCHMARK(BM_Unguarded)->Threads(1)->Threads(15)->UseRealTime();
BENCHMARK(BM_Pinned)->Threads(1)->Threads(15)->UseRealTime();

}  // namespace
}  // namespace grouper
