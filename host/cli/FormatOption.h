// The --format option of the commands that read records (group, explain, compare): the
// input's format, jsonl or csv, which otherwise comes from the file.
#ifndef GROUPER_HOST_CLI_FORMATOPTION_H_
#define GROUPER_HOST_CLI_FORMATOPTION_H_

#include <CLI/CLI.hpp>
#include <string>

namespace grouper::host {

inline void AddFormatOption(CLI::App& command, std::string& format,
                            const std::string& help =
                                "Input format (default: from the file name, else from its "
                                "first byte)") {
  command.add_option("--format", format, help)
      ->option_text("jsonl|csv")
      ->check(CLI::IsMember({"jsonl", "csv"}));
}

}  // namespace grouper::host

#endif  // GROUPER_HOST_CLI_FORMATOPTION_H_
