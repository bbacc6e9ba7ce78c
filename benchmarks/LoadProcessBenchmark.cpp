// A first preparation of the national-scale synthetic data, each in a fresh process, beside
// its floor in a fresh process of the same program: reading the same files, deciphering them
// with OpenSSL's Blowfish and counting their lines and fields. The two run in turns; the
// ratio of the medians of their wall times is printed, with each one's peak resident memory
// and page faults, and the peak memory over the size of the plain CSV files.
//
// Usage: load_process_benchmark [TURNS [OTHER_PLUGIN]]   (default 11 turns)
// With OTHER_PLUGIN (another build of the plug-in, say of the main line), its preparation
// takes a third place in every turn, and its figures and ratio are printed beside.
// The program runs itself for each turn (--prepare, --floor), and once before them to write
// the data (--write), so that the process that forks stays small and its memory is not
// counted in the children's peak.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "DataFileCipher.h"
#include "SyntheticData.h"
#include "plugin/Plugin.h"
#include "refdata/DataKey.h"
#include "refdata/ReferenceFiles.h"

namespace grouper {
namespace {

// What one child run took: wall time and its own resource use.
struct ChildRun {
  double seconds = 0;
  long maxRssKb = 0;
  long minorFaults = 0;
  long majorFaults = 0;
  std::string output;  // its standard output
  bool succeeded = false;
};

// Runs this program again with `arguments`, timed from the fork to the end of its wait.
ChildRun RunSelf(const std::vector<std::string>& arguments) {
  ChildRun run;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return run;
  std::vector<char*> argv;
  static char self[] = "/proc/self/exe";
  argv.push_back(self);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    execv(self, argv.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  if (child < 0) {
    close(pipeEnds[0]);
    return run;
  }
  std::array<char, 4096> chunk;
  ssize_t got = 0;
  while ((got = read(pipeEnds[0], chunk.data(), chunk.size())) > 0) {
    run.output.append(chunk.data(), static_cast<std::size_t>(got));
  }
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.maxRssKb = usage.ru_maxrss;
  run.minorFaults = usage.ru_minflt;
  run.majorFaults = usage.ru_majflt;
  run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// --write FOLDER: the enciphered data set; prints the bytes of the plain CSV files.
int WriteData(const std::string& folder) {
  std::size_t plainBytes = 0;
  for (const auto& [name, text] : synthdata::GenerateReferenceData()) {
    plainBytes += text.size();
    std::string error;
    if (!datatool::WriteWholeFile(folder + name + ".enc", datatool::EncipherText(text, kDataKey),
                                  error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  std::printf("%zu\n", plainBytes);
  return 0;
}

// --prepare PLUGIN FOLDER: the plug-in loaded and prepared on the data, as a host does.
int Prepare(const std::string& pluginPath, const std::string& folder) {
  std::string error;
  const std::unique_ptr<host::Plugin> plugin = host::Plugin::Load(pluginPath, error);
  if (plugin == nullptr || !plugin->Prepare(folder, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}

// --floor FOLDER: every file read in large chunks, each block deciphered by OpenSSL (its
// halves in the order the data files keep them) and each plain byte looked at once, counting
// line feeds and delimiters; prints both counts.
int Floor(const std::string& folder) {
  constexpr std::size_t kChunk = 1 << 16;
  BF_KEY key;
  BF_set_key(&key, static_cast<int>(kDataKey.size()),
             reinterpret_cast<const unsigned char*>(kDataKey.data()));
  const auto buffer = std::make_unique<unsigned char[]>(kChunk);
  std::size_t lines = 0;
  std::size_t delimiters = 0;
  for (const ReferenceFile& file : kReferenceFiles) {
    std::FILE* stream = std::fopen((folder + std::string(file.name)).c_str(), "rb");
    if (stream == nullptr) return 1;
    std::size_t read = 0;
    while ((read = std::fread(buffer.get(), 1, kChunk, stream)) > 0) {
      for (std::size_t at = 0; at + 8 <= read; at += 8) {
        BF_LONG halves[2];
        std::memcpy(halves, buffer.get() + at, 8);
        BF_decrypt(halves, &key);
        std::memcpy(buffer.get() + at, halves, 8);
      }
      const char delimiter = file.format.delimiter;
      for (std::size_t at = 0; at < read; ++at) {
        lines += buffer[at] == '\n';
        delimiters += buffer[at] == static_cast<unsigned char>(delimiter);
      }
    }
    std::fclose(stream);
  }
  std::printf("%zu %zu\n", lines, delimiters);
  return 0;
}

template <typename Field>
double MedianOf(const std::vector<ChildRun>& runs, Field field) {
  std::vector<double> values;
  for (const ChildRun& run : runs) values.push_back(static_cast<double>(field(run)));
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void PrintSide(const char* name, const std::vector<ChildRun>& runs, double plainBytes) {
  const double rssKb = MedianOf(runs, [](const ChildRun& run) { return run.maxRssKb; });
  std::printf(
      "%-8s median %.1f ms, peak RSS %.1f MB = %.2fx the plain CSV, %.0f minor and %.0f "
      "major page faults\n",
      name, 1e3 * MedianOf(runs, [](const ChildRun& run) { return run.seconds; }), rssKb / 1024,
      rssKb * 1024 / plainBytes,
      MedianOf(runs, [](const ChildRun& run) { return run.minorFaults; }),
      MedianOf(runs, [](const ChildRun& run) { return run.majorFaults; }));
}

int Measure(int turns, const std::string& otherPlugin) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("grouper-load-process-" + std::to_string(getpid()));
  std::filesystem::create_directories(root);
  const std::string folder = root.string() + "/";
  const ChildRun written = RunSelf({"--write", folder});
  int result = 1;
  if (written.succeeded) {
    const double plainBytes = std::strtod(written.output.c_str(), nullptr);
    std::vector<ChildRun> prepares;
    std::vector<ChildRun> others;
    std::vector<ChildRun> floors;
    std::string floorCounts;
    bool failed = false;
    for (int turn = 0; turn < turns && !failed; ++turn) {
      floors.push_back(RunSelf({"--floor", folder}));
      prepares.push_back(RunSelf({"--prepare", GROUPER_BENCH_PLUGIN, folder}));
      failed = !floors.back().succeeded || !prepares.back().succeeded;
      if (!otherPlugin.empty()) {
        others.push_back(RunSelf({"--prepare", otherPlugin, folder}));
        failed = failed || !others.back().succeeded;
      }
      floorCounts = floors.back().output;
      std::printf("turn %d: floor %.1f ms, prepare %.1f ms", turn + 1, 1e3 * floors.back().seconds,
                  1e3 * prepares.back().seconds);
      if (!others.empty()) std::printf(", other plug-in %.1f ms", 1e3 * others.back().seconds);
      std::printf("\n");
    }
    if (!failed) {
      rusage self{};
      getrusage(RUSAGE_SELF, &self);
      std::printf(
          "plain CSV %.1f MB; the floor counted %s lines and delimiters; this process's "
          "own peak RSS %.1f MB\n",
          plainBytes / 1e6, floorCounts.substr(0, floorCounts.find('\n')).c_str(),
          static_cast<double>(self.ru_maxrss) / 1024);
      PrintSide("floor", floors, plainBytes);
      PrintSide("prepare", prepares, plainBytes);
      const auto seconds = [](const ChildRun& run) { return run.seconds; };
      std::printf("prepare over floor (medians of %d turns): %.2f\n", turns,
                  MedianOf(prepares, seconds) / MedianOf(floors, seconds));
      if (!others.empty()) {
        PrintSide("other", others, plainBytes);
        std::printf("other plug-in's prepare over floor: %.2f\n",
                    MedianOf(others, seconds) / MedianOf(floors, seconds));
      }
      result = 0;
    } else {
      std::fprintf(stderr, "load_process_benchmark: a run failed\n");
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return result;
}

}  // namespace
}  // namespace grouper

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 2 && arguments[0] == "--write") return grouper::WriteData(arguments[1]);
  if (arguments.size() == 2 && arguments[0] == "--floor") return grouper::Floor(arguments[1]);
  if (arguments.size() == 3 && arguments[0] == "--prepare") {
    return grouper::Prepare(arguments[1], arguments[2]);
  }
  const int turns = arguments.empty() ? 11 : std::atoi(arguments[0].c_str());
  return grouper::Measure(std::max(turns, 1), arguments.size() > 1 ? arguments[1] : "");
}
