#include "tools/dbftool/value_text.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "dbf/errors.h"
#include "dbf/field_codec.h"
#include "dbf/table_api.h"
#include "platform/win1250.h"

namespace zarn::dbftool {

namespace {

constexpr const char* kDateFormat = "yyyy-mm-dd";
constexpr const char* kTimeFormat = "hh:nn:ss";
constexpr const char* kDateTimeFormat = "yyyy-mm-dd hh:nn:ss";

std::optional<TDateTime> ParseDate(std::string_view text) {
  int y, m, d;
  char tail;
  std::string s(text);
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
  return TryEncodeDate(y, m, d);
}

std::optional<TDateTime> ParseDateTime(std::string_view text) {
  int y, m, d, h = 0, n = 0, sec = 0;
  char tail;
  std::string s(text);
  int got = std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &m, &d, &h, &n, &sec, &tail);
  if (got != 3 && got != 6) return std::nullopt;
  std::optional<TDateTime> date = TryEncodeDate(y, m, d);
  if (!date || h > 23 || n > 59 || sec > 59 || h < 0 || n < 0 || sec < 0) return std::nullopt;
  return *date + EncodeTime(h, n, sec, 0);
}

std::optional<double> ParseNumber(std::string_view text) {
  double v;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

// "yyyy-mm-dd" written digit by digit: the general date formatter reads its
// format anew for every value, which dominated the listing of a table with
// date fields. Years outside four digits go to the formatter.
void AppendDateText(TDateTime value, std::string* out) {
  const DateParts date = DecodeDate(value);
  if (date.year < 0 || date.year > 9999) {
    *out += FormatDateTime(kDateFormat, value);
    return;
  }
  char text[] = "yyyy-mm-dd";
  const auto put_two = [&text](int at, int number) {
    text[at] = static_cast<char>('0' + number / 10);
    text[at + 1] = static_cast<char>('0' + number % 10);
  };
  put_two(0, date.year / 100);
  put_two(2, date.year % 100);
  put_two(5, date.month);
  put_two(8, date.day);
  out->append(text, sizeof text - 1);
}

std::string DateText(TDateTime value) {
  std::string text;
  AppendDateText(value, &text);
  return text;
}

std::string MemoText(TDbfHandle* handle, const TDbfField& field, int* code) {
  uint32_t size = 0, read = 0;
  *code = GetBlobSize(handle, nullptr, field.FieldNo(), &size);
  if (*code != kDbfOk) return {};
  std::string data(size, '\0');
  *code = ReadBlob(handle, nullptr, field.FieldNo(), 0, data.data(), size, &read);
  if (*code == kDbfEndOfBlob) *code = kDbfOk;
  data.resize(read);
  return data;
}

// Decimals with at most 15 significant digits are what a double tells apart
// (DBL_DIG): no two of them read as the same double.
constexpr double kShortDigitsLimit = 1e15;
constexpr int kMostShortDecimals = 15;

// Sets *digits to magnitude * 10^decimals rounded; true when the decimal
// digits / 10^decimals reads as magnitude. Below kShortDigitsLimit both
// numbers are exact and the division rounds once, as reading the decimal's
// text would.
bool IsDecimalOf(double magnitude, int decimals, int64_t* digits) {
  const double scaled = magnitude * kExactPowersOfTen[decimals];
  if (!(scaled < kShortDigitsLimit)) return false;
  *digits = static_cast<int64_t>(scaled + 0.5);
  return static_cast<double>(*digits) / kExactPowersOfTen[decimals] == magnitude;
}

// The shortest text of value that reads back as value, as std::to_chars
// writes it without a format, for the values that a decimal of at most 15
// significant digits reads as (the prices and amounts of a table) and that
// it writes in fixed notation. Writes the text so that it ends at end and
// returns its start; returns null for other values, which go to
// std::to_chars (its general algorithm costs several times more).
//
// A decimal that reads as value is looked for with likely_decimals
// decimals (a number field's), then with 0, 1, 2 ... Without its trailing
// zeros it is the shortest: no other decimal of at most 15 digits reads as
// value.
const char* ShortDecimalText(double value, int likely_decimals, char* end) {
  const double magnitude = std::fabs(value);
  int decimals = std::clamp(likely_decimals, 0, kMostShortDecimals);
  int64_t digits = 0;
  if (!IsDecimalOf(magnitude, decimals, &digits)) {  // also NaN and infinities
    for (decimals = 0; !IsDecimalOf(magnitude, decimals, &digits); ++decimals)
      if (decimals == kMostShortDecimals) return nullptr;
  }
  for (; decimals > 0 && digits % 10 == 0; --decimals) digits /= 10;
  // std::to_chars takes scientific notation where it is shorter than fixed:
  // only round numbers from 100000 up (1e+05) and numbers below 0.001
  // (5e-04) can be; those are left to it.
  if (decimals == 0 ? digits >= 100000 && digits % 10 == 0 : magnitude < 0.001) return nullptr;

  // The sign goes on by the sign bit: a negative zero prints "-0", as
  // std::to_chars prints it.
  char* start = WriteScaledDigits(static_cast<uint64_t>(digits), decimals, /*negative=*/false, end);
  if (std::signbit(value)) *--start = '-';
  return start;
}

}  // namespace

void AppendNumberText(double value, std::string* out, int likely_decimals) {
  char text[32];  // the longest text of a double has 24 characters
  const char* start = ShortDecimalText(value, likely_decimals, std::end(text));
  if (start != nullptr) {
    out->append(start, static_cast<size_t>(std::end(text) - start));
    return;
  }
  const auto [end, ec] = std::to_chars(text, std::end(text), value);
  if (ec == std::errc()) out->append(text, static_cast<size_t>(end - text));
}

std::string NumberText(double value) {
  std::string text;
  AppendNumberText(value, &text);
  return text;
}

// Each field is decoded once, into a buffer of its value kind: the null test
// and the value come out of the same decoding.
int AppendFieldText(TDbfHandle* handle, const TDbfField& field, std::string* text) {
  const char* record = handle->CurrentRecord();
  int code = kDbfOk;
  if (field.Rule() == FieldRule::kBlock) {
    std::string memo = MemoText(handle, field, &code);
    if (field.GetDataType() == ftMemo) AppendWin1250AsUtf8(memo, text);
    else *text += memo;
    return code;
  }
  // Fits the value of any field: a field is at most 255 bytes long.
  alignas(8) char value[264];
  assert(field.GetDataSize() < static_cast<int>(sizeof value));
  if (!field.GetData(record, value)) return code;
  const auto read = [&value](auto number) {
    std::memcpy(&number, value, sizeof number);
    return number;
  };
  switch (field.Rule()) {
    case FieldRule::kText: AppendWin1250AsUtf8(value, text); break;
    case FieldRule::kNumber: case FieldRule::kDouble: AppendNumberText(read(0.0), text, field.GetDecimals()); break;
    case FieldRule::kInteger: {
      char digits[16];
      const char* end = std::to_chars(digits, std::end(digits), read(int32_t{0})).ptr;
      text->append(digits, static_cast<size_t>(end - digits));
      break;
    }
    case FieldRule::kLogical: *text += read(int16_t{0}) != 0 ? 'T' : 'F'; break;
    case FieldRule::kDate: {
      const int32_t day_number = read(int32_t{0});
      if (day_number != 0) AppendDateText(DayNumberToDateTime(day_number), text);
      break;
    }
    case FieldRule::kDateTime: *text += FormatDateTime(kDateTimeFormat, field.GetAsDateTime(record)); break;
    case FieldRule::kRaw:
      if (field.GetTypeLetter() == 'Y') {
        AppendNumberText(field.GetAsFloat(record), text, field.GetDecimals());
      } else {
        std::string_view bytes(value, static_cast<size_t>(field.GetLength()));
        while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\0')) bytes.remove_suffix(1);
        AppendWin1250AsUtf8(bytes, text);
      }
      break;
    case FieldRule::kBlock: break;
  }
  return code;
}

std::string DatasetFieldText(const TField& field) {
  if (field.IsNull()) return {};
  switch (field.DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
      return std::to_string(field.AsLargeInt());
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: return NumberText(field.AsFloat());
    case ftBoolean: return field.AsBoolean() ? "T" : "F";
    case ftDate: return DateText(field.AsDateTime());
    case ftTime: return FormatDateTime(kTimeFormat, field.AsDateTime());
    case ftDateTime: case ftTimeStamp: return FormatDateTime(kDateTimeFormat, field.AsDateTime());
    case ftBlob: case ftBytes: case ftVarBytes: case ftGraphic: case ftDBaseOle: case ftTypedBinary:
      return field.AsString();
    default: return Win1250ToUtf8(field.AsString());
  }
}

bool StoreFieldText(TDbfHandle* handle, const TDbfField& field, std::string_view text, char* record,
                    std::string* error) {
  const std::string name = Win1250ToUtf8(field.GetName());
  auto bad = [&](const char* what) {
    *error = "Pole " + name + ": " + what + " '" + std::string(text) + "'";
    return false;
  };
  if (field.Rule() == FieldRule::kBlock) {
    std::string memo = field.GetDataType() == ftMemo ? Utf8ToWin1250(text) : std::string(text);
    int code = WriteBlob(handle, record, field.FieldNo(), 0, memo.data(), static_cast<uint32_t>(memo.size()));
    if (code != kDbfOk) *error = DbfErrorMessage(code);
    return code == kDbfOk;
  }
  if (text.empty()) {
    field.SetData(record, nullptr);
    return true;
  }
  switch (field.Rule()) {
    case FieldRule::kText: {
      std::string value = Utf8ToWin1250(text);
      if (value.size() > static_cast<size_t>(field.GetLength())) return bad("text je delší než pole");
      field.SetData(record, value.c_str());
      return true;
    }
    case FieldRule::kNumber: case FieldRule::kDouble: {
      std::optional<double> v = ParseNumber(text);
      if (!v) return bad("neplatné číslo");
      field.SetData(record, &*v);
      std::string stored(record + field.Offset(), static_cast<size_t>(field.GetLength()));
      if (field.Rule() == FieldRule::kNumber && stored.find('*') != std::string::npos)
        return bad("číslo se do pole nevejde");
      return true;
    }
    case FieldRule::kInteger: {
      int32_t v;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      if (ec != std::errc() || end != text.data() + text.size()) return bad("neplatné celé číslo");
      field.SetData(record, &v);
      return true;
    }
    case FieldRule::kLogical: {
      int16_t v;
      if (text == "T" || text == "true" || text == "Y") v = -1;
      else if (text == "F" || text == "false" || text == "N") v = 0;
      else return bad("neplatná logická hodnota");
      field.SetData(record, &v);
      return true;
    }
    case FieldRule::kDate: {
      std::optional<TDateTime> date = ParseDate(text);
      if (!date) return bad("neplatné datum (rrrr-mm-dd)");
      int32_t day_number = DateTimeToDayNumber(*date);
      field.SetData(record, &day_number);
      return true;
    }
    case FieldRule::kDateTime: {
      std::optional<TDateTime> moment = ParseDateTime(text);
      if (!moment) return bad("neplatné datum a čas (rrrr-mm-dd hh:mm:ss)");
      field.SetData(record, &*moment);
      return true;
    }
    case FieldRule::kRaw: {
      if (text.size() > static_cast<size_t>(field.GetLength())) return bad("hodnota je delší než pole");
      std::vector<char> bytes(static_cast<size_t>(field.GetLength()), ' ');
      std::memcpy(bytes.data(), text.data(), text.size());
      field.SetData(record, bytes.data());
      return true;
    }
    case FieldRule::kBlock: break;
  }
  return true;
}

std::string ExprValueLine(const TExprValue& value) {
  switch (value.kind) {
    case ekText: return "text\t" + Win1250ToUtf8(value.text);
    case ekBoolean: return std::string("boolean\t") + (value.boolean ? "true" : "false");
    case ekInteger: return "integer\t" + std::to_string(value.integer);
    case ekFloat: return "float\t" + NumberText(value.number);
    case ekDate: return "date\t" + FormatDateTime(kDateFormat, value.number);
    case ekTime: return "time\t" + FormatDateTime(kTimeFormat, value.number);
    case ekDateTime: return "datetime\t" + FormatDateTime(kDateTimeFormat, value.number);
    case ekNull: return "null\t";
    default: return "error\t";
  }
}

}  // namespace zarn::dbftool
