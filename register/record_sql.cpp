#include "register/record_sql.h"

#include <algorithm>

#include "platform/dataset/dataset.h"
#include "services/routines.h"
#include "services/sql_quote.h"

namespace zarn {
namespace {

constexpr char kDeleteStatement[] = "delete from zarnzada where id = ";

}  // namespace

std::string textSql(const TField& field) { return QuoteSql(field.AsString()); }

std::string dateSql(const TField& field) { return "'" + SqlDate(field.AsDateTime()) + "'"; }

std::string numberSql(const TField& field) {
  std::string text = "0" + field.AsString();
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

std::string recordIdentifier(const std::string& cislo_pc, TDateTime moment) {
  return cislo_pc + cislo_pc + FormatDateTime("yymmddhhnnss", moment);
}

namespace {

// How one column's value is written into the insert.
enum class FieldShape { Text, Date, Number };

struct RecordColumn {
  const char* name;
  FieldShape shape;
};

// The columns of the insert before `identifier`, in the order of its column list.
constexpr RecordColumn kColumns[] = {
    {"zadatel", FieldShape::Text},    {"ico", FieldShape::Text},        {"nazevpodni", FieldShape::Text},
    {"kodpar", FieldShape::Text},     {"rok", FieldShape::Text},        {"obdobi", FieldShape::Text},
    {"porizeno", FieldShape::Date},   {"partie", FieldShape::Text},     {"nomenkla", FieldShape::Text},
    {"nazevosiva", FieldShape::Text}, {"druh", FieldShape::Text},       {"odruda", FieldShape::Text},
    {"stupen", FieldShape::Text},     {"naz_dru", FieldShape::Text},    {"naz_odru", FieldShape::Text},
    {"mnozstvi", FieldShape::Number}, {"poplatek", FieldShape::Number}, {"suma", FieldShape::Number},
    {"poznamka", FieldShape::Text},   {"faktura", FieldShape::Text},    {"zaplacena", FieldShape::Date},
    {"smlouva", FieldShape::Text},
};

std::string foundValueLabel(const TField& field, FieldShape shape) {
  switch (shape) {
    case FieldShape::Text:
      return textSql(field);
    case FieldShape::Date:
      return dateSql(field);
    case FieldShape::Number:
      return numberSql(field);
  }
  return {};
}

}  // namespace

void addInsertStatement(const TDataSet& buffer, const std::string& identifier, std::vector<std::string>& lines) {
  lines.push_back("insert into zarnzada ");
  lines.push_back("(zadatel,ico,nazevpodni,kodpar,rok,obdobi,porizeno,");
  lines.push_back("partie,nomenkla,nazevosiva,druh,odruda,stupen,naz_dru,naz_odru,");
  lines.push_back("mnozstvi,poplatek,suma,poznamka,faktura,zaplacena,smlouva,identifik,mj)");
  lines.push_back(" values(");
  for (const RecordColumn& column_entry : kColumns) {
    lines.push_back(foundValueLabel(buffer.FieldByName(column_entry.name), column_entry.shape) + ",");
  }
  lines.push_back(QuoteSql(identifier) + ",");
  lines.push_back(textSql(buffer.FieldByName("mj")) + ")");
  lines.push_back(";");
  lines.push_back("COMMIT;");
}

void addDeleteStatement(const std::string& id, std::vector<std::string>& lines) {
  lines.push_back("BEGIN;");
  lines.push_back(kDeleteStatement + id);
  lines.push_back(";");
}

bool isRecordDelete(const std::string& statement) { return statement.rfind(kDeleteStatement, 0) == 0; }

}  // namespace zarn
