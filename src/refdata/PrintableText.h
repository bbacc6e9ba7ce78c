// Bytes of the reference data as they may appear in a message: printable ASCII as it
// stands, every other byte spelt out, so that no message carries raw control bytes.
#ifndef GROUPER_REFDATA_PRINTABLETEXT_H_
#define GROUPER_REFDATA_PRINTABLETEXT_H_

#include <string>
#include <string_view>

namespace grouper {

// `bytes` with each byte outside the printable ASCII range (below 0x20, 0x7F and above)
// written as \xHH (two capital hexadecimal digits) and each backslash doubled, so that
// the text shows every byte and can be read back unambiguously: "A\x01\\B".
std::string PrintableText(std::string_view bytes);

}  // namespace grouper

#endif  // GROUPER_REFDATA_PRINTABLETEXT_H_
