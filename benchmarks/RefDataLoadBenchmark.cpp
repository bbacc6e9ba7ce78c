// Loading a national-scale reference data set, beside the floor for the same bytes:
// reading and deciphering them alone plus one pass over the plain text, deciphered by the
// plug-in's own cipher and, where OpenSSL is at hand, by OpenSSL's Blowfish. Also reports how
// much memory the loaded tables take against the size of the plain CSV files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(GROUPER_BENCH_OPENSSL)
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>
#endif

#include "SyntheticFolder.h"
#include "refdata/Blowfish.h"
#include "refdata/DataKey.h"
#include "refdata/DataManifest.h"
#include "refdata/EncryptedCsvReader.h"
#include "refdata/ReferenceData.h"
#include "refdata/ReferenceFiles.h"
#include "refdata/Sha256.h"

namespace grouper {
namespace {

const SyntheticFolder& Data() {
  static const SyntheticFolder folder("refdata-benchmark");
  return folder;
}

// The floor: every file read in chunks and deciphered by `decipher(bytes, blocks)`, and each
// plain byte looked at once.
template <typename Decipher>
std::size_t ReadAndScan(const std::string& folder, Decipher decipher) {
  auto buffer = std::make_unique<uint8_t[]>(EncryptedCsvReader::kChunkSize);
  std::size_t lineFeeds = 0;
  for (const ReferenceFile& file : kReferenceFiles) {
    std::FILE* stream = std::fopen((folder + std::string(file.name)).c_str(), "rb");
    if (stream == nullptr) continue;
    std::size_t read = 0;
    while ((read = std::fread(buffer.get(), 1, EncryptedCsvReader::kChunkSize, stream)) > 0) {
      decipher(buffer.get(), (read + 7) / 8);
      lineFeeds += static_cast<std::size_t>(std::count(buffer.get(), buffer.get() + read, '\n'));
    }
    std::fclose(stream);
  }
  return lineFeeds;
}

std::size_t DecipherAndScan(const std::string& folder) {
  const Blowfish cipher(kDataKey);
  return ReadAndScan(folder, [&cipher](uint8_t* bytes, std::size_t blocks) {
    cipher.DecipherBlocks(bytes, blocks);
  });
}

#if defined(GROUPER_BENCH_OPENSSL)
// The same floor with OpenSSL's Blowfish deciphering each block (its halves read in the
// machine's order: the cost is the same).
std::size_t OpenSslDecipherAndScan(const std::string& folder) {
  BF_KEY key;
  BF_set_key(&key, static_cast<int>(kDataKey.size()),
             reinterpret_cast<const unsigned char*>(kDataKey.data()));
  return ReadAndScan(folder, [&key](uint8_t* bytes, std::size_t blocks) {
    for (std::size_t i = 0; i < blocks; ++i, bytes += 8) {
      BF_LONG halves[2];
      std::memcpy(halves, bytes, 8);
      BF_decrypt(halves, &key);
      std::memcpy(bytes, halves, 8);
    }
  });
}
#endif

std::size_t AllocatedBytes() {
#if defined(__GLIBC__)
  return mallinfo2().uordblks;
#else
  return 0;
#endif
}

void BM_DecipherAndScanFloor(benchmark::State& state) {
  const SyntheticFolder& data = Data();
  for (auto _ : state) benchmark::DoNotOptimize(DecipherAndScan(data.folder()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.plainBytes()));
}
BENCHMARK(BM_DecipherAndScanFloor)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  const SyntheticFolder& data = Data();
  {
    // The tables' memory: what a fresh store holds after one load.
    const std::size_t before = AllocatedBytes();
    auto measured = std::make_unique<ReferenceData>();
    if (!measured->Load(data.folder())) state.SkipWithError(measured->lastFailure().c_str());
    const std::size_t tables = AllocatedBytes() - before;
    state.counters["csv_MB"] = static_cast<double>(data.plainBytes()) / 1e6;
    state.counters["tables_MB"] = static_cast<double>(tables) / 1e6;
    state.counters["tables_per_csv_byte"] =
        static_cast<double>(tables) / static_cast<double>(data.plainBytes());
  }
  for (auto _ : state) {
    // A first load, as at the first preparation: the store is empty before and its
    // destruction is not timed.
    state.PauseTiming();
    auto reference = std::make_unique<ReferenceData>();
    state.ResumeTiming();
    if (!reference->Load(data.folder())) state.SkipWithError(reference->lastFailure().c_str());
    state.PauseTiming();
    reference.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.plainBytes()));
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

// A later preparation: the load first frees the tables of the one before.
void BM_Reload(benchmark::State& state) {
  const SyntheticFolder& data = Data();
  ReferenceData reference;
  reference.Load(data.folder());
  for (auto _ : state) {
    if (!reference.Load(data.folder())) state.SkipWithError(reference.lastFailure().c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.plainBytes()));
}
BENCHMARK(BM_Reload)->Unit(benchmark::kMillisecond);

// Both in one run, alternating, so that the ratio compares like with like: a first load
// against the floor. The fastest run of each is the one least disturbed by other work on
// the machine, so their ratio is the figure to read; the ratio of the means is beside it.
template <std::size_t (*Floor)(const std::string&)>
void LoadOverFloor(benchmark::State& state) {
  const SyntheticFolder& data = Data();
  using Milliseconds = std::chrono::duration<double, std::milli>;
  using Clock = std::chrono::steady_clock;
  double loadTotal = 0;
  double floorTotal = 0;
  double loadBest = 1e300;
  double floorBest = 1e300;
  for (auto _ : state) {
    auto reference = std::make_unique<ReferenceData>();
    const auto start = Clock::now();
    benchmark::DoNotOptimize(Floor(data.folder()));
    const auto middle = Clock::now();
    if (!reference->Load(data.folder())) state.SkipWithError(reference->lastFailure().c_str());
    const double floor = Milliseconds(middle - start).count();
    const double load = Milliseconds(Clock::now() - middle).count();
    floorTotal += floor;
    loadTotal += load;
    floorBest = std::min(floorBest, floor);
    loadBest = std::min(loadBest, load);
  }
  state.counters["floor_best_ms"] = floorBest;
  state.counters["load_best_ms"] = loadBest;
  state.counters["load_over_floor"] = loadBest / floorBest;
  state.counters["load_over_floor_means"] = loadTotal / floorTotal;
}
void BM_LoadOverFloor(benchmark::State& state) { LoadOverFloor<DecipherAndScan>(state); }
BENCHMARK(BM_LoadOverFloor)->Unit(benchmark::kMillisecond)->MinTime(4.0);
#if defined(GROUPER_BENCH_OPENSSL)
void BM_LoadOverOpenSslFloor(benchmark::State& state) {
  LoadOverFloor<OpenSslDecipherAndScan>(state);
}
BENCHMARK(BM_LoadOverOpenSslFloor)->Unit(benchmark::kMillisecond)->MinTime(4.0);
void BM_OpenSslDecipherAndScanFloor(benchmark::State& state) {
  const SyntheticFolder& data = Data();
  for (auto _ : state) benchmark::DoNotOptimize(OpenSslDecipherAndScan(data.folder()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.plainBytes()));
}
BENCHMARK(BM_OpenSslDecipherAndScanFloor)->Unit(benchmark::kMillisecond);
#endif

// The same files with the manifest of their digests beside them, in a folder of their own.
class CheckedFolder {
 public:
  CheckedFolder()
      : root_(std::filesystem::path(Data().folder()).parent_path().string() + "-checked") {
    std::filesystem::create_directories(root_);
    std::string manifest;
    for (const ReferenceFile& file : kReferenceFiles) {
      const std::string name(file.name);
      std::string bytes;
      std::string error;
      datatool::ReadWholeFile(Data().folder() + name, bytes, error);
      datatool::WriteWholeFile((root_ / name).string(), bytes, error);
      DataManifest::AppendLine(manifest, name, Sha256::HexOf(bytes));
    }
    std::string error;
    datatool::WriteWholeFile((root_ / kManifestName).string(), manifest, error);
  }
  ~CheckedFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  CheckedFolder(const CheckedFolder&) = delete;
  CheckedFolder& operator=(const CheckedFolder&) = delete;
  std::string folder() const { return root_.string() + "/"; }

 private:
  std::filesystem::path root_;
};

// A load that checks every file against the manifest, beside one of the same files without
// it, alternating; the ratio of the fastest of each is the cost of the check.
void BM_CheckedLoadOverUnchecked(benchmark::State& state) {
  static const CheckedFolder checked;
  using Clock = std::chrono::steady_clock;
  double checkedBest = 1e300;
  double uncheckedBest = 1e300;
  for (auto _ : state) {
    for (const bool withManifest : {false, true}) {
      auto reference = std::make_unique<ReferenceData>();
      const auto start = Clock::now();
      if (!reference->Load(withManifest ? checked.folder() : Data().folder())) {
        state.SkipWithError(reference->lastFailure().c_str());
      }
      const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      double& best = withManifest ? checkedBest : uncheckedBest;
      best = std::min(best, took);
    }
  }
  state.counters["unchecked_best_ms"] = uncheckedBest;
  state.counters["checked_best_ms"] = checkedBest;
  state.counters["checked_over_unchecked"] = checkedBest / uncheckedBest;
}
BENCHMARK(BM_CheckedLoadOverUnchecked)->Unit(benchmark::kMillisecond)->MinTime(4.0);

}  // namespace
}  // namespace grouper
