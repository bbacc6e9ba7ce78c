// Runs the built grouper executable as a separate process, the way a user does, with
// its standard input from a text and its output, errors and exit status captured.
#ifndef GROUPER_TESTS_HOST_HOSTRUNNER_H_
#define GROUPER_TESTS_HOST_HOSTRUNNER_H_

#include <filesystem>
#include <string>
#include <vector>

namespace grouper::testing {

struct HostRun {
  int status = -1;  // the exit status; -1 when the process did not exit normally
  std::string out;  // everything written to stdout
  std::string err;  // everything written to stderr
  std::vector<std::string> OutLines() const;  // stdout split at line feeds
};

// A fresh temporary folder for one test's files, removed on destruction.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `text` as the file `name` and returns its path.
  std::string Write(const std::string& name, const std::string& text) const;
  // The path of `name` inside the folder.
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Runs grouper with `arguments` (each passed as one argument) and `input` on stdin.
HostRun RunHost(const std::vector<std::string>& arguments, const std::string& input = "");

// Runs `program` the same way, with the "NAME=VALUE" settings of `environment` added to its
// environment; GROUPER_DATA and GROUPER_PLUGIN are set only when `environment` sets them.
HostRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& input = "", const std::vector<std::string>& environment = {});

// The built grouper and grouper-data.
std::string HostPath();
std::string DataToolPath();

// `prefix` followed by the decimal `number`: "E12".
std::string Numbered(const char* prefix, std::size_t number);

// Reads a whole file.
std::string ReadFile(const std::string& path);

// Lines of `text` split at line feeds; a last line feed ends the last line.
std::vector<std::string> SplitLines(const std::string& text);

// The records of a CSV text as the host's reader reads them, up to the first problem.
std::vector<std::vector<std::string>> CsvRecords(const std::string& text);

// The examples folder of the source tree.
std::string ExamplesFolder();
// The enciphered sample data of the build: SampleDataFolder() of support/SampleData.h.
std::string SampleData();

}  // namespace grouper::testing

#endif  // GROUPER_TESTS_HOST_HOSTRUNNER_H_
