// TDsDbParser: the expression evaluator of a DBF table. Field names are
// looked up in the table header's field list, and values are read from the
// record image given to EvaluateRecord through the fields' decoding. The
// table handle owns one for its filter and gives it the record its last
// read, write or append left current; a locate makes its own.
//
//   TDsDbParser filter(handle->Header());
//   if (!filter.TrySetFilter("NC>=10.5", TFilterOptions::FromBits(bits))) ...
//   bool passes = filter.IsTrueFor(handle->CurrentRecord());
#pragma once

#include <optional>
#include <string_view>

#include "dbf/expr/expr_parser.h"
#include "dbf/expr/field_source.h"

namespace zarn {

class TDbfHeader;

class TDsDbParser final : private ExprFieldSource, public ExprParser {
 public:
  // `header` must outlive the evaluator.
  explicit TDsDbParser(const TDbfHeader* header);

  // Evaluates the expression against record, an image of the table's
  // record; without one (null) every field reads as null.
  TExprValue EvaluateRecord(const char* record) {
    record_ = record;
    return Evaluate();
  }
  // True when EvaluateRecord(record) gives the boolean true: the record
  // passes a filter.
  bool IsTrueFor(const char* record) {
    record_ = record;
    return IsTrue();
  }

 private:
  std::optional<ExprFieldRef> FindField(std::string_view name) const override;
  void ReadField(const ExprFieldRef& field, bool null_test, TExprValue* value) override;

  const TDbfHeader* header_;
  const char* record_ = nullptr;
};

}  // namespace zarn
