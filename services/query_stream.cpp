#include "services/query_stream.h"

#include <utility>

namespace zarn {

QueryStream::QueryStream(ServerConnection& connection, std::string_view sql)
    : connection_(connection), result_(connection.StartStream(sql)), spare_(Columns()) {}

bool QueryStream::NextBatch(QueryResult& batch) {
  if (ended_) return false;
  const size_t rows = spare_.ReadNextRows(result_.get(), kBatchRows);
  if (rows < kBatchRows) {
    ended_ = true;
    connection_.CheckStreamEnd();
  }
  if (rows == 0) return false;
  std::swap(batch, spare_);
  return true;
}

}  // namespace zarn
