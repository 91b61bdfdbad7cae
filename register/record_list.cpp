#include "register/record_list.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "platform/dataset/dataset.h"
#include "platform/dataset/field.h"
#include "platform/dataset/number_text.h"
#include "platform/datetime.h"
#include "platform/win1250.h"
#include "register/record_dates.h"
#include "services/routines.h"
#include "services/sql_quote.h"

namespace zarn {
namespace {

bool isInteger(const TField& field) {
  switch (field.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc:
      return true;
    default:
      return false;
  }
}

bool isDate(const TField& field) { return field.DataType() == ftDate || field.DataType() == ftDateTime; }

bool isDecimal(const TField& field) {
  switch (field.DataType()) {
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      return true;
    default:
      return false;
  }
}

// The server reads a number only up to the first character that is not part
// of one, so the Czech "2,5" would compare as 2. The statement gets the value
// itself with "." and no grouping, in the shortest digits that still read
// back as the stored double.
std::string sqlNumber(const TField& column) {
  char text[32];
  const double value = column.IsNull() ? 0 : column.AsFloat();
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// The value text of a filter step without quotes: what the statement compares
// the column with.
std::string stepValue(const TField& column) {
  if (isInteger(column)) return std::to_string(column.IsNull() ? 0 : column.AsLargeInt());
  if (isDate(column)) return SqlDate(column.IsNull() ? 0 : column.AsDateTime());
  if (isDecimal(column)) return sqlNumber(column);
  return column.DisplayText();
}

double numberAt(TDataSet& list, int row, const TField* field) {
  if (field == nullptr) return 0;
  const Variant value = list.RowValue(row, *field);
  return value.IsClear() ? 0 : value.ToDouble();
}

// Rounds to `digits` significant digits, as the classic number formatting
// does before it writes the decimals.
double toSignificantDigits(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return std::strtod(text, nullptr);
}

}  // namespace

std::vector<std::string> listStatement(const std::string& filter_sql, const std::string& sort_clause) {
  return {"select * from zarnzada", filter_sql, sort_clause};
}

std::string sortClause(const std::string& column_name) { return "order by " + column_name; }

ListTotals computeTotals(TDataSet& list) {
  ListTotals totals;
  const TField* quantity = list.FindField("mnozstvi");
  const TField* sum_value = list.FindField("suma");
  const TField* payment_date = list.FindField("zaplacena");
  const int rows = list.RowCount();
  for (int row = 0; row < rows; ++row) {
    totals.quantity += numberAt(list, row, quantity);
    const double fee = numberAt(list, row, sum_value);
    totals.fees += fee;
    if (payment_date != nullptr) {
      const Variant date_value = list.RowValue(row, *payment_date);
      if (!date_value.IsClear() && isPaid(date_value.ToDateTime())) totals.paid += fee;
    }
  }
  if (list.Active()) list.First();
  return totals;
}

std::string quantityText(double value) { return FormatFloat("#,##0.0000", toSignificantDigits(value, 10)); }

std::string feeText(double value) { return FormatFloat("#,##0.00", toSignificantDigits(value, 12)); }

std::string listCaption(const ListFilter& filter) {
  std::string caption = Utf8ToWin1250("Seznam - Žadatelé");
  if (!filter.sql.empty()) caption += " - filtr: " + filter.description;
  return caption;
}

ListFilter addFilterStep(const ListFilter& filter, const std::string& comparison, const TField& column,
                         const std::string& title) {
  const std::string cell_value = stepValue(column);
  const std::string v_sql = isInteger(column) ? cell_value : QuoteSql(cell_value);
  const std::string condition = column.FieldName() + comparison + v_sql;
  if (filter.sql.empty()) return {"where " + condition, title + comparison + column.DisplayText()};
  return {filter.sql + " AND " + condition, filter.description + ", " + title + comparison + cell_value};
}

}  // namespace zarn
