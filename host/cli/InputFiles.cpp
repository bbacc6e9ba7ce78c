/*
 * Settles what a command needs before it reads records: the opened file, its format, the CSV
 * delimiter and the mode. The format comes from the name's extension where that tells, otherwise
 * from the first byte of the stream. Every refusal is thrown as a HostFailure, whose text main
 * prints before it ends with the failure status.
 */
#include "cli/InputFiles.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "plugin/HostOptions.h"
#include "run/ByteOrderMark.h"

namespace grouper::host {

std::string FormatOfName(const std::string& name) {
  std::string extension = std::filesystem::path(name).extension().string();
  // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined.
  // "DATA.CSV" ends up as ".csv".
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".csv") return kCsv;
  if (extension == ".jsonl" || extension == ".ndjson" || extension == ".json") return kJsonLines;
  return {};
}

std::string FormatOfContent(std::istream& in) {
  SkipByteOrderMark(*in.rdbuf());  // before either format
  // sgetc looks at the byte without taking it, so the reader still gets the whole first record.
  const int first = in.rdbuf()->sgetc();
  if (first == std::char_traits<char>::eof()) return kJsonLines;
  return first == '{' || first == ' ' || first == '\t' || first == '\r' || first == '\n'
             ? kJsonLines
             : kCsv;
}

std::ifstream OpenInput(const std::string& name) {
  std::error_code failure;
  if (!std::filesystem::exists(name, failure)) {
    throw HostFailure("the input file " + name + " does not exist");
  }
  // On Linux a folder can open as a stream and fail only when read, so it is refused before that.
  if (std::filesystem::is_directory(name, failure)) {
    throw HostFailure("the input " + name + " is a folder, not a file");
  }
  std::ifstream file(name, std::ios::binary);
  if (!file) throw HostFailure("the input file " + name + " cannot be read");
  return file;
}

char DelimiterOf(const std::string& delimiter) {
  if (delimiter == "tab" || delimiter == "\\t") return '\t';
  // The size counts bytes, so a character that UTF-8 writes in two bytes is refused.
  if (delimiter.size() == 1 && delimiter.find_first_of("\"\r\n") == std::string::npos) {
    return delimiter.front();
  }
  throw HostFailure("--delimiter takes one character (or \"tab\"), not \"" + delimiter + "\"");
}

const ModeSchema& KnownMode(const Schema& schema, const std::string& mode) {
  const ModeSchema* found = schema.FindMode(mode);
  if (found == nullptr) {
    throw HostFailure("the plug-in has no mode \"" + mode + "\"; its modes are " +
                      schema.ModeNames());
  }
  return *found;
}

const ModeSchema& RequiredMode(const Schema& schema, const std::string& mode, const char* purpose) {
  if (mode.empty()) {
    throw HostFailure(std::string(purpose) + " needs --mode to name the grouping mode (one of " +
                      schema.ModeNames() + ")");
  }
  return KnownMode(schema, mode);
}

}  // namespace grouper::host
