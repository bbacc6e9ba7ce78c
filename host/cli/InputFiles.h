// How the commands that read records (group, explain) open their input and tell its
// format (a file by name or standard input, JSON Lines or CSV), its CSV delimiter and the
// mode it is for.
#ifndef GROUPER_HOST_CLI_INPUTFILES_H_
#define GROUPER_HOST_CLI_INPUTFILES_H_

#include <fstream>
#include <istream>
#include <string>

#include "plugin/Schema.h"

namespace grouper::host {

inline constexpr char kJsonLines[] = "jsonl";
inline constexpr char kCsv[] = "csv";

// "" and "-" stand for standard input or output.
inline bool IsStandardStream(const std::string& name) { return name.empty() || name == "-"; }

// The format a file name's extension stands for, or "".
std::string FormatOfName(const std::string& name);

// Without a name that tells, the first byte does: JSON Lines start with a brace (or a
// blank), a CSV header with a field name. A byte order mark before it is consumed.
std::string FormatOfContent(std::istream& in);

// Opens the input file `name`. Throws HostFailure when it is missing, a folder or cannot
// be read.
std::ifstream OpenInput(const std::string& name);

// The byte that --delimiter names: one character, or "tab" (or "\t") for a tab. Throws
// HostFailure for any other text, or a byte that cannot stand between fields.
char DelimiterOf(const std::string& delimiter);

// The mode named by --mode. Throws HostFailure when the plug-in has none of that name.
// REQUIRES: the name is not empty.
const ModeSchema& KnownMode(const Schema& schema, const std::string& mode);

// The mode that `purpose` (such as "CSV input") cannot do without. Throws HostFailure when
// --mode is not given or names no mode.
const ModeSchema& RequiredMode(const Schema& schema, const std::string& mode, const char* purpose);

}  // namespace grouper::host

#endif  // GROUPER_HOST_CLI_INPUTFILES_H_
