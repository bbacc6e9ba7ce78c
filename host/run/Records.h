// The records that travel through a grouping run: as read and as sent to the plug-in.
#ifndef GROUPER_HOST_RUN_RECORDS_H_
#define GROUPER_HOST_RUN_RECORDS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace grouper::host {

// One input record as the reader found it.
struct InputRecord {
  // JSON Lines: the line itself, NUL-terminated in its batch's text store. Valid once the
  // batch is read, until the store is filled again.
  std::string_view text() const {
    return store != nullptr ? std::string_view(store->data() + textAt, textLength)
                            : std::string_view();
  }

  uint64_t line = 0;                   // the input line on which the record starts
  uint64_t endOffset = 0;              // bytes of input consumed up to the end of the record
  const std::string* store = nullptr;  // the text store that holds the record
  std::size_t textAt = 0;              // where in it the record starts
  std::size_t textLength = 0;          // its length, without the NUL after it
  // CSV: where each cell of the spell's rows ends in the store, row after row in header
  // order; the first starts at textAt.
  std::vector<std::size_t> cellEnds;
  std::string fault;  // why the record cannot be read; "" when it can
};

// Input bytes read whole on the reading thread, to be cut into records on a worker: they
// start where a record starts and end where one ends.
struct InputBlock {
  std::string bytes;
  uint64_t line = 0;    // the input line on which the bytes start
  uint64_t offset = 0;  // bytes of input before them
};

// One grouping request for the plug-in, with the identifiers that the output echoes.
struct GroupingCall {
  // The JSON request text, NUL-terminated: the input record's own text when it goes to
  // the plug-in as it stands, else the text built for it.
  const char* request() const { return source != nullptr ? source : built.c_str(); }

  uint64_t line = 0;
  std::string mode;                     // the mode the request is grouped in, when known
  std::string built;                    // a request built from the input
  const char* source = nullptr;         // the input's own request text; not owned
  std::vector<std::string> kept;        // CSV: each episode's kept cells, row after row
  std::string spellId;                  // the spell's "Id"
  std::vector<std::string> episodeIds;  // each episode's "Id", in request order
};

}  // namespace grouper::host

#endif  // GROUPER_HOST_RUN_RECORDS_H_
