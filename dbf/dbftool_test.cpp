// dbftool end to end: the program built beside this test is run on a table
// in a temporary folder, on Windows too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dbf/testing/python.h"
#include "dbf/testing/temp_dir.h"
#include "platform/process.h"
#include "platform/win1250.h"

namespace zarn {
namespace {

using testing::TempDir;

struct ToolRun {
  int exit_code;
  std::string out;
};

class DbfTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests run in the build folder of dbf/; the tool is built in tools/.
    tool_ = std::filesystem::absolute(ProgramFileName("../tools/dbftool")).string();
    if (!std::filesystem::exists(tool_)) GTEST_SKIP() << "dbftool is not built";
  }

  // Runs the tool with the arguments (split as a command line: blanks
  // separate, double quotes group) and input on its standard input;
  // environment ("NAME=value ...") is set for this run only. The output is
  // standard output and error together.
  ToolRun Tool(const std::string& arguments, const std::string& input = "", const std::string& environment = "") {
    const std::string in = dir_.File("stdin.csv"), out = dir_.File("output.txt");
    testing::WriteFile(in, input);
    std::vector<std::string> args = SplitCommandLine(arguments);
    args.insert(args.begin(), tool_);
    const int exit_code = RunToCompletion(args, SplitCommandLine(environment), in, out);
    return {exit_code, testing::ReadFile(out)};
  }

  std::string Table() { return dir_.File("cenik.dbf"); }

  TempDir dir_;
  std::string tool_;
};

TEST_F(DbfTool, CreateAppendCatAndEvalRoundTrip) {
  ASSERT_EQ(Tool("create " + Table() + " NAZEV:ftString:20 CENA:ftFloat DATUM:ftDate OK:ftBoolean POZN:ftMemo")
                .exit_code,
            0);
  const std::string csv =
      "NAZEV,CENA,DATUM,OK,POZN\n"
      "Pšenice ozimá,12.5,2024-02-29,T,\"dva řádky\npoznámky, s \"\"uvozovkami\"\"\"\n"
      "Ječmen,0.1,,F,\n";
  ToolRun append = Tool("append " + Table(), csv);
  ASSERT_EQ(append.exit_code, 0) << append.out;

  ToolRun cat = Tool("cat " + Table());
  EXPECT_EQ(cat.exit_code, 0);
  EXPECT_EQ(cat.out, csv);

  ToolRun filtered = Tool("cat " + Table() + " --filter \"NAZEV='ječmen'\" --case-insensitive --no-partial-compare");
  EXPECT_EQ(filtered.out, "NAZEV,CENA,DATUM,OK,POZN\nJečmen,0.1,,F,\n");

  EXPECT_EQ(Tool("eval " + Table() + " \"CENA*2\"").out, "float\t25\nfloat\t0.2\n");
  EXPECT_EQ(Tool("eval " + Table() + " DATUM").out, "date\t2024-02-29\nnull\t\n");
  EXPECT_EQ(Tool("eval " + Table() + " \"OK\"").out, "boolean\ttrue\nboolean\tfalse\n");
  EXPECT_EQ(Tool("eval " + Table() + " \"NAZEV+'!'\"").out, "text\tPšenice ozimá!\ntext\tJečmen!\n");

  ToolRun info = Tool("info " + Table());
  EXPECT_NE(info.out.find("version\t0x8B\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("records\t2\n"), std::string::npos);
  EXPECT_NE(info.out.find("field\tCENA\tN\t19\t4\n"), std::string::npos);
}

// cat prints numbers in the shortest form that reads back to the same double
// (scientific where that is shorter, as std::to_chars) and quotes the texts
// that need it, wherever the comma, quote or line break stands.
TEST_F(DbfTool, CatPrintsShortestNumbersAndQuotesTexts) {
  ASSERT_EQ(Tool("create " + Table() + " NAZEV:ftString:60 CENA:ftFloat DATUM:ftDate").exit_code, 0);
  const std::string csv =
      "NAZEV,CENA,DATUM\n"
      "a,21,2024-02-29\n"
      "\"b,c\",1e+05,\n"
      "\"Žluťoučký kůň, který \"\"úpěl\"\"\",5e-04,1999-12-31\n"
      "\"two\nlines\",0.001,0001-01-01\n"
      "\"a text of more than sixteen bytes, then a comma\",-123.45,9999-12-31\n"
      "sixteen bytes ok,120000,\n"
      "\"\"\"\",-0.5,\n"
      "\"cr\r\",99999.9999,\n"
      ",1e+06,\n"
      "Čáp,0,\n";
  ToolRun append = Tool("append " + Table(), csv);
  ASSERT_EQ(append.exit_code, 0) << append.out;
  EXPECT_EQ(Tool("cat " + Table()).out, csv);
}

// copy goes through the DBF dataset and a memory table into a table created
// from the memory table's field definitions, as the updater writes tables.
TEST_F(DbfTool, CopyKeepsRowsTypesAndCzechText) {
  ASSERT_EQ(Tool("create " + Table() +
                 " NAZEV:ftString:25 CENA:ftFloat DATUM:ftDate OK:ftBoolean POZN:ftMemo")
                .exit_code,
            0);
  const std::string csv =
      "NAZEV,CENA,DATUM,OK,POZN\n"
      "Žluťoučký kůň,-1234.125,2024-02-29,T,\"řádek jedna\nřádek dvě\"\n"
      "Čáp,0.5,1999-11-11,F,\n"
      ",,,,\n";
  ASSERT_EQ(Tool("append " + Table(), csv).exit_code, 0);
  const std::string copy = dir_.File("kopie.dbf");

  ToolRun run = Tool("copy " + Table() + " " + copy);
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(Tool("cat " + copy).out, csv);
  auto field_lines = [](const std::string& info) {
    std::string lines;
    for (size_t at = info.find("field\t"); at != std::string::npos; at = info.find("field\t", at + 1))
      lines += info.substr(at, info.find('\n', at) - at + 1);
    return lines;
  };
  const std::string source_fields = field_lines(Tool("info " + Table()).out);
  EXPECT_EQ(field_lines(Tool("info " + copy).out), source_fields);
  EXPECT_NE(source_fields.find("field\tPOZN\tM\t10\t0\n"), std::string::npos) << source_fields;

  if (!testing::HavePython("dbfread")) GTEST_SKIP() << "/usr/bin/python3 has no dbfread";
  const char* script =
      "import sys, dbfread\n"
      "t = dbfread.DBF(sys.argv[1], encoding='cp1250')\n"
      "print([(f.name, f.type, f.length, f.decimal_count) for f in t.fields])\n"
      "for r in t:\n"
      // dbfread reads a dBASE IV memo as long as its block header says,
      // which counts the 8 header bytes too: it gets 8 bytes past the end.
      "  print([v.rstrip('\\x00') if isinstance(v, str) else v for v in r.values()])\n";
  int exit_code = -1;
  std::string out = testing::RunPython(dir_, script, copy, &exit_code);
  EXPECT_EQ(exit_code, 0) << out;
  EXPECT_EQ(out,
            "[('NAZEV', 'C', 25, 0), ('CENA', 'N', 19, 4), ('DATUM', 'D', 8, 0), ('OK', 'L', 1, 0), "
            "('POZN', 'M', 10, 0)]\n"
            "['Žluťoučký kůň', -1234.125, datetime.date(2024, 2, 29), True, 'řádek jedna\\nřádek dvě']\n"
            "['Čáp', 0.5, datetime.date(1999, 11, 11), False, None]\n"
            "['', None, None, None, None]\n");
}

// cat --sort orders by the collation of the locale the tool runs under; rows
// with equal keys follow creation order, reversed with --desc.
TEST_F(DbfTool, CatSortsInCzechOrder) {
  ASSERT_EQ(Tool("create " + Table() + " NAZEV:ftString:20 KUSY:ftInteger").exit_code, 0);
  ASSERT_EQ(Tool("append " + Table(), "NAZEV,KUSY\nČáp,1\ncibule,2\nChrudim,3\nHradec,4\nčáp,5\n").exit_code, 0);
  // LC_ALL decides on Linux; Qt on Windows takes the locale's name from LANG.
  const std::string czech = "LC_ALL=cs_CZ.UTF-8 LANG=cs_CZ.UTF-8";
  struct Case {
    std::string options, rows;
  } cases[] = {
      {"--sort NAZEV --case-insensitive", "cibule,2\nČáp,1\nčáp,5\nHradec,4\nChrudim,3\n"},
      {"--sort NAZEV --case-insensitive --desc", "Chrudim,3\nHradec,4\nčáp,5\nČáp,1\ncibule,2\n"},
      {"--sort NAZEV", "cibule,2\nčáp,5\nČáp,1\nHradec,4\nChrudim,3\n"},
      {"--sort \"NAZEV;KUSY\" --case-insensitive --desc", "Chrudim,3\nHradec,4\nčáp,5\nČáp,1\ncibule,2\n"},
      {"--sort NAZEV --filter \"KUSY>2\"", "čáp,5\nHradec,4\nChrudim,3\n"},
  };
  for (const Case& c : cases) {
    ToolRun run = Tool("cat " + Table() + " " + c.options, "", czech);
    EXPECT_EQ(run.exit_code, 0) << c.options << '\n' << run.out;
    EXPECT_EQ(run.out, "NAZEV,KUSY\n" + c.rows) << c.options;
  }
  ToolRun unknown = Tool("cat " + Table() + " --sort NIC", "", czech);
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_EQ(unknown.out, "Field 'NIC' not found\n");
  EXPECT_EQ(Tool("cat " + Table() + " --desc").exit_code, 2);
}

// A filter that fails only for some records is set; a division by zero on
// a record ends cat with its message. eval prints the error value as a value
// and ends on what the evaluator raises.
TEST_F(DbfTool, ErrorsOfTheDataEndTheCommand) {
  ASSERT_EQ(Tool("create " + Table() + " KOD:ftString:5 CENA:ftFloat KS:ftInteger").exit_code, 0);
  ASSERT_EQ(Tool("append " + Table(), "KOD,CENA,KS\n150,10,2\nabc,5,0\n50,9,3\n").exit_code, 0);
  struct Case {
    std::string arguments;
    int exit_code;
    std::string out;
  } const cases[] = {
      {"cat " + Table() + " --filter \"STRTOINT(KOD)>100\"", 0, "KOD,CENA,KS\n150,10,2\n"},
      {"cat " + Table() + " --filter \"CENA/KS>4\"", 1, "KOD,CENA,KS\n150,10,2\nFloating point division by zero\n"},
      {"cat " + Table() + " --filter \"CENA/KS>4\" --sort KOD", 1, "Floating point division by zero\n"},
      {"eval " + Table() + " \"STRTOINT(KOD)\"", 0, "integer\t150\nerror\t\ninteger\t50\n"},
      {"eval " + Table() + " \"1/0>0\"", 1, "Floating point division by zero\n"},
      {"eval " + Table() + " \"CENA/KS\"", 1, "float\t5\nFloating point division by zero\n"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments;
    EXPECT_EQ(run.out, c.out) << c.arguments;
  }
}

TEST_F(DbfTool, CopyKeepsAutoIncrementValues) {
  ASSERT_EQ(Tool("create " + Table() + " --level 7 ID:ftAutoInc NAZEV:ftString:10").exit_code, 0);
  ASSERT_EQ(Tool("append " + Table(), "ID,NAZEV\n10,deset\n20,dvacet\n").exit_code, 0);
  ASSERT_EQ(Tool("cat " + Table()).out, "ID,NAZEV\n10,deset\n20,dvacet\n");
  ToolRun copy = Tool("copy " + Table() + " " + dir_.File("kopie.dbf"));
  ASSERT_EQ(copy.exit_code, 0) << copy.out;
  EXPECT_EQ(Tool("cat " + dir_.File("kopie.dbf")).out, "ID,NAZEV\n10,deset\n20,dvacet\n");
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string InfoLine(const std::string& info, const std::string& key) {
  const size_t at = info.find(key + "\t");
  return at == std::string::npos ? "" : info.substr(at, info.find('\n', at) - at);
}

// --codepage takes the common names; create and copy write them to a .cpg
// file beside the table.
TEST_F(DbfTool, CodePagesByCommonNames) {
  struct Case {
    const char* name;
    const char* cpg;
    const char* stored;  // "Žluť" as the file holds it
  } cases[] = {
      {"cp1250", "1250", "\x8Elu\x9D"},      {"Windows-1250", "1250", "\x8Elu\x9D"},
      {"1250", "1250", "\x8Elu\x9D"},        {"CP852", "852", "\xA6lu\x9C"},
      {"852", "852", "\xA6lu\x9C"},          {"ibm852", "852", "\xA6lu\x9C"},
      {"Kamenicky", "895", "\x92lu\x9F"},    {"895", "895", "\x92lu\x9F"},
      {"cp437", "437", "#lu#"},              {"437", "437", "#lu#"},
      {"iso-8859-2", "88592", "\xAElu\xBB"}, {"dBASE_CSY_cp852", "852", "\xA6lu\x9C"},
  };
  for (const Case& c : cases) {
    const std::string table = dir_.File(std::string("t") + c.cpg + ".dbf");
    ToolRun create = Tool("create " + table + " --codepage " + c.name + " N:ftString:4");
    ASSERT_EQ(create.exit_code, 0) << c.name << '\n' << create.out;
    EXPECT_EQ(ReadFile(dir_.File(std::string("t") + c.cpg + ".cpg")), c.cpg) << c.name;
    ASSERT_EQ(Tool("append " + table, "N\nŽluť\n").exit_code, 0) << c.name;
    EXPECT_NE(ReadFile(table).find(c.stored), std::string::npos) << c.name;
  }
  ToolRun unknown = Tool("cat " + Table() + " --codepage utf-8");
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_NE(unknown.out.find("neznámá kódová stránka utf-8"), std::string::npos) << unknown.out;
  ToolRun help = Tool("--help");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("852, cp852, ibm852"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("kamenicky"), std::string::npos);
}

// cat, eval and copy read a table in the code page of --codepage, else of
// its .cpg file, else of its language-driver byte, else ascii_ANSI; info
// shows each.
TEST_F(DbfTool, CodePageComesFromOptionCpgLanguageDriverThenDefault) {
  // A memo field makes the header carry the code page's language-driver
  // byte (0x1F for dBASE_CSY_cp852).
  ASSERT_EQ(Tool("create " + Table() + " --codepage 852 N:ftString:4 P:ftMemo").exit_code, 0);
  ASSERT_EQ(Tool("append " + Table(), "N,P\nŽluť,kůň\n").exit_code, 0);
  const std::string cpg = dir_.File("cenik.cpg");
  struct Case {
    const char* cpg;  // nullptr: no .cpg file
    const char* option;
    const char* codepage_line;
    std::string row;
  } cases[] = {
      {"852", "", "codepage\tdBASE_CSY_cp852\tcpg", "Žluť,kůň"},
      {"1250", "", "codepage\tFoxPro_Czech_1250\tcpg", Win1250ToUtf8("\xA6lu\x9C,k\x85\xE5")},
      {nullptr, "", "codepage\tdBASE_CSY_cp852\tlanguage_driver", "Žluť,kůň"},
      {"UTF-8", "", "codepage\tdBASE_CSY_cp852\tlanguage_driver", "Žluť,kůň"},
      {"1250", "--codepage ibm852", nullptr, "Žluť,kůň"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(cpg);
    if (c.cpg != nullptr) testing::WriteFile(cpg, c.cpg);
    if (c.codepage_line != nullptr) {
      EXPECT_EQ(InfoLine(Tool("info " + Table()).out, "codepage"), c.codepage_line) << (c.cpg ? c.cpg : "-");
    }
    // A .cpg that names no code page the engine has is passed over aloud.
    const std::string warning = c.cpg != nullptr && std::string(c.cpg) == "UTF-8"
                                    ? "dbftool: " + cpg + " uvádí neznámou kódovou stránku \"UTF-8\", platí dBASE_CSY_cp852\n"
                                    : "";
    const std::string& row = c.row;
    EXPECT_EQ(Tool("cat " + Table() + " " + c.option).out, warning + "N,P\n" + row + "\n")
        << (c.cpg ? c.cpg : "-") << ' ' << c.option;
    EXPECT_EQ(Tool("eval " + Table() + " N " + c.option).out, warning + "text\t" + row.substr(0, row.find(',')) + "\n");
  }
  std::filesystem::remove(cpg);
  ToolRun info = Tool("info " + Table());
  EXPECT_EQ(InfoLine(info.out, "language_driver"), "language_driver\t0x1F\tdBASE_CSY_cp852");
  EXPECT_EQ(InfoLine(info.out, "cpg"), "cpg\t-\t-");

  // The copy is read in the source's code page and written in it, with its
  // .cpg; without memo fields its header names no code page.
  const std::string copy = dir_.File("kopie.dbf");
  ASSERT_EQ(Tool("copy " + Table() + " " + copy).exit_code, 0);
  EXPECT_EQ(ReadFile(dir_.File("kopie.cpg")), "852");
  EXPECT_EQ(Tool("cat " + copy).out, "N,P\nŽluť,kůň\n");

  ASSERT_EQ(Tool("create " + dir_.File("plain.dbf") + " N:ftString:4").exit_code, 0);
  std::filesystem::remove(dir_.File("plain.cpg"));
  EXPECT_EQ(InfoLine(Tool("info " + dir_.File("plain.dbf")).out, "codepage"), "codepage\tascii_ANSI\tdefault");
}

TEST_F(DbfTool, ExitCodesSeparateUsageFromEngineErrors) {
  EXPECT_EQ(Tool("").exit_code, 2);
  EXPECT_EQ(Tool("create " + Table() + " A:ftNothing").exit_code, 2);
  EXPECT_EQ(Tool("cat " + Table() + " --no-such-option").exit_code, 2);
  ToolRun missing = Tool("cat " + dir_.File("none.dbf"));
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.out, "Cannot open file\n");
  ToolRun unsupported = Tool("create " + Table() + " A:ftFixedChar:3");
  EXPECT_EQ(unsupported.exit_code, 1);
  EXPECT_EQ(unsupported.out, "Invalid field type\n");
  ASSERT_EQ(Tool("create " + Table() + " N:ftString:3").exit_code, 0);
  EXPECT_EQ(Tool("append " + Table(), "N\nabcd\n").exit_code, 1);  // longer than the field
  EXPECT_EQ(Tool("append " + Table(), "X\n1\n").exit_code, 1);     // no such field
  EXPECT_EQ(Tool("cat " + Table() + " --filter \"N=(\"").out, "Invalid filter expression.\n");
  EXPECT_EQ(Tool("copy " + Table()).exit_code, 2);
  EXPECT_EQ(Tool("copy " + Table() + " " + dir_.File("kopie.DBF")).exit_code, 2);  // would name kopie.dbf
  ToolRun copy_missing = Tool("copy " + dir_.File("none.dbf") + " " + dir_.File("kopie.dbf"));
  EXPECT_EQ(copy_missing.exit_code, 1);
  EXPECT_EQ(copy_missing.out, "Cannot open file\n");
  EXPECT_FALSE(std::filesystem::exists(dir_.File("kopie.dbf")));
}

}  // namespace
}  // namespace zarn
