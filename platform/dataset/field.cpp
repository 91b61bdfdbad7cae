/*
 * Reads and writes one field's value through its owning TDataSet. Reads come from GetFieldData, or
 * from a blob stream for blob types, as a Variant. The As getters then convert it by type family,
 * throwing EConvertError for text that does not parse and calling AccessError for a family they
 * don't support. Writes go the other way: setters check the family, and SetAsVariant stores the
 * value as given when HoldsFieldValue accepts it, otherwise the result of ToFieldValue, through
 * SetFieldData. TextOf builds both the display and the edit text.
 */
#include "platform/dataset/field.h"

#include <cmath>
#include <limits>

#include "platform/dataset/dataset.h"
#include "platform/dataset/db_consts.h"
#include "platform/dataset/errors.h"
#include "platform/dataset/number_text.h"

namespace zarn {

TField::TField(TDataSet& dataset, std::string field_name, TFieldType type, int size, TFieldKind kind)
    : dataset_(dataset), field_name_(std::move(field_name)), data_type_(type), size_(size), kind_(kind) {}

// The field's position in its owner's field list.
int TField::Index() const { return dataset_.Fields().IndexOf(this); }

void TField::SetVisible(bool visible) {
  // Only a real change raises deLayoutChange, to which a DataSetModel answers with a rebuild.
  if (visible_ == visible) return;
  visible_ = visible;
  dataset_.DataEvent(deLayoutChange);
}

int TField::DisplayWidth() const {
  if (display_width_ > 0) return display_width_;
  // An explicit width wins. Text fields default to their size and all others to 10: ftString of
  // size 30 gives 30, an integer gives 10.
  return FamilyOf(data_type_) == TFieldFamily::Text && size_ > 0 ? size_ : 10;
}

bool TField::IsNumeric() const {
  const TFieldFamily family = FamilyOf(data_type_);
  return family == TFieldFamily::Integer || family == TFieldFamily::Float;
}

void TField::AccessError(const char* type_name) const {
  DatabaseErrorFmt(kSFieldAccessError, {DisplayName(), type_name});
}

void TField::CheckRange(double value, double min, double max) const {
  // Bounds are inclusive: for ftSmallint 32767 passes and 40000 raises the range message.
  if (value < min || value > max)
    DatabaseErrorFmt(kSFieldRangeError, {FloatToStr(value), DisplayName(), FloatToStr(min), FloatToStr(max)});
}

// --- reading ---

std::string TField::BlobText() const {
  // CreateBlobStream takes a non-const field, hence the const_cast; a null stream reads as empty
  // text.
  std::unique_ptr<TStream> stream = dataset_.CreateBlobStream(const_cast<TField&>(*this), bmRead);
  return stream ? stream->ReadRest() : std::string();
}

bool TField::IsNull() const {
  // A blob counts as null exactly when its text is empty.
  if (FamilyOf(data_type_) == TFieldFamily::Blob) return BlobText().empty();
  Variant value;
  // GetFieldData returning false means the field is null.
  return !dataset_.GetFieldData(*this, value);
}

Variant TField::AsVariant() const {
  if (FamilyOf(data_type_) == TFieldFamily::Blob) {
    std::string text = BlobText();
    if (text.empty()) return Variant::Null();
    // Memo-like types give a text variant and other blobs give bytes.
    return data_type_ == ftMemo || data_type_ == ftFmtMemo || data_type_ == ftOraClob ? Variant(std::move(text))
                                                                                     : Variant::FromBytes(std::move(text));
  }
  Variant value;
  return dataset_.GetFieldData(*this, value) ? value : Variant::Null();
}

std::string TField::AsString() const {
  if (FamilyOf(data_type_) == TFieldFamily::Blob) return BlobText();
  // The edit form of the text, without the display format.
  return TextOf(AsVariant(), false);
}

int64_t TField::AsLargeInt() const {
  const Variant value = AsVariant();
  // A null value reads as 0 instead of raising; AsFloat, AsDateTime and AsBoolean do the same with
  // 0, 0 and false.
  if (value.IsClear()) return 0;
  switch (FamilyOf(data_type_)) {
    case TFieldFamily::Integer: case TFieldFamily::Float: return value.ToInt64();
    case TFieldFamily::Text:
      // Text must parse as a whole integer, or EConvertError names the text.
      if (auto number = TryStrToInt64(value.ToString())) return *number;
      throw EConvertError(FormatMessage(kSInvalidInteger, {value.ToString()}));
    default: AccessError("Integer");
  }
}

int32_t TField::AsInteger() const {
  const int64_t value = AsLargeInt();
  // Goes through AsLargeInt and then checks the int32 range: 3000000000 raises EConvertError with
  // that number.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    throw EConvertError(FormatMessage(kSInvalidInteger, {std::to_string(value)}));
  return static_cast<int32_t>(value);
}

double TField::AsFloat() const {
  const Variant value = AsVariant();
  if (value.IsClear()) return 0;
  switch (FamilyOf(data_type_)) {
    case TFieldFamily::Integer: case TFieldFamily::Float: case TFieldFamily::Date: case TFieldFamily::Time:
    case TFieldFamily::DateTime:
      return value.ToDouble();
    case TFieldFamily::Text:
      if (auto number = TryStrToFloat(value.ToString())) return *number;
      throw EConvertError(FormatMessage(kSInvalidFloat, {value.ToString()}));
    default: AccessError("Float");
  }
}

TDateTime TField::AsDateTime() const {
  const Variant value = AsVariant();
  if (value.IsClear()) return 0;
  switch (FamilyOf(data_type_)) {
    case TFieldFamily::Date: case TFieldFamily::Time: case TFieldFamily::DateTime: return value.ToDouble();
    case TFieldFamily::Text: {
      const std::string text = value.ToString();
      // A date-time parse is tried first and a time parse second.
      if (auto date = TryStrToDateTime(text)) return *date;
      if (auto time = TryStrToTime(text)) return *time;
      throw EConvertError(FormatMessage(kSInvalidDateTime, {text}));
    }
    default: AccessError("DateTime");
  }
}

bool TField::AsBoolean() const {
  const Variant value = AsVariant();
  if (value.IsClear()) return false;
  switch (FamilyOf(data_type_)) {
    case TFieldFamily::Boolean: return value.ToBool();
    case TFieldFamily::Text: {
      const std::string text = value.ToString();
      // True only when the first character is one of TtYy: "yes" is true, while "no", "x" and ""
      // are false, never an error.
      return !text.empty() && std::string_view("TtYy").find(text.front()) != std::string_view::npos;
    }
    default: AccessError("Boolean");
  }
}

std::string TField::TextOf(const Variant& value, bool display) const {
  const TFieldFamily family = FamilyOf(data_type_);
  // Blob display text is a type tag, lowercased when the blob is empty: "(MEMO)" becomes "(memo)".
  if (family == TFieldFamily::Blob && display) {
    const char* const kind = data_type_ == ftMemo || data_type_ == ftFmtMemo || data_type_ == ftOraClob ? "MEMO"
                             : data_type_ == ftGraphic ? "GRAPHIC" : "BLOB";
    std::string text = std::string("(") + kind + ")";
    if (value.IsClear() || value.ToString().empty())
      for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }
  if (value.IsClear()) return "";
  const bool formatted = display && !display_format_.empty();
  switch (family) {
    case TFieldFamily::Integer:
      // With a display format, integers are formatted through FormatFloat.
      return formatted ? FormatFloat(display_format_, value.ToDouble()) : std::to_string(value.ToInt64());
    case TFieldFamily::Float:
      // Without a format, the field's precision_ limits the digits.
      return formatted ? FormatFloat(display_format_, value.ToDouble()) : FloatToStrPrecision(value.ToDouble(), precision_);
    case TFieldFamily::Date:
      // A display format replaces the settings' short date format for dates and long time format
      // for times.
      return FormatDateTime(formatted ? display_format_ : FormatSettings().ShortDateFormat, value.ToDateTime());
    case TFieldFamily::Time:
      return FormatDateTime(formatted ? display_format_ : FormatSettings().LongTimeFormat, value.ToDateTime());
    case TFieldFamily::DateTime:
      return formatted ? FormatDateTime(display_format_, value.ToDateTime()) : DateTimeToStr(value.ToDateTime());
    // Booleans always show as "True" or "False", whatever the format.
    case TFieldFamily::Boolean: return value.ToBool() ? "True" : "False";
    default: return value.ToString();
  }
}

// --- writing ---

Variant TField::ToFieldValue(const Variant& value) const {
  // A clear value becomes Null before any type check.
  if (value.IsClear()) return Variant::Null();
  const bool is_text = value.Type() == VarType::String;
  switch (FamilyOf(data_type_)) {
    case TFieldFamily::Text: {
      std::string text = value.ToString();
      // Only ftString and ftFixedChar with a positive size are cut: size 4 turns "ABCDEF" into
      // "ABCD".
      if ((data_type_ == ftString || data_type_ == ftFixedChar) && size_ > 0 && text.size() > static_cast<size_t>(size_))
        text.resize(size_);
      return text;
    }
    case TFieldFamily::Integer: {
      int64_t number;
      if (is_text) {
        auto parsed = TryStrToInt64(value.ToString());
        if (!parsed) throw EConvertError(FormatMessage(kSInvalidInteger, {value.ToString()}));
        number = *parsed;
      } else {
        number = value.ToInt64();
      }
      // ftSmallint, ftWord, ftInteger and ftAutoInc are range checked and returned as int32; other
      // integer types return the int64 unchecked.
      switch (data_type_) {
        case ftSmallint: CheckRange(static_cast<double>(number), -32768, 32767); break;
        case ftWord: CheckRange(static_cast<double>(number), 0, 65535); break;
        case ftInteger: case ftAutoInc: CheckRange(static_cast<double>(number), -2147483648.0, 2147483647.0); break;
        default: return number;
      }
      return static_cast<int32_t>(number);
    }
    case TFieldFamily::Float: {
      if (!is_text) return value.ToDouble();
      if (auto number = TryStrToFloat(value.ToString())) return *number;
      throw EConvertError(FormatMessage(kSInvalidFloat, {value.ToString()}));
    }
    case TFieldFamily::Date: case TFieldFamily::Time: case TFieldFamily::DateTime: {
      TDateTime date = 0;
      if (is_text) {
        const std::string text = value.ToString();
        const TFieldFamily family = FamilyOf(data_type_);
        auto parsed = family == TFieldFamily::Date   ? TryStrToDate(text)
                      : family == TFieldFamily::Time ? TryStrToTime(text)
                                                     : TryStrToDateTime(text);
        if (!parsed)
          throw EConvertError(FormatMessage(family == TFieldFamily::Date   ? kSInvalidDate
                                            : family == TFieldFamily::Time ? kSInvalidTime
                                                                           : kSInvalidDateTime,
                                            {text}));
        date = *parsed;
      } else {
        date = value.ToDateTime();
      }
      // ftDate drops the time fraction (38781.75 becomes 38781). ftTime keeps only the fraction's
      // size: -1.25 becomes fabs(-1.25 + 1) = 0.25.
      if (data_type_ == ftDate) date = std::trunc(date);
      if (data_type_ == ftTime) date = std::fabs(date - std::trunc(date));
      return Variant::FromDate(date);
    }
    case TFieldFamily::Boolean: {
      if (!is_text) return value.ToBool();
      const std::string text = value.ToString();
      // Text booleans accept a leading T or Y as true and F or N as false; "x" raises
      // EConvertError.
      if (!text.empty() && std::string_view("TtYy").find(text.front()) != std::string_view::npos) return true;
      if (!text.empty() && std::string_view("FfNn").find(text.front()) != std::string_view::npos) return false;
      throw EConvertError(FormatMessage(kSInvalidBoolean, {text}));
    }
    case TFieldFamily::Bytes: return Variant::FromBytes(value.ToString());
    case TFieldFamily::Blob: return data_type_ == ftMemo ? Variant(value.ToString()) : Variant::FromBytes(value.ToString());
    // Values of the Other family are returned unchanged.
    case TFieldFamily::Other: break;
  }
  return value;
}

void TField::Validate(const Variant& value) {
  // Only calls OnValidate when one is set.
  if (OnValidate) OnValidate(*this, value);
}

void TField::WriteBlobText(const std::string& text) {
  std::unique_ptr<TStream> stream = dataset_.CreateBlobStream(*this, bmWrite);
  stream->WriteText(text);
}

// False when ToFieldValue would cut the text to the field's size.
bool TField::FitsTextSize(const std::string& text) const {
  const bool cut = (data_type_ == ftString || data_type_ == ftFixedChar) && size_ > 0;
  // With size 10, an 11-character text does not fit.
  return !cut || text.size() <= static_cast<size_t>(size_);
}

// True when ToFieldValue would give `value` back unchanged: a text that fits,
// a double, a date that has only the part its field keeps, a boolean. Such a
// value is stored as it is, without the converted copy.
bool TField::HoldsFieldValue(const Variant& value) const {
  switch (FamilyOf(data_type_)) {
    case TFieldFamily::Text: {
      const std::string* text = value.StringValue();
      return text != nullptr && FitsTextSize(*text);
    }
    case TFieldFamily::Float: return value.Type() == VarType::Double;
    // A date with a time fraction is not held, so ToFieldValue truncates it.
    case TFieldFamily::Date: return value.Type() == VarType::Date && value.ToDateTime() == std::trunc(value.ToDateTime());
    case TFieldFamily::Time: {
      if (value.Type() != VarType::Date) return false;
      const TDateTime time = value.ToDateTime();
      // Only fractions in [0, 1) are kept as they are.
      return time >= 0 && time < 1;
    }
    case TFieldFamily::DateTime: return value.Type() == VarType::Date;
    case TFieldFamily::Boolean: return value.Type() == VarType::Boolean;
    default: return false;
  }
}

void TField::SetAsVariant(const Variant& value) {
  if (FamilyOf(data_type_) == TFieldFamily::Blob) {
    // Blob values are always written as text through a blob stream, whatever the variant's type.
    WriteBlobText(value.ToString());
    return;
  }
  if (HoldsFieldValue(value)) dataset_.SetFieldData(*this, value);
  else dataset_.SetFieldData(*this, ToFieldValue(value));
}

void TField::SetAsString(const std::string& text) {
  const TFieldFamily family = FamilyOf(data_type_);
  // Fitting text goes straight to SetFieldText. Empty text on a non-text, non-blob field clears
  // it, so "" on an integer field becomes null rather than a parse error. Empty text on a text
  // field fits and is stored as "".
  if (family == TFieldFamily::Text && FitsTextSize(text)) dataset_.SetFieldText(*this, text);
  else if (text.empty() && family != TFieldFamily::Blob) Clear();
  else SetAsVariant(Variant(text));
}

void TField::SetAsLargeInt(int64_t value) {
  switch (FamilyOf(data_type_)) {
    // Integer values may be set only on text, integer and float fields; a date field raises
    // AccessError.
    case TFieldFamily::Text: case TFieldFamily::Integer: case TFieldFamily::Float: SetAsVariant(value); break;
    default: AccessError("Integer");
  }
}

// Widened to int64 and checked as a large integer.
void TField::SetAsInteger(int32_t value) { SetAsLargeInt(value); }

void TField::SetAsFloat(double value) {
  switch (FamilyOf(data_type_)) {
    case TFieldFamily::Text: case TFieldFamily::Integer: case TFieldFamily::Float: case TFieldFamily::Date:
    case TFieldFamily::Time: case TFieldFamily::DateTime:
      SetAsVariant(value);
      break;
    default: AccessError("Float");
  }
}

void TField::SetAsDateTime(TDateTime value) {
  switch (FamilyOf(data_type_)) {
    case TFieldFamily::Text: case TFieldFamily::Date: case TFieldFamily::Time: case TFieldFamily::DateTime:
      SetAsVariant(Variant::FromDate(value));
      break;
    default: AccessError("DateTime");
  }
}

void TField::SetAsBoolean(bool value) {
  switch (FamilyOf(data_type_)) {
    // Text fields take "T" or "F", which AsBoolean reads back as true or false.
    case TFieldFamily::Text: SetAsVariant(value ? "T" : "F"); break;
    case TFieldFamily::Boolean: SetAsVariant(value); break;
    default: AccessError("Boolean");
  }
}

void TField::Clear() {
  // Clearing a blob writes empty text, which IsNull then reports as null.
  if (FamilyOf(data_type_) == TFieldFamily::Blob) WriteBlobText("");
  else dataset_.SetFieldData(*this, Variant::Null());
}

}  // namespace zarn
