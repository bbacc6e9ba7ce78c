// How the user shapes CSV input and output: the byte between fields, and the input
// columns carried unchanged into the output rows.
#ifndef GROUPER_HOST_CSV_CSVSETTINGS_H_
#define GROUPER_HOST_CSV_CSVSETTINGS_H_

#include <string>
#include <vector>

namespace grouper::host {

struct CsvSettings {
  char delimiter = ',';
  std::vector<std::string> keep;  // input columns to carry into the output, in output order
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_CSV_CSVSETTINGS_H_
