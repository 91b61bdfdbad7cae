/*
 * Maps dataset field types to expression value kinds and reads one field through a source.
 * ReadExprField sets the kind before the source fills in the payload, and cuts long texts
 * afterwards, because sources may deliver text of any length.
 */
#include "dbf/expr/field_source.h"

namespace zarn {

TExprKind ExprKindOfFieldType(TFieldType type) {
  switch (type) {
    case ftString:
    case ftWideString:
      return ekText;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
      return ekInteger;
    case ftBoolean:
      return ekBoolean;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      return ekFloat;
    case ftDate:
      return ekDate;
    case ftTime:
      return ekTime;
    case ftDateTime:
      return ekDateTime;
    default:
      return ekError;
  }
}

void ReadExprField(ExprFieldSource& source, const ExprFieldRef& field, bool null_test, TExprValue* value) {
  value->kind = ExprKindOfFieldType(field.type);
  // A type with no value kind leaves the error value, and the source is never asked.
  if (value->kind == ekError) return;
  source.ReadField(field, null_test, value);
  if (value->kind == ekText && value->text.size() > kMaxExprText) value->text.resize(kMaxExprText);
}

}  // namespace zarn
