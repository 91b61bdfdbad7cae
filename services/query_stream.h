// QueryStream reads the rows of one statement as the server sends them, a
// batch at a time, for a reader that goes through them once: only the batch
// in hand is held, however long the result, and the rows are decoded as in
// a whole QueryResult.
#pragma once

#include <cstddef>
#include <string_view>

#include "services/server_connection.h"
#include "services/query_result.h"

namespace zarn {

class QueryStream {
 public:
  // Rows per batch: enough that a batch costs little beyond its rows, few
  // enough that a batch stays in the processor's cache.
  static constexpr size_t kBatchRows = 2048;

  // Runs `sql` on `connection`, which can take no other statement until the
  // stream is gone. Raises EServerError as ServerConnection::Query does.
  QueryStream(ServerConnection& connection, std::string_view sql);
  // Rows not read are read and dropped, so that the session is usable again.
  ~QueryStream() = default;
  QueryStream(const QueryStream&) = delete;
  QueryStream& operator=(const QueryStream&) = delete;

  // The result's columns, without rows.
  QueryResult Columns() const { return QueryResult::ColumnsOf(result_.get()); }

  // Puts the next rows into `batch` (made by Columns()) in place of the ones
  // it held; false, with `batch` as it was, once every row has been read.
  // Raises EServerError when the result broke off (a lost link, a server
  // error).
  bool NextBatch(QueryResult& batch);

 private:
  ServerConnection& connection_;
  ResultHandle result_;
  QueryResult spare_;  // the rows being read, swapped into the caller's batch
  bool ended_ = false;
};

}  // namespace zarn
