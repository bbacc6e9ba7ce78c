// An answer's error in readable form, as the host's outputs and the table export write it:
// `ADMIMETH is invalid (value "99")`, with its index when it has one. Kept in this header
// alone, so that the host, which never links the plug-in, writes the very same sentence.
#ifndef GROUPER_PROTOCOL_READABLEERROR_H_
#define GROUPER_PROTOCOL_READABLEERROR_H_

#include <string>
#include <string_view>

namespace grouper {

// The parts of an answer's error, as its "Field", "Message", "Value" and "Index" give them.
struct ErrorParts {
  std::string_view field;
  std::string_view message;
  std::string_view value;
  std::string_view index;
};

// Appends the error's sentence to `out`. A message that begins in lower case follows its
// field after a space, any other after ": ". (An error named by the column that holds its
// value comes as that column in place of its field, without an index: `Diagnosis_3 is
// invalid (value "X")`.)
inline void AppendReadableError(std::string& out, const ErrorParts& error) {
  out.append(error.field);
  if (!error.field.empty() && !error.message.empty()) {
    out += error.message.front() >= 'a' && error.message.front() <= 'z' ? " " : ": ";
  }
  out.append(error.message);
  if (!error.value.empty()) {
    out += " (value \"";
    out.append(error.value);
    out += '"';
    if (!error.index.empty()) {
      out += ", index ";
      out.append(error.index);
    }
    out += ')';
  } else if (!error.index.empty()) {
    out += " (index ";
    out.append(error.index);
    out += ')';
  }
}

}  // namespace grouper

#endif  // GROUPER_PROTOCOL_READABLEERROR_H_
