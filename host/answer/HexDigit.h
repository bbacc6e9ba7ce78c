// The value of one hexadecimal digit, for the readers of escaped text: a JSON string's
// \uXXXX and a URL's %XX.
#ifndef GROUPER_HOST_ANSWER_HEXDIGIT_H_
#define GROUPER_HOST_ANSWER_HEXDIGIT_H_

namespace grouper::host {

// 0 to 15 for '0'-'9', 'a'-'f' and 'A'-'F'; -1 for any other character.
inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace grouper::host

#endif  // GROUPER_HOST_ANSWER_HEXDIGIT_H_
