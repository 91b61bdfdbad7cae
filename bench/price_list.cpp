#include "bench/price_list.h"

#include "dbf/dbf_table/dbf_table.h"
#include "dbf/table_api.h"
#include "platform/datetime.h"

namespace zarn {

// The price list: five texts, five numbers, three dates.
const Column kColumns[13] = {
    {"KOD", 'C', 10, 0},     {"NAZEV", 'C', 40, 0},   {"DRUH", 'C', 6, 0},     {"ODRUDA", 'C', 20, 0},
    {"JEDNOTKA", 'C', 4, 0}, {"CENA", 'N', 12, 2},    {"CENA_DPH", 'N', 12, 2}, {"SAZBA", 'N', 6, 2},
    {"MNOZSTVI", 'N', 10, 3}, {"HMOTNOST", 'N', 10, 3}, {"PLATI_OD", 'D', 8, 0}, {"PLATI_DO", 'D', 8, 0},
    {"ZMENA", 'D', 8, 0}};

const std::vector<Row>& Rows() {
  static std::vector<Row> rows = [] {
    std::vector<Row> made(kDistinctRows);
    for (int i = 0; i < kDistinctRows; ++i) {
      Row& r = made[static_cast<size_t>(i)];
      r.text[0] = "K" + std::to_string(100000 + i);
      r.text[1] = "P\x9A" "enice ozim\xE1 odr\xF9" "da " + std::to_string(i);
      r.text[2] = "OBI" + std::to_string(i % 7);
      r.text[3] = "Odr\xF9" "da " + std::to_string(i * 7 % 1000);
      r.text[4] = i % 2 ? "kg" : "t";
      r.number[0] = (i * 37 % 100000) / 100.0;
      r.number[1] = r.number[0] * 1.21;
      r.number[2] = 21.0;
      r.number[3] = (i * 113 % 1000000) / 1000.0;
      r.number[4] = -(i % 500) / 8.0;
      for (int d = 0; d < 3; ++d) {
        TDateTime date = EncodeDate(2000 + (i + d) % 25, 1 + i % 12, 1 + (i + d) % 28);
        r.day_number[d] = DateTimeToDayNumber(date);
        r.date_text[d] = FormatDateTime("yyyymmdd", date);
      }
    }
    return made;
  }();
  return rows;
}

TFieldType TypeOf(const Column& c) { return c.letter == 'C' ? ftString : c.letter == 'D' ? ftDate : ftBCD; }

void WriteWithEngine(const std::string& path, int records) {
  DbfOpenOptions create;
  create.create = true;
  TDbfHandle h(path, false, true, &create);
  // BCD pairs give N fields of exactly the price list's lengths and decimals.
  for (const Column& c : kColumns) h.DefineField(c.name, TypeOf(c), c.letter == 'N' ? c.decimals : c.length, c.length, false);
  h.WriteNewTable();
  std::vector<char> record(static_cast<size_t>(h.GetRecordSize()));
  const auto& fields = h.Header()->Fields();
  for (int n = 0; n < records; ++n) {
    const Row& r = Rows()[static_cast<size_t>(n % kDistinctRows)];
    h.InitRecord(record.data());
    for (int c = 0; c < 5; ++c) fields[static_cast<size_t>(c)]->SetData(record.data(), r.text[c].c_str());
    for (int c = 0; c < 5; ++c) fields[static_cast<size_t>(5 + c)]->SetData(record.data(), &r.number[c]);
    for (int c = 0; c < 3; ++c) fields[static_cast<size_t>(10 + c)]->SetData(record.data(), &r.day_number[c]);
    h.AppendRecord(record.data(), false);
  }
  h.Flush();
}

ReadTally ReadEveryField(const std::string& path) {
  DbfOpenOptions options;
  // 8,192 records (1.2 MB) per read. Under Wine every ReadFile is a round
  // trip to its server, and at 512 records per read those trips took more
  // time than the decoding; on Linux the size makes no difference.
  options.cache_capacity = 8192;
  TDbfHandle h(path, true, false, &options);
  const auto& fields = h.Header()->Fields();
  // One value buffer serves every field: each GetData writes the field's
  // value kind (text, double or day number) into it.
  alignas(8) char value[256];
  ReadTally tally;
  while (h.ReadNext(nullptr, nullptr) == 0) {
    const char* record = h.CurrentRecord();
    for (const auto& f : fields) tally.values += f->GetData(record, value) ? 1 : 0;
    ++tally.records;
  }
  return tally;
}

}  // namespace zarn
