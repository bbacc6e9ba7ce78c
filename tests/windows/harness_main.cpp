// plugin_harness: loads the plug-in by path, prepares it on a data folder and writes its
// schema and its answers to JSON Lines requests into files, byte for byte as the plug-in
// wrote them. Built for Linux and for Windows from the same source, so that the two
// builds' answers can be compared file by file.
//
//   plugin_harness PLUGIN DATA_FOLDER OUTPUT_FOLDER [REQUESTS.jsonl ...]
//
// OUTPUT_FOLDER receives schema.json and, for each requests file, <name>.out with one
// answer per request line. DATA_FOLDER is handed to CS_Prepare exactly as given.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "PluginModule.h"

namespace {

bool ReadFile(const std::filesystem::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(out.flush());
}

// One answer line per request line. A line's carriage return before its line feed is not
// part of the request; a last line without a line feed still counts.
std::string AnswerLines(const grouper::windows::PluginModule& plugin, std::string_view requests) {
  std::string answers;
  while (!requests.empty()) {
    std::size_t end = requests.find('\n');
    std::string_view line = requests.substr(0, end);
    requests = end == std::string_view::npos ? std::string_view() : requests.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    answers += plugin.Process(std::string(line));
    answers += '\n';
  }
  return answers;
}

int Fail(const std::string& sentence) {
  std::fprintf(stderr, "plugin_harness: %s\n", sentence.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    return Fail("usage: plugin_harness PLUGIN DATA_FOLDER OUTPUT_FOLDER [REQUESTS.jsonl ...]");
  }
  std::string error;
  auto plugin = grouper::windows::PluginModule::Load(argv[1], error);
  if (plugin == nullptr) return Fail(error);
  if (!plugin->prepare(argv[2])) {
    return Fail(std::string("CS_Prepare failed on ") + argv[2] + ": " + plugin->lastPrepareError());
  }
  const std::filesystem::path output = argv[3];
  if (!WriteFile(output / "schema.json", plugin->Schema())) {
    return Fail("cannot write " + (output / "schema.json").string());
  }
  for (int i = 4; i < argc; ++i) {
    const std::filesystem::path input = argv[i];
    std::string requests;
    if (!ReadFile(input, requests)) return Fail("cannot read " + input.string());
    const std::filesystem::path answers = output / (input.stem().string() + ".out");
    if (!WriteFile(answers, AnswerLines(*plugin, requests))) {
      return Fail("cannot write " + answers.string());
    }
  }
  return 0;
}
