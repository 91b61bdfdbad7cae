// dbftool: inspects, prints, filters, creates and fills DBF tables through
// the engine, for people who look after the data files.
//
//   dbftool info FILE
//   dbftool cat FILE [--filter EXPR] [--case-insensitive] [--no-partial-compare]
//                    [--deleted] [--codepage NAME] [--sort FIELDS [--desc]]
//   dbftool eval FILE EXPR [--case-insensitive] [--no-partial-compare] [--codepage NAME]
//   dbftool create FILE [--level 3|4|5|7|vfp] [--codepage NAME] NAME:TYPE[:SIZE[:PRECISION]] ...
//   dbftool append FILE [--codepage NAME] < CSV
//   dbftool copy SOURCE DESTINATION [--codepage NAME]
//
//   dbftool --help
//
// cat --sort and copy go the way the programs go: through the DBF dataset
// and a memory table, so they show what the register and the updater see.
//
// A table's text is read and written in the code page that --codepage names
// (a CP_TYPE name or a common name such as cp852), else in the one of the
// table's .cpg file, else in the one of its language-driver byte, else
// ascii_ANSI; create and copy write the .cpg file.
//
// Exit codes: 0 success, 1 engine error (its message on stderr), 2 usage.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "dbf/dbf_table/dbf_table.h"
#include "dbf/dbf_table/ds_database.h"
#include "dbf/errors.h"
#include "dbf/expr/db_parser.h"
#include "dbf/memtable/mem_table.h"
#include "dbf/table_api.h"
#include "dbf/vfp_field.h"
#include "platform/process.h"
#include "platform/win1250.h"
#include "dbf/dbf_table/dbf_table_errors.h"
#include "tools/dbftool/codepage_alias.h"
#include "tools/dbftool/codepage_choice.h"
#include "tools/dbftool/csv.h"
#include "tools/dbftool/value_text.h"

namespace zarn::dbftool {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitEngine = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "použití:\n"
    "  dbftool info SOUBOR\n"
    "  dbftool cat SOUBOR [--filter VÝRAZ] [--case-insensitive] [--no-partial-compare] [--deleted]"
    " [--codepage JMÉNO]\n"
    "              [--sort POLE;POLE... [--desc]]\n"
    "  dbftool eval SOUBOR VÝRAZ [--case-insensitive] [--no-partial-compare] [--codepage JMÉNO]\n"
    "  dbftool create SOUBOR [--level 3|4|5|7|vfp] [--codepage JMÉNO] JMÉNO:TYP[:DÉLKA[:PŘESNOST]] ...\n"
    "  dbftool append SOUBOR [--codepage JMÉNO] < CSV\n"
    "  dbftool copy ZDROJ CÍL [--codepage JMÉNO]\n"
    "  dbftool --help\n";

constexpr const char* kCodePageHelp =
    "\nKódová stránka textu tabulky: podle --codepage, jinak podle souboru .cpg vedle tabulky,\n"
    "jinak podle bajtu jazykového ovladače v hlavičce, jinak ascii_ANSI (text beze změny).\n"
    "create a copy zapisují soubor .cpg. --codepage bere jména CP_TYPE (např. dBASE_CSY_cp852)\n"
    "a tato běžná jména (na velikosti písmen nezáleží):\n";

struct UsageError {
  std::string message;
};

// Command-line words after the command: positional words and options.
struct Arguments {
  std::vector<std::string> words;
  std::map<std::string, std::string> options;  // option -> value ("" for flags)

  bool Has(const std::string& option) const { return options.count(option) != 0; }
  uint8_t FilterBits() const {
    return static_cast<uint8_t>((Has("--case-insensitive") ? 1 : 0) | (Has("--no-partial-compare") ? 2 : 0));
  }
};

Arguments ParseArguments(const std::vector<std::string>& argv, size_t first, const std::vector<std::string>& flags,
                         const std::vector<std::string>& valued) {
  Arguments args;
  for (size_t i = first; i < argv.size(); ++i) {
    std::string word = argv[i];
    auto is = [&](const std::vector<std::string>& list) {
      for (const std::string& o : list)
        if (o == word) return true;
      return false;
    };
    if (is(flags)) {
      args.options[word] = "";
    } else if (is(valued)) {
      if (i + 1 >= argv.size()) throw UsageError{"chybí hodnota volby " + word};
      args.options[word] = argv[++i];
    } else if (word.size() > 2 && word.compare(0, 2, "--") == 0) {
      throw UsageError{"neznámá volba " + word};
    } else {
      args.words.push_back(word);
    }
  }
  return args;
}

std::optional<CP_TYPE> CodePageOption(const Arguments& args) {
  if (!args.Has("--codepage")) return std::nullopt;
  const std::optional<CP_TYPE> cp = CodePageFromAlias(args.options.at("--codepage"));
  if (!cp) throw UsageError{"neznámá kódová stránka " + args.options.at("--codepage") + " (viz dbftool --help)"};
  return cp;
}

// Every source of the code page of the table at path; a table that does not
// open has only the option.
CodePageSources CodePageSourcesOf(const std::string& path, const Arguments& args) {
  CodePageSources sources;
  sources.option = CodePageOption(args);
  TDbfHandlePtr h;
  if (OpenTable(path, true, false, nullptr, &h) == kDbfOk)
    FindFileCodePages(path, h->Header()->Version(), h->Header()->LanguageDriver(), &sources);
  return sources;
}

// The code page to read and write the table at path in. A .cpg file that
// names no code page the engine has is passed over, with a word on stderr.
CP_TYPE TableCodePage(const std::string& path, const Arguments& args) {
  const CodePageSources sources = CodePageSourcesOf(path, args);
  const CodePageChoice choice = ChooseCodePage(sources);
  if (sources.cpg_text && !sources.cpg && !sources.option)
    std::cerr << "dbftool: " << CpgPathOf(path) << " uvádí neznámou kódovou stránku \"" << *sources.cpg_text
              << "\", platí " << CodePageName(choice.code_page) << '\n';
  return choice.code_page;
}

DbfOpenOptions OpenOptions(const std::string& path, const Arguments& args) {
  DbfOpenOptions options;
  options.code_page = TableCodePage(path, args);
  return options;
}

// Binds table to the file at path: the file's folder becomes the data folder
// and its name the table name. The dataset layer always adds ".dbf", so any
// other extension would silently name a different file.
void BindTable(const std::string& path, CP_TYPE code_page, TDsDatabase* folder, TDsDbfTable* table) {
  const std::filesystem::path file(path);
  if (file.extension() != ".dbf") throw UsageError{"soubor " + path + " nemá příponu .dbf"};
  folder->SetDatabaseName(file.has_parent_path() ? file.parent_path().string() : ".");
  table->SetDatabase(folder);
  table->SetTableName(file.filename().string());
  table->SetCodePage(code_page);
}

int EngineError(int code) {
  std::cerr << DbfErrorMessage(code) << '\n';
  return kExitEngine;
}

int WriteCpgOf(const std::string& table_path, CP_TYPE code_page) {
  if (WriteCpgFile(table_path, code_page)) return kExitOk;
  std::cerr << "Nelze zapsat " << CpgPathOf(table_path) << '\n';
  return kExitEngine;
}

int Info(const Arguments& args) {
  if (args.words.size() != 1) throw UsageError{"info potřebuje právě jeden soubor"};
  TDbfHandlePtr h;
  int code = OpenTable(args.words[0], true, false, nullptr, &h);
  if (code != kDbfOk) return EngineError(code);
  TDbfHeader* header = h->Header();
  char version[8], driver[8];
  std::snprintf(version, sizeof version, "0x%02X", header->Version());
  std::snprintf(driver, sizeof driver, "0x%02X", header->LanguageDriver());
  CodePageSources sources;
  FindFileCodePages(args.words[0], header->Version(), header->LanguageDriver(), &sources);
  const CodePageChoice choice = ChooseCodePage(sources);
  auto name_or_dash = [](const std::optional<CP_TYPE>& cp) { return cp ? CodePageName(*cp) : "-"; };
  std::cout << "format\t" << header->Format() << "\nversion\t" << version << "\nlanguage_driver\t" << driver
            << '\t' << name_or_dash(sources.language_driver) << "\ncpg\t"
            << (sources.cpg_text ? *sources.cpg_text : "-") << '\t' << name_or_dash(sources.cpg)
            << "\ncodepage\t" << CodePageName(choice.code_page) << '\t' << choice.source
            << "\nrecords\t" << header->GetRecordCount()
            << "\nheader_length\t" << header->GetHeaderLength() << "\nrecord_length\t" << header->GetRecordLength()
            << '\n';
  for (const auto& field : header->Fields())
    std::cout << "field\t" << Win1250ToUtf8(field->GetName()) << '\t' << field->GetTypeLetter() << '\t'
              << field->GetLength() << '\t' << field->GetDecimals() << '\n';
  return kExitOk;
}

// cat --sort: the rows the dataset shows, copied into a memory table and
// sorted there. --case-insensitive applies to the sort as well as the filter.
int SortedCat(const Arguments& args) {
  TDsDatabase folder;
  TDsDbfTable table;
  BindTable(args.words[0], TableCodePage(args.words[0], args), &folder, &table);
  table.SetReadOnly(true);
  table.SetShowDeleted(args.Has("--deleted"));
  if (args.Has("--filter")) {
    table.SetFilterText(Utf8ToWin1250(args.options.at("--filter")));
    table.SetFilterOptions(TFilterOptions::FromBits(args.FilterBits()));
    table.SetFiltered(true);
  }
  TDsMemTable rows;
  rows.CopyFromDataSet(table, 0, cmReplace);
  if (!rows.Active()) rows.Open();
  rows.SortByFields(Utf8ToWin1250(args.options.at("--sort")), args.Has("--case-insensitive"), args.Has("--desc"));

  CsvWriter csv(std::cout);
  for (const auto& field : rows.Fields()) AppendWin1250AsUtf8(field->FieldName(), csv.AddCell());
  csv.EndRow();
  for (rows.First(); !rows.Eof(); rows.Next()) {
    for (const auto& field : rows.Fields()) *csv.AddCell() += DatasetFieldText(*field);
    csv.EndRow();
  }
  return kExitOk;
}

int Cat(const Arguments& args) {
  if (args.words.size() != 1) throw UsageError{"cat potřebuje právě jeden soubor"};
  if (args.Has("--sort")) return SortedCat(args);
  if (args.Has("--desc")) throw UsageError{"--desc patří k --sort"};
  DbfOpenOptions options = OpenOptions(args.words[0], args);
  options.show_deleted = args.Has("--deleted");
  TDbfHandlePtr h;
  int code = OpenTable(args.words[0], true, false, &options, &h);
  if (code != kDbfOk) return EngineError(code);
  if (args.Has("--filter")) {
    code = SetFilter(h.get(), Utf8ToWin1250(args.options.at("--filter")), args.FilterBits());
    if (code == kDbfInvalidExpression) {
      std::cerr << "Invalid filter expression.\n";
      return kExitEngine;
    }
  }
  const auto& fields = h->Header()->Fields();
  CsvWriter csv(std::cout);
  for (const auto& field : fields) AppendWin1250AsUtf8(field->GetName(), csv.AddCell());
  csv.EndRow();
  MoveFirst(h.get());
  while ((code = ReadNext(h.get(), nullptr, nullptr)) == kDbfOk) {
    for (const auto& field : fields) {
      int field_code = AppendFieldText(h.get(), *field, csv.AddCell());
      if (field_code != kDbfOk) {
        csv.Flush();  // the rows before the error, then its message
        return EngineError(field_code);
      }
    }
    csv.EndRow();
  }
  csv.Flush();  // before a message of the filter
  if (code == kDbfEndOfFile) return kExitOk;
  CheckReadCode(h.get(), code);  // what the filter raised on a record ends the command with its message
  return EngineError(code);
}

int Eval(const Arguments& args) {
  if (args.words.size() != 2) throw UsageError{"eval potřebuje soubor a výraz"};
  const DbfOpenOptions options = OpenOptions(args.words[0], args);
  TDbfHandlePtr h;
  int code = OpenTable(args.words[0], true, false, &options, &h);
  if (code != kDbfOk) return EngineError(code);
  TDsDbParser parser(h->Header());
  parser.SetExpression(Utf8ToWin1250(args.words[1]));
  parser.SetOptions(TFilterOptions::FromBits(args.FilterBits()));
  MoveFirst(h.get());
  // The error value is printed as a value; what the evaluator raises (a
  // division by zero) ends the command with its message and exit code 1.
  while ((code = ReadNext(h.get(), nullptr, nullptr)) == kDbfOk)
    std::cout << ExprValueLine(parser.EvaluateRecord(h->CurrentRecord())) << '\n';
  return code == kDbfEndOfFile ? kExitOk : EngineError(code);
}

// Dataset types a new table may hold, as the DBF dataset accepts them.
bool IsCreatableType(TFieldType type) {
  return (type >= ftString && type <= ftDateTime) || (type >= ftAutoInc && type <= ftFmtMemo) ||
         type == ftDBaseOle || type == ftTypedBinary || type == ftWideString;
}

int Create(const Arguments& args) {
  if (args.words.size() < 2) throw UsageError{"create potřebuje soubor a aspoň jedno pole"};
  DbfOpenOptions options;
  options.code_page = CodePageOption(args).value_or(ascii_ANSI);
  options.create = true;
  if (args.Has("--level")) {
    const std::string& level = args.options.at("--level");
    if (level == "vfp") {
      options.table_level = kTableLevelVisualFoxPro;
    } else {
      if (level != "3" && level != "4" && level != "5" && level != "7")
        throw UsageError{"úroveň musí být 3, 4, 5, 7 nebo vfp"};
      options.table_level = static_cast<int16_t>(std::stoi(level));
    }
  }
  struct Definition {
    std::string name;
    TFieldType type;
    int size = 0, precision = 0;
  };
  std::vector<Definition> definitions;
  for (size_t i = 1; i < args.words.size(); ++i) {
    std::vector<std::string> parts;
    size_t start = 0, colon;
    const std::string& word = args.words[i];
    while ((colon = word.find(':', start)) != std::string::npos) {
      parts.push_back(word.substr(start, colon - start));
      start = colon + 1;
    }
    parts.push_back(word.substr(start));
    if (parts.size() < 2 || parts.size() > 4 || parts[0].empty()) throw UsageError{"neplatná definice pole " + word};
    Definition d{Utf8ToWin1250(parts[0]), FieldTypeFromName(parts[1].c_str())};
    if (d.type == ftUnknown) throw UsageError{"neznámý typ pole " + parts[1]};
    try {
      if (parts.size() > 2) d.size = std::stoi(parts[2]);
      if (parts.size() > 3) d.precision = std::stoi(parts[3]);
    } catch (const std::exception&) {
      throw UsageError{"neplatná délka nebo přesnost v " + word};
    }
    if (!IsCreatableType(d.type)) return EngineError(kDbfInvalidFieldType);
    definitions.push_back(d);
  }
  TDbfHandle handle(args.words[0], false, true, &options);
  for (const Definition& d : definitions) handle.DefineField(d.name, d.type, d.size, d.precision, false);
  int code = handle.WriteNewTable();
  if (code != kDbfOk) return EngineError(code);
  return WriteCpgOf(args.words[0], options.code_page);
}

int Append(const Arguments& args) {
  if (args.words.size() != 1) throw UsageError{"append potřebuje právě jeden soubor"};
  const DbfOpenOptions options = OpenOptions(args.words[0], args);
  TDbfHandlePtr h;
  int code = OpenTable(args.words[0], false, false, &options, &h);
  if (code != kDbfOk) return EngineError(code);
  std::vector<std::string> names;
  if (!ReadCsvRow(std::cin, &names)) return kExitOk;
  std::vector<const TDbfField*> columns;
  for (const std::string& name : names) {
    const TDbfField* field = h->Header()->FieldByName(Utf8ToWin1250(name));
    if (field == nullptr) {
      std::cerr << "Tabulka nemá pole " << name << '\n';
      return kExitEngine;
    }
    columns.push_back(field);
  }
  std::vector<char> record(static_cast<size_t>(h->GetRecordSize()));
  std::vector<std::string> cells;
  for (int row = 2; ReadCsvRow(std::cin, &cells); ++row) {
    if (cells.size() == 1 && cells[0].empty()) continue;  // blank line
    if (cells.size() != columns.size()) {
      std::cerr << "Řádek " << row << ": " << cells.size() << " hodnot místo " << columns.size() << '\n';
      return kExitEngine;
    }
    InitRecord(h.get(), record.data());
    for (size_t i = 0; i < cells.size(); ++i) {
      std::string error;
      if (!StoreFieldText(h.get(), *columns[i], cells[i], record.data(), &error)) {
        std::cerr << "Řádek " << row << ": " << error << '\n';
        return kExitEngine;
      }
    }
    code = AppendRecord(h.get(), record.data());
    if (code != kDbfOk) return EngineError(code);
  }
  code = CloseTable(&h);
  return code == kDbfOk ? kExitOk : EngineError(code);
}

// The updater's way of writing a table: the source rows into a memory table,
// a new table created from the memory table's field definitions, the rows
// copied out into it.
int Copy(const Arguments& args) {
  if (args.words.size() != 2) throw UsageError{"copy potřebuje zdrojový a cílový soubor"};
  TDsDatabase source_folder, destination_folder;
  TDsDbfTable source, destination;
  const CP_TYPE code_page = TableCodePage(args.words[0], args);
  BindTable(args.words[0], code_page, &source_folder, &source);
  BindTable(args.words[1], code_page, &destination_folder, &destination);
  source.SetReadOnly(true);
  destination.SetExclusive(true);
  source.Open();

  // A memory table numbers the rows of its autoincrement fields itself; as
  // plain integers they keep the values the source stores.
  TDsMemTable rows;
  rows.FieldDefs().Assign(source.FieldDefs());
  for (const auto& def : rows.FieldDefs())
    if (def->DataType() == ftAutoInc) {
      def->SetDataType(ftInteger);
      def->SetAttributes(def->Attributes() & ~faReadonly);
    }
  rows.Open();
  rows.CopyFromDataSet(source, 0, cmAppend);
  destination.FieldDefs().Assign(rows.FieldDefs());
  destination.CreateTable();
  rows.CopyToDataSet(destination, 0);
  destination.Close();
  return WriteCpgOf(args.words[1], code_page);
}

int Run(const std::vector<std::string>& argv) {
  if (argv.size() < 2) throw UsageError{"chybí příkaz"};
  const std::string command = argv[1];
  const std::vector<std::string> filter_flags = {"--case-insensitive", "--no-partial-compare"};
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kUsage << kCodePageHelp << AliasHelpText();
    return kExitOk;
  }
  if (command == "info") return Info(ParseArguments(argv, 2, {}, {}));
  if (command == "cat")
    return Cat(ParseArguments(argv, 2, {"--case-insensitive", "--no-partial-compare", "--deleted", "--desc"},
                              {"--filter", "--codepage", "--sort"}));
  if (command == "eval") return Eval(ParseArguments(argv, 2, filter_flags, {"--codepage"}));
  if (command == "create") return Create(ParseArguments(argv, 2, {}, {"--level", "--codepage"}));
  if (command == "append") return Append(ParseArguments(argv, 2, {}, {"--codepage"}));
  if (command == "copy") return Copy(ParseArguments(argv, 2, {}, {"--codepage"}));
  throw UsageError{"neznámý příkaz " + command};
}

}  // namespace
}  // namespace zarn::dbftool

int main(int argc, char** argv) {
  // Tables, filters and CSV travel as UTF-8 bytes on every system.
  zarn::UseBinaryStandardStreams();
  try {
    return zarn::dbftool::Run(zarn::Utf8Arguments(argc, argv));
  } catch (const zarn::dbftool::UsageError& e) {
    std::cerr << "dbftool: " << e.message << '\n' << zarn::dbftool::kUsage;
    return zarn::dbftool::kExitUsage;
  } catch (const std::exception& e) {
    // The dataset layer raises the engine's messages (Windows-1250 text).
    std::cerr << zarn::Win1250ToUtf8(e.what()) << '\n';
    return zarn::dbftool::kExitEngine;
  }
}
