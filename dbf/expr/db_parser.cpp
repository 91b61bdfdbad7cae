#include "dbf/expr/db_parser.h"

#include <cstdint>
#include <cstring>

#include "dbf/field.h"
#include "dbf/header.h"

namespace zarn {
namespace {

// Decodes a text field of record straight into the value's text, reusing
// its storage. Returns false when the field is null.
bool ReadText(const TDbfField& field, const char* record, std::string* text) {
  text->resize(static_cast<std::size_t>(field.GetLength()) + 1);
  const bool has_value = field.GetData(record, text->data());
  text->resize(has_value ? std::strlen(text->c_str()) : 0);
  return has_value;
}

// Decodes a field of a fixed-size value kind (number, day number, flag,
// integer, date-time) of record into *value. Returns false when
// the field is null; a field that is not null but holds no valid value
// (a date such as "2024x315") reads as the kind's zero.
bool ReadScalar(const TDbfField& field, const char* record, TExprValue* value) {
  union {
    double number;
    std::int32_t integer;
    std::int16_t flag;
    unsigned char bytes[8];
  } decoded{};
  if (field.Rule() == FieldRule::kRaw) {
    // Currency and time fields keep their bytes; only the currency has a
    // defined number, which GetAsFloat reads.
    if (field.IsNull(record)) return false;
    if (field.GetTypeLetter() == 'Y') {
      decoded.number = field.GetAsFloat(record);
    } else if (field.GetLength() == static_cast<int>(sizeof decoded.number)) {
      field.GetData(record, decoded.bytes);
    }
  } else if (!field.GetData(record, &decoded)) {
    return false;
  }
  switch (field.Rule()) {
    case FieldRule::kDate:
      value->number = decoded.integer == 0 ? 0 : DayNumberToDateTime(decoded.integer);
      break;
    case FieldRule::kLogical: value->boolean = decoded.flag != 0; break;
    case FieldRule::kInteger:
    case FieldRule::kBlock: value->integer = decoded.integer; break;
    default: value->number = decoded.number; break;
  }
  return true;
}

void SetEmptyValue(TExprValue* value) {
  value->text.clear();
  value->integer = 0;
  value->number = 0;
  value->boolean = false;
}

}  // namespace

TDsDbParser::TDsDbParser(const TDbfHeader* header)
    : ExprParser(static_cast<ExprFieldSource&>(*this)), header_(header) {}

std::optional<ExprFieldRef> TDsDbParser::FindField(std::string_view name) const {
  const TDbfField* field = header_->FieldByName(name);
  if (field == nullptr) return std::nullopt;
  return ExprFieldRef{field, field->FieldNo(), field->GetDataType()};
}

void TDsDbParser::ReadField(const ExprFieldRef& ref, bool null_test, TExprValue* value) {
  const TDbfField& field = *static_cast<const TDbfField*>(ref.field);
  const bool has_value =
      value->kind == ekText ? ReadText(field, record_, &value->text) : ReadScalar(field, record_, value);
  if (has_value) return;
  if (null_test) {
    value->kind = ekNull;
  } else {
    SetEmptyValue(value);
  }
}

}  // namespace zarn
