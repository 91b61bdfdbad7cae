// The project's schema (sql/schema.sql) for tests and benchmarks that build a
// scratch database with exactly the shared server's columns.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace zarn::testing {

// The CREATE TABLE statement of `table` as sql/schema.sql has it; empty when
// the schema has no such table.
inline std::string SchemaTable(const std::string& table) {
  std::ifstream in(std::string(ZARN_SOURCE_DIR) + "/sql/schema.sql");
  std::stringstream text;
  text << in.rdbuf();
  const std::string schema = text.str();
  const size_t start = schema.find("CREATE TABLE IF NOT EXISTS " + table + " (");
  if (start == std::string::npos) return "";
  return schema.substr(start, schema.find(';', start) - start);
}

}  // namespace zarn::testing
