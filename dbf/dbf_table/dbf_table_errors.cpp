#include "dbf/dbf_table/dbf_table_errors.h"

#include "dbf/errors.h"
#include "dbf/handle.h"
#include "platform/dataset/errors.h"

namespace zarn {

void CheckDbfCode(int code) {
  if (code != kDbfOk) DatabaseError(DbfErrorMessage(code));
}

void CheckReadCode(const TDbfHandle* handle, int code) {
  if (code == kDbfInvalidExpression && handle != nullptr && handle->FilterError())
    std::rethrow_exception(handle->FilterError());
  CheckDbfCode(code);
}

}  // namespace zarn
