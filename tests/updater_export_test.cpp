// The updater's export and hand-over against the test server, read back with
// dbfread.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "dbf/dbf_table/dbf_table.h"
#include "platform/shared_file.h"
#include "dbf/table_replacement.h"
#include "dbf/testing/temp_dir.h"
#include "platform/format_settings.h"
#include "platform/testing/child_process.h"
#include "platform/testing/file_size_limit.h"
#include "platform/win1250.h"
#include "services/server_query.h"
#include "tests/tcp_relay.h"
#include "tests/updater_test_support.h"
#include "updater/change_check.h"
#include "updater/kamenicky.h"
#include "updater/update_action.h"

namespace zarn {
namespace {

using testing::DbfReadBack;
using testing::ReadDbf;
using testing::ReadFile;
using testing::WriteFile;

class UpdaterExportTest : public testing::UpdaterServerTest {
 protected:
  void SetUp() override {
    UpdaterServerTest::SetUp();
    if (IsSkipped()) return;
    action_ = std::make_unique<UpdateAction>(db_);
    action_->folder.SetDatabaseName("data\\");
    action_->report = [this](const std::string& text, MessageIcon icon) { messages_.emplace_back(text, icon); };
  }

  // The server's values of one column, as text, in the order given.
  std::vector<std::string> ServerColumn(const std::string& sql) {
    ServerQuery q(db_);
    q.SetText(sql);
    q.Open();
    std::vector<std::string> values;
    for (q.First(); !q.Eof(); q.Next()) values.push_back(q.Fields()[0].AsString());
    return values;
  }

  // A copy of druh that failed on the way: the user was told, the old file
  // "the old file" stands and no unfinished copy is left.
  void ExpectDruhCopyFailedAndOldFileKept() {
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(Win1250ToUtf8(messages_[0].first),
              "Číselník DRUH nelze aktualizovat. Soubor data/druh.dbf se nepodařilo zapsat, jeho dosavadní "
              "obsah zůstal beze změny.");
    EXPECT_EQ(messages_[0].second, MessageIcon::Stop);
    EXPECT_EQ(ReadFile("data/druh.dbf"), "the old file");
    EXPECT_FALSE(std::filesystem::exists("data/~druh.dbf"));
  }

  // The seed-trading program's own adresar.dbf in the working folder: fewer
  // columns than the server, one the server lacks, and an old record; with
  // names_in_memo the names lie in a memo field.
  static void CreateTarvolAddresses(bool names_in_memo = false) {
    TDsDatabase folder;
    folder.SetDatabaseName("./");
    TDsDbfTable own;
    own.SetDatabase(&folder);
    own.SetTableName("adresar");
    own.FieldDefs().Add("ZADATEL", ftString, 10);
    own.FieldDefs().Add("NAZEVPODNI", names_in_memo ? ftMemo : ftString, names_in_memo ? 0 : 60);
    own.FieldDefs().Add("POZNAMKA", ftString, 20);
    own.CreateTable();
    own.Open();
    own.Append();
    own.FieldByName("ZADATEL").SetAsString("OLD");
    own.FieldByName("NAZEVPODNI").SetAsString("old name, gone after the refill");
    own.Post();
    own.Close();
  }

  std::unique_ptr<UpdateAction> action_;
  std::vector<std::pair<std::string, MessageIcon>> messages_;
};

TEST_F(UpdaterExportTest, WholeTablesKeepTypesWidthsAndCzechText) {
  FormatSettings().ShortDateFormat = "d.M.yyyy";
  exportTable(*action_, "cenik", /*vyber=*/false, /*do_tarvolu=*/false);
  EXPECT_EQ(FormatSettings().ShortDateFormat, "d.M.yyyy");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(Win1250ToUtf8(messages_[0].first), "Aktualizace souboru CENIK dokončena.");
  EXPECT_EQ(messages_[0].second, MessageIcon::Information);
  EXPECT_FALSE(std::filesystem::exists("data/~cenik.dbf"));

  const DbfReadBack price_list = ReadDbf("data/cenik.dbf");
  struct Expected {
    const char* name;
    const char* type;
    int length;
    int decimals;
  };
  const Expected fields[] = {{"NOMENKLA", "C", 13, 0}, {"NAZEVOSIVA", "C", 40, 0}, {"NC", "N", 19, 4},
                             {"DAN", "N", 6, 0},       {"DRUH", "N", 11, 0},       {"PRACE", "C", 20, 0}};
  for (const Expected& f : fields) {
    ASSERT_GE(price_list.FieldIndex(f.name), 0) << f.name;
    const QJsonArray field = price_list.Field(f.name);
    EXPECT_EQ(field[1].toString(), f.type) << f.name;
    EXPECT_EQ(field[2].toInt(), f.length) << f.name;
    EXPECT_EQ(field[3].toInt(), f.decimals) << f.name;
  }
  EXPECT_EQ(price_list.FieldIndex("ID"), -1);
  const std::vector<std::string> names = ServerColumn("select NAZEVOSIVA from cenik order by id");
  ASSERT_EQ(price_list.records.size(), static_cast<qsizetype>(names.size()));
  for (size_t i = 0; i < names.size(); ++i)
    ASSERT_EQ(price_list.Text(static_cast<int>(i), "NAZEVOSIVA").toStdString(), Win1250ToUtf8(names[i]));
}

TEST_F(UpdaterExportTest, SelectionTakesTheFixedListOrEveryColumnButId) {
  exportTable(*action_, "adresar", /*vyber=*/true, false);
  exportTable(*action_, "okres", /*vyber=*/true, false);
  QStringList adresar, okres;
  for (const auto& f : ReadDbf("data/adresar.dbf").fields) adresar << f.toArray()[0].toString().toUpper();
  for (const auto& f : ReadDbf("data/okres.dbf").fields) okres << f.toArray()[0].toString().toUpper();
  EXPECT_EQ(adresar.join(","), "ICO,NAZEVPODNI,SIDLO,ULICECISLO,PSC,POSTA,KODPAR,KOD_PLATCE");
  EXPECT_EQ(okres.join(","), "KOD,NAZEV,KRAJ");
}

TEST_F(UpdaterExportTest, OnlyNewSkipsAnUnchangedTableSilently) {
  action_->onlyChanged = true;
  exportTable(*action_, "adresar", false, false);  // no stamp yet: copied
  ASSERT_EQ(messages_.size(), 1u);
  // Another table's file in its place shows whether it was replaced.
  exportTable(*action_, "okres", false, false);
  messages_.clear();
  std::filesystem::copy_file("data/okres.dbf", "data/adresar.dbf", std::filesystem::copy_options::overwrite_existing);
  const std::string left_alone = ReadFile("data/adresar.dbf");
  exportTable(*action_, "adresar", false, false);
  EXPECT_EQ(ReadFile("data/adresar.dbf"), left_alone);
  EXPECT_TRUE(messages_.empty());

  action_->onlyChanged = false;  // without the flag an unchanged table is copied
  exportTable(*action_, "adresar", false, false);
  const qsizetype partners = static_cast<qsizetype>(ServerColumn("select id from adresar").size());
  EXPECT_EQ(ReadDbf("data/adresar.dbf").records.size(), partners);

  action_->onlyChanged = true;  // a stamp other than the server's time is a change
  std::filesystem::copy_file("data/okres.dbf", "data/adresar.dbf", std::filesystem::copy_options::overwrite_existing);
  TIniFile("zembu.ini").WriteString("UpdateTable", "adresar", "1.1.2000");
  exportTable(*action_, "adresar", false, false);
  EXPECT_EQ(ReadDbf("data/adresar.dbf").records.size(), partners);
}

TEST_F(UpdaterExportTest, OnlyNewCopiesAnUnchangedTableWhoseFileIsGoneOrDoesNotOpen) {
  action_->onlyChanged = true;
  exportTable(*action_, "cenik", false, false);
  const qsizetype prices = static_cast<qsizetype>(ServerColumn("select id from cenik").size());
  for (const char* damage : {"deleted", "not a table", "held"}) {
    SCOPED_TRACE(damage);
    messages_.clear();
    std::filesystem::remove("data/cenik.dbf");
    if (damage == std::string("not a table")) WriteFile("data/cenik.dbf", "not a table");
    if (damage == std::string("held")) {
      // Held by another program: it cannot be copied either, and says so.
      exportTable(*action_, "okres", false, false);
      std::filesystem::copy_file("data/okres.dbf", "data/cenik.dbf");
      const std::string before = ReadFile("data/cenik.dbf");
      SharedFile held;
      ASSERT_TRUE(held.Open("data/cenik.dbf", FileAccess::kRead, FileShare::kExclusive));
      messages_.clear();
      exportTable(*action_, "cenik", false, false);
      ASSERT_FALSE(messages_.empty());
      EXPECT_EQ(Win1250ToUtf8(messages_[0].first), "Číselník CENIK nelze aktualizovat. Je obsazen.");
      EXPECT_EQ(ReadFile("data/cenik.dbf"), before);
      continue;
    }
    exportTable(*action_, "cenik", false, false);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(Win1250ToUtf8(messages_[0].first), "Aktualizace souboru CENIK dokončena.");
    EXPECT_EQ(ReadDbf("data/cenik.dbf").records.size(), prices);
  }
}

// The stamp stands for the local file: a copy that fails (the file held by
// another program, a full disk) leaves the stored stamp and the old file, so
// the next only-new run copies the table; that copy stores the server's stamp.
TEST_F(UpdaterExportTest, OnlyACopyThatReplacedTheFileStoresTheStamp) {
  // The stamp is text in the workstation's date format, not in the copy's.
  const TFormatSettings workstation = FormatSettings();
  FormatSettings().ShortDateFormat = "yyyy-MM-dd";
  FormatSettings().DateSeparator = '-';
  struct PutBack {
    TFormatSettings saved;
    ~PutBack() { FormatSettings() = saved; }
  } put_back{workstation};
  action_->onlyChanged = true;
  action_->interactive = false;
  exportTable(*action_, "adresar", false, false);
  const std::optional<TDateTime> server_stamp = tableChangeTime(db_, "adresar");
  ASSERT_TRUE(server_stamp);
  TIniFile("zembu.ini").WriteString("UpdateTable", "adresar", DateTimeToStr(*server_stamp - 1));
  const std::string old_ini = ReadFile("zembu.ini");
  const std::string old_file = ReadFile("data/adresar.dbf");
  for (const std::string fault : {"held", "full disk"}) {
    SCOPED_TRACE(fault);
    messages_.clear();
    {
      SharedFile held;
      std::optional<FileSizeLimit> full_disk;
      if (fault == "held") {
        ASSERT_TRUE(held.Open("data/adresar.dbf", FileAccess::kRead, FileShare::kExclusive));
      }
      if (fault == "full disk") full_disk.emplace(old_ini.size() + 100);
      exportTable(*action_, "adresar", false, false);
    }
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].second, MessageIcon::Stop);
    EXPECT_EQ(ReadFile("zembu.ini"), old_ini);
    EXPECT_EQ(ReadFile("data/adresar.dbf"), old_file);
  }
  // Another table's file in its place shows that the next run copies.
  exportTable(*action_, "okres", false, false);
  std::filesystem::copy_file("data/okres.dbf", "data/adresar.dbf", std::filesystem::copy_options::overwrite_existing);
  messages_.clear();
  exportTable(*action_, "adresar", false, false);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(ReadDbf("data/adresar.dbf").records.size(),
            static_cast<qsizetype>(ServerColumn("select id from adresar").size()));
  EXPECT_EQ(TIniFile("zembu.ini").ReadString("UpdateTable", "adresar", ""), DateTimeToStr(*server_stamp));
}

// A server that does not know a table's last change (Update_time NULL, as an
// InnoDB table's after a server restart; here a view in the table's place)
// counts as changed at every only-new run.
TEST_F(UpdaterExportTest, AnUnknownServerStampCountsAsChanged) {
  db_.Execute("RENAME TABLE adresar TO adresar_rows");
  db_.Execute("CREATE VIEW adresar AS SELECT * FROM adresar_rows");
  struct PutBack {
    ServerConnection& db;
    ~PutBack() {
      db.Execute("DROP VIEW adresar");
      db.Execute("RENAME TABLE adresar_rows TO adresar");
    }
  } put_back{db_};
  ASSERT_FALSE(tableChangeTime(db_, "adresar"));
  action_->onlyChanged = true;
  exportTable(*action_, "okres", false, false);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    std::filesystem::copy_file("data/okres.dbf", "data/adresar.dbf", std::filesystem::copy_options::overwrite_existing);
    exportTable(*action_, "adresar", false, false);
    EXPECT_EQ(ReadDbf("data/adresar.dbf").records.size(),
              static_cast<qsizetype>(ServerColumn("select id from adresar").size()));
  }
}

// The copy is in place when zembu.ini refuses the stamp (it is a link that
// another user put in the folder: it reads, but no write goes through it):
// the warning says so and the file stays whole.
TEST_F(UpdaterExportTest, AStampTheIniRefusesIsReportedAndTheIniStaysWhole) {
  if (!CanActAsOtherUser()) GTEST_SKIP() << "needs root to make a link of another user";
  TIniFile("zembu.real.ini").WriteString("TForm1", "EditIP_Text", "localhost");
  const std::string before = ReadFile("zembu.real.ini");
  std::filesystem::create_symlink("zembu.real.ini", "zembu.ini");
  ASSERT_EQ(::lchown("zembu.ini", kOtherUser, kOtherUser), 0);
  action_->interactive = false;
  exportTable(*action_, "adresar", false, false);
  EXPECT_EQ(ReadFile("zembu.real.ini"), before);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(Win1250ToUtf8(messages_[0].first),
            "Soubor zembu.ini nelze zapsat; čas poslední změny číselníku zůstal nezapsán.");
  EXPECT_EQ(messages_[0].second, MessageIcon::Warning);
  EXPECT_EQ(ReadDbf("data/adresar.dbf").records.size(),
            static_cast<qsizetype>(ServerColumn("select id from adresar").size()));
}

// The rows are written while the server still sends the next ones; the
// server ends the export's statement, or its whole session, after the first
// row: the copy fails as a failed write does and the old file stays.
TEST_F(UpdaterExportTest, AResultBrokenOffOnTheWayFailsTheCopyAndKeepsTheOldFile) {
  db_.Execute("DROP TABLE druh");
  db_.Execute("CREATE TABLE druh (id INT PRIMARY KEY, kod INT, nazev VARCHAR(100)) DEFAULT CHARSET cp1250");
  // More rows than the sockets buffer, so that rows are still to come when
  // the server ends the statement.
  db_.Execute("INSERT INTO druh SELECT seq, seq % 1000, CONCAT(MD5(seq), MD5(seq + 1), MD5(seq + 2)) "
              "FROM seq_1_to_300000");
  std::filesystem::create_directory("data");
  for (const std::string kill : {"KILL QUERY ", "KILL CONNECTION "}) {
    SCOPED_TRACE(kill);
    WriteFile("data/druh.dbf", "the old file");
    EnsureConnected(db_);
    ServerConnection admin;
    admin.Settings() = settings_;
    admin.Connect();
    const std::string statement = kill + std::to_string(db_.ServerThreadId());
    int rows_seen = 0;
    action_->progress = [&](int done, int) {
      if (done == 1) admin.Execute(statement);
      rows_seen = done;
    };
    messages_.clear();
    exportTable(*action_, "druh", false, false);
    EXPECT_LT(rows_seen, 300000);
    ExpectDruhCopyFailedAndOldFileKept();
  }
}

// The link goes silent while the rows stream in (a server switched off, a cut
// cable): the copy ends after the connection's read timeout with the Czech
// message, as a failed write does, and the old file stays.
TEST_F(UpdaterExportTest, ASilentLinkInTheMiddleOfTheCopyEndsItAndKeepsTheOldFile) {
  db_.Execute("DROP TABLE druh");
  db_.Execute("CREATE TABLE druh (id INT PRIMARY KEY, kod INT, nazev VARCHAR(100)) DEFAULT CHARSET cp1250");
  db_.Execute("INSERT INTO druh SELECT seq, seq % 1000, CONCAT(MD5(seq), MD5(seq + 1), MD5(seq + 2)) "
              "FROM seq_1_to_100000");
  std::filesystem::create_directory("data");
  WriteFile("data/druh.dbf", "the old file");
  testing::TcpRelay relay(settings_.Port);
  db_.Disconnect();
  db_.Settings().Port = relay.port();
  db_.Settings().ReadTimeoutSeconds = db_.Settings().WriteTimeoutSeconds = 2;
  EnsureConnected(db_);
  int rows_seen = 0;
  action_->progress = [&](int done, int) {
    if (done == 1) relay.Silence();
    rows_seen = done;
  };
  const auto start = std::chrono::steady_clock::now();
  exportTable(*action_, "druh", false, false);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_LT(rows_seen, 100000);
  ExpectDruhCopyFailedAndOldFileKept();
  EXPECT_FALSE(db_.Connected());
}

// The row count is not known before the last row arrives: the progress
// hears the rows written so far and no total.
TEST_F(UpdaterExportTest, ProgressCountsTheRowsWithoutATotal) {
  std::vector<std::pair<int, int>> heard;
  action_->progress = [&](int done, int total_rows) { heard.emplace_back(done, total_rows); };
  exportTable(*action_, "cenik", false, false);
  const qsizetype prices = ReadDbf("data/cenik.dbf").records.size();
  ASSERT_GT(prices, 1);
  ASSERT_EQ(static_cast<qsizetype>(heard.size()), prices);
  for (size_t i = 0; i < heard.size(); ++i) EXPECT_EQ(heard[i], std::make_pair(static_cast<int>(i) + 1, -1)) << i;
}

TEST_F(UpdaterExportTest, UnsignedIntCannotBeStoredAndTheOldFileStays) {
  db_.Execute("DROP TABLE druh");
  db_.Execute("CREATE TABLE druh (id INT PRIMARY KEY, kod INT UNSIGNED, nazev VARCHAR(30))");
  db_.Execute(Utf8ToWin1250("INSERT INTO druh VALUES (1, 4000000000, 'Ječmen')"));
  std::filesystem::create_directory("data");
  WriteFile("data/druh.dbf", "the old file");
  exportTable(*action_, "druh", false, false);
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(Win1250ToUtf8(messages_[0].first), "Číselník DRUH nelze aktualizovat. Je obsazen.");
  EXPECT_EQ(messages_[0].second, MessageIcon::Stop);
  EXPECT_EQ(Win1250ToUtf8(messages_[1].first), "Aktualizace souboru DRUH dokončena.");
  EXPECT_EQ(ReadFile("data/druh.dbf"), "the old file");
  EXPECT_FALSE(std::filesystem::exists("data/~druh.dbf"));

  messages_.clear();  // an automatic run still shows the failure, and only that
  action_->interactive = false;
  exportTable(*action_, "druh", false, false);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].second, MessageIcon::Stop);
}

TEST_F(UpdaterExportTest, AFileHeldByAnotherProgramIsNotReplaced) {
  exportTable(*action_, "odruda", false, false);
  const std::string before = ReadFile("data/odruda.dbf");
  TDsDatabase folder;
  folder.SetDatabaseName("data");
  TDsDbfTable held;
  held.SetDatabase(&folder);
  held.SetTableName("odruda");
  held.SetExclusive(true);
  held.Open();
  messages_.clear();
  db_.Execute(Utf8ToWin1250("UPDATE odruda SET NAZEV = 'Nová'"));
  exportTable(*action_, "odruda", false, false);
  held.Close();
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(Win1250ToUtf8(messages_[0].first), "Číselník ODRUDA nelze aktualizovat. Je obsazen.");
  EXPECT_EQ(ReadFile("data/odruda.dbf"), before);
}

TEST_F(UpdaterExportTest, PraceHoldsTheWorkedLotsOrderedUnderPartie) {
  db_.Execute("UPDATE cenik SET prace = '' WHERE id % 3 = 0");
  exportTable(*action_, "prace", false, false);
  const std::vector<std::string> lots = ServerColumn("select prace from cenik where prace != '' order by prace");
  ASSERT_FALSE(lots.empty());
  EXPECT_LT(lots.size(), ServerColumn("select id from cenik").size());
  const DbfReadBack prace = ReadDbf("data/prace.dbf");
  ASSERT_GE(prace.FieldIndex("PARTIE"), 0);
  EXPECT_EQ(prace.FieldIndex("PRACE"), -1);
  ASSERT_EQ(prace.records.size(), static_cast<qsizetype>(lots.size()));
  for (size_t i = 0; i < lots.size(); ++i)
    EXPECT_EQ(prace.Text(static_cast<int>(i), "PARTIE").toStdString(), Win1250ToUtf8(lots[i]));
}

TEST_F(UpdaterExportTest, LongTextsBecomeMemosWithTheirWholeText) {
  db_.Execute("DROP TABLE dealertopc");
  db_.Execute("CREATE TABLE dealertopc (id INT PRIMARY KEY, dealer VARCHAR(10), poznamka VARCHAR(400), popis TEXT)");
  std::string longer;
  while (longer.size() < 300) longer += Utf8ToWin1250("Žluťoučký kůň úpěl ďábelské ódy. ");
  db_.Execute("INSERT INTO dealertopc VALUES (1, 'D1', '" + longer + "', '" + Utf8ToWin1250("krátký popis") +
              "'), (2, 'D2', '', NULL)");
  exportTable(*action_, "dealertopc", false, false);
  ASSERT_EQ(messages_.size(), 1u) << Win1250ToUtf8(messages_[0].first);
  const DbfReadBack dealers = ReadDbf("data/dealertopc.dbf");
  EXPECT_EQ(dealers.Field("POZNAMKA")[1].toString(), "M");
  EXPECT_EQ(dealers.Field("POPIS")[1].toString(), "M");
  ASSERT_EQ(dealers.records.size(), 2);
  EXPECT_EQ(dealers.Text(0, "POZNAMKA").toStdString(), Win1250ToUtf8(longer));
  EXPECT_EQ(dealers.Text(0, "POPIS").toStdString(), "krátký popis");
  EXPECT_EQ(dealers.Text(1, "DEALER").toStdString(), "D2");
}

TEST_F(UpdaterExportTest, DatesTimesAndNamesLongerThanTenCharacters) {
  db_.Execute("DROP TABLE ku");
  db_.Execute("CREATE TABLE ku (id INT PRIMARY KEY, nazev VARCHAR(20), platnost_od DATE, zmeneno DATETIME, "
              "cas TIME, nazev_katastru VARCHAR(12))");
  db_.Execute("INSERT INTO ku VALUES (1, 'B', '2024-03-07', '2024-03-07 10:20:30', '08:05:00', 'Bzenec'), "
              "(2, 'A', NULL, NULL, NULL, 'Adamov'), (3, 'C', NULL, NULL, '00:00:00', ''), "
              "(4, 'D', NULL, NULL, '25:00:00', ''), (5, 'E', NULL, NULL, '-01:30:00', ''), "
              "(6, 'F', NULL, NULL, '-838:59:59', '')");
  FormatSettings().ShortDateFormat = "d.M.yyyy";
  exportTable(*action_, "ku", false, false);
  ASSERT_EQ(messages_.size(), 1u) << Win1250ToUtf8(messages_[0].first);
  const DbfReadBack ku = ReadDbf("data/ku.dbf");
  EXPECT_EQ(ku.Field("PLATNOST_O")[1].toString(), "D");
  EXPECT_EQ(ku.Field("ZMENENO")[1].toString(), "C");
  EXPECT_EQ(ku.Field("ZMENENO")[2].toInt(), 30);
  EXPECT_EQ(ku.Field("CAS")[2].toInt(), 11);
  ASSERT_EQ(ku.records.size(), 6);
  EXPECT_EQ(ku.Text(0, "NAZEV"), "A");  // ordered by name
  EXPECT_EQ(ku.Text(1, "PLATNOST_O"), "2024-03-07");
  EXPECT_EQ(ku.Text(1, "ZMENENO"), "07.03.2024 10:20:30");
  // TIME as the server writes it: midnight, more than a day, a sign.
  EXPECT_EQ(ku.Text(0, "CAS"), "");
  EXPECT_EQ(ku.Text(1, "CAS"), "08:05:00");
  EXPECT_EQ(ku.Text(2, "CAS"), "00:00:00");
  EXPECT_EQ(ku.Text(3, "CAS"), "25:00:00");
  EXPECT_EQ(ku.Text(4, "CAS"), "-01:30:00");
  EXPECT_EQ(ku.Text(5, "CAS"), "-838:59:59");
  // The file cuts the name to ten characters; the values still arrive.
  EXPECT_EQ(ku.Text(0, "NAZEV_KATA"), "Adamov");
  EXPECT_EQ(ku.Text(1, "NAZEV_KATA"), "Bzenec");
}

TEST_F(UpdaterExportTest, HandOverRefillsTheExistingFileInKamenicky) {
  CreateTarvolAddresses();
  const std::string header_before = ReadFile("adresar.dbf").substr(0, 32 * 4 + 1);
  action_->folder.SetDatabaseName("./");
  exportTable(*action_, "adresar", /*vyber=*/false, /*do_tarvolu=*/true);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(Win1250ToUtf8(messages_[0].first), "Aktualizace souboru ADRESAR dokončena.");

  const DbfReadBack file = ReadDbf("adresar.dbf", "latin-1");
  ASSERT_EQ(file.fields.size(), 3);
  EXPECT_EQ(file.Field("NAZEVPODNI")[2].toInt(), 60);
  const std::vector<std::string> names = ServerColumn("select nazevpodni from adresar order by id");
  ASSERT_EQ(file.records.size(), static_cast<qsizetype>(names.size()));
  bool saw_czech = false;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string stored = file.Text(static_cast<int>(i), "NAZEVPODNI").toLatin1().toStdString();
    EXPECT_EQ(stored, toKamenicky(names[i]));
    EXPECT_EQ(file.Text(static_cast<int>(i), "POZNAMKA"), "");
    saw_czech = saw_czech || stored != names[i];
  }
  EXPECT_TRUE(saw_czech) << "the demo names should hold Czech letters";
  // The descriptors and the header's own bytes are tarvol's (the record
  // count and the date of the last change aside).
  const std::string header_after = ReadFile("adresar.dbf").substr(0, header_before.size());
  EXPECT_EQ(header_after.substr(0, 1), header_before.substr(0, 1));
  EXPECT_EQ(header_after.substr(8), header_before.substr(8));
  EXPECT_FALSE(std::filesystem::exists("~adresar.dbf"));
  EXPECT_FALSE(std::filesystem::exists("adresar.dbf-swap"));
}

// tarvol's names in a memo field: every refill writes a memo file of only
// the current texts, so two runs leave the same two files, byte for byte.
TEST_F(UpdaterExportTest, HandOverMemoFileHoldsOnlyTheCurrentTexts) {
  CreateTarvolAddresses(/*names_in_memo=*/true);
  ASSERT_NE(ReadFile("adresar.dbt").find("old name"), std::string::npos);
  action_->folder.SetDatabaseName("./");
  action_->interactive = false;
  exportTable(*action_, "adresar", false, true);
  const std::string table = ReadFile("adresar.dbf"), memos = ReadFile("adresar.dbt");
  EXPECT_EQ(memos.find("old name"), std::string::npos);
  const std::vector<std::string> names = ServerColumn("select nazevpodni from adresar order by id");
  const DbfReadBack file = ReadDbf("adresar.dbf", "latin-1");
  ASSERT_EQ(file.records.size(), static_cast<qsizetype>(names.size()));
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(file.Text(static_cast<int>(i), "NAZEVPODNI").toLatin1().toStdString(), toKamenicky(names[i]));
  exportTable(*action_, "adresar", false, true);
  EXPECT_EQ(ReadFile("adresar.dbt"), memos);
  EXPECT_EQ(ReadFile("adresar.dbf"), table);
}

TEST_F(UpdaterExportTest, AFailedHandOverLeavesTarvolsFileAndSaysSoInCzech) {
  CreateTarvolAddresses();
  const std::string before = ReadFile("adresar.dbf");
  action_->folder.SetDatabaseName("./");
  // Limits below and above the old file: the copy fails to start, or fills up.
  for (size_t limit : {before.size() / 2, before.size() + 200}) {
    SCOPED_TRACE(limit);
    try {
      FileSizeLimit full_disk(limit);
      exportTable(*action_, "adresar", false, true);
      ADD_FAILURE() << "the hand-over should not fit";
    } catch (const std::exception& error) {
      EXPECT_EQ(Win1250ToUtf8(error.what()),
                "Soubor ./adresar.dbf se nepodařilo zapsat, jeho dosavadní obsah zůstal beze změny.");
    }
    EXPECT_EQ(ReadFile("adresar.dbf"), before);
    EXPECT_FALSE(std::filesystem::exists("~adresar.dbf"));
  }
  // Another updater writing into the folder meanwhile.
  FolderWriteLock other_updater(".");
  ASSERT_TRUE(other_updater.held());
  try {
    exportTable(*action_, "adresar", false, true);
    ADD_FAILURE() << "the folder is taken";
  } catch (const ETableBusy& error) {
    EXPECT_EQ(Win1250ToUtf8(error.what()), "Číselník ADRESAR nelze aktualizovat. Je obsazen.");
  }
  EXPECT_EQ(ReadFile("adresar.dbf"), before);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(UpdaterExportTest, HandOverWithoutTheFileRaises) {
  action_->folder.SetDatabaseName("./");
  EXPECT_THROW(exportTable(*action_, "cenik", false, true), EDatabaseError);
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace zarn
