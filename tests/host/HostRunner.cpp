/*
 * Runs a program through the shell and brings back its exit status and output by way of files.
 * RunHost hands the built grouper to RunProgram, which writes the input into a ScratchFolder,
 * builds one command line of quoted words with redirections into that folder, and waits for it to
 * end. The output files are read into a HostRun before the folder's destructor deletes them.
 */
#include "HostRunner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "csv/CsvReader.h"
#include "support/SampleData.h"

namespace grouper::testing {
namespace {

// Makes one shell word of any text. A single quote can't stand inside single quotes, so it closes
// them, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& argument) {
  std::string text = "'";
  for (char c : argument) {
    if (c == '\'') {
      text += "'\\''";
    } else {
      text += c;
    }
  }
  return text + "'";
}

}  // namespace

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    // Steps over the line feed. "a\n\nb" gives "a", "" and "b", while "a\n" gives just "a" because
    // start then equals the size.
    start = end + 1;
  }
  return lines;
}

std::string Numbered(const char* prefix, std::size_t number) {
  std::string text(prefix);
  text += std::to_string(number);
  return text;
}

std::vector<std::string> HostRun::OutLines() const { return SplitLines(out); }

ScratchFolder::ScratchFolder() {
  static std::atomic<int> counter{0};
  // The process id keeps parallel test processes apart, and the counter keeps folders within one
  // process apart.
  path_ = std::filesystem::temp_directory_path() /
          ("grouper-host-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // An earlier process with the same id may have left a folder behind.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The overload with an error code reports a failed removal without throwing out of the
  // destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchFolder::Write(const std::string& name, const std::string& text) const {
  const std::string path = Path(name);
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

HostRun RunHost(const std::vector<std::string>& arguments, const std::string& input) {
  return RunProgram(GROUPER_HOST_PATH, arguments, input);
}

HostRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& input, const std::vector<std::string>& environment) {
  ScratchFolder scratch;
  const std::string in = scratch.Write("stdin", input);
  const std::string out = scratch.Path("stdout");
  const std::string err = scratch.Path("stderr");
  // The tools' own variables come only from `environment`, never from the test's caller.
  std::string command = "env -u GROUPER_DATA -u GROUPER_PLUGIN";
  // env takes NAME=VALUE words up to the first word without "=", so the settings must precede the
  // program.
  for (const std::string& setting : environment) command += " " + Quoted(setting);
  command += " " + Quoted(program);
  for (const std::string& argument : arguments) {
    command += ' ';
    command += Quoted(argument);
  }
  for (const auto& [redirect, path] : {std::pair{" <", &in}, {" >", &out}, {" 2>", &err}}) {
    command += redirect;
    command += Quoted(*path);
  }
  const int status = std::system(command.c_str());
  HostRun run;
  // system() returns a wait status, not an exit code, and -1 when it could not start the shell.
  run.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  return run;
}

std::string HostPath() { return GROUPER_HOST_PATH; }

std::string DataToolPath() { return GROUPER_DATA_TOOL_PATH; }

std::vector<std::vector<std::string>> CsvRecords(const std::string& text) {
  std::istringstream in(text);
  host::CsvReader reader(in);
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> fields;
  std::string problem;
  while (reader.Next(fields, problem) == host::CsvReader::Status::kRecord) rows.push_back(fields);
  return rows;
}

std::string ExamplesFolder() { return std::string(GROUPER_SOURCE_DIR) + "/examples"; }

std::string SampleData() { return SampleDataFolder(); }

}  // namespace grouper::testing
