// The price list that the engine's benchmarks read and write: 13 fields
// (five texts, five numbers, three dates) of 997 distinct rows repeated, in
// Windows-1250 with Czech letters. Shared by the Google Benchmark programs
// and by engine_read_timing, which runs on both systems.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/field_type.h"

namespace zarn {

struct Column {
  const char* name;
  char letter;
  int length, decimals;
};

extern const Column kColumns[13];
constexpr int kColumnCount = 13;
constexpr int kDistinctRows = 997;

// Values of one row, made before timing so that every writer gets the same
// input and only its own work is measured.
struct Row {
  std::string text[5];
  double number[5];
  int32_t day_number[3];
  std::string date_text[3];
};

const std::vector<Row>& Rows();

TFieldType TypeOf(const Column& c);

// Writes the price list of `records` records to path through the engine.
void WriteWithEngine(const std::string& path, int records);

// What a read of every field saw: the records, and the values that were not
// null. Callers print or record both, so the decoding cannot be optimised
// away.
struct ReadTally {
  int64_t records = 0;
  int64_t values = 0;
};

// Opens the file read-only and decodes every field of every record.
ReadTally ReadEveryField(const std::string& path);

}  // namespace zarn
