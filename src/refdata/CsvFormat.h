// How one reference data file is cut into rows and fields: whether its first line is a
// header to pass over, its field delimiter and its quote character.
#ifndef GROUPER_REFDATA_CSVFORMAT_H_
#define GROUPER_REFDATA_CSVFORMAT_H_

#include <cstdint>

namespace grouper {

struct CsvFormat {
  uint8_t skipHeader = 0;  // 1: pass over everything up to the first line feed
  char delimiter = ',';
  char quote = '"';
};

// The formats of the data files: all comma-separated with double quotes.
inline constexpr CsvFormat kPlainCsv{0, ',', '"'};
inline constexpr CsvFormat kCsvWithHeader{1, ',', '"'};

}  // namespace grouper

#endif  // GROUPER_REFDATA_CSVFORMAT_H_
