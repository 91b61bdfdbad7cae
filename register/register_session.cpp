#include "register/register_session.h"

#include <exception>
#include <filesystem>
#include <utility>

#include "platform/ini_file.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/win1250.h"
#include "register/code_list_refresh.h"
#include "register/stored_names.h"
#include "services/day_marker.h"
#include "services/link_keys.h"
#include "services/routines.h"
#include "services/saved_filter.h"
#include "services/usage_log.h"

namespace zarn {
namespace {

void runIfGiven(const std::function<void()>& step) {
  if (step) step();
}

// The centre code that the main window keeps in zarn.ini under its control
// panel ("999" until one is stored).
std::string storedCentreCode() {
  return TIniFile("zarn.ini").ReadString(stored::kMainWindowSection, stored::kCentreCodeKey, "999");
}

}  // namespace

RegisterSession::RegisterSession(StartupScreen screen) : screen_(std::move(screen)), startup_(makeStartup()) {}

RegisterSession::~RegisterSession() {
  if (!forgetListLayout_) return;
  std::error_code ignored;
  std::filesystem::remove(kListLayoutFile, ignored);
}

std::vector<StartupStep> RegisterSession::makeStartup() {
  using P = StartupPart;
  const StartupScreen& s = screen_;
  return {
      {P::Create, "make sure the server connection is closed", [this] { closeConnection(); }},
      {P::Create, "show the splash", [&s] { runIfGiven(s.showSplash); }},
      {P::Create, "remember the start time", [this] { rememberStartTime(); }},
      {P::Create, "read zarn.ini and [LogON] of ../Tarvol05.ini", [this] { readSettings(); }},
      {P::Create, "connect and write the usage row (WriteUsageHistory)", [this] { connectAndLogUsage(); }},
      {P::Create, "take the skin colours", [&s] { runIfGiven(s.takeSkinColours); }},
      {P::Create, "create the data folder", [this] { createDataFolder(); }},
      {P::Create, "point the data folder database at the data folder", [this] { openDataFolder(); }},
      {P::Create, "set the widths of the two side panels", [&s] { runIfGiven(s.setSidePanelWidths); }},
      {P::Create, "load the list column layout from zarn.slo", [this] { loadListLayout(); }},
      {P::Show, "copy adresar.dbf and cenik.dbf into the memory tables", [this] { loadCodeLists(); }},
      {P::Show, "keep the splash up for 3 seconds from the start", [&s] { runIfGiven(s.waitForSplash); }},
      {P::Show, "close the splash", [&s] { runIfGiven(s.closeSplash); }},
      {P::Show, "hide the record form", [&s] { runIfGiven(s.hideRecordForm); }},
      {P::Show, "code-list refresh at the family's first start today (FamilyAlreadyStartedToday)",
       [this] { refreshCodeListsFirstToday(); }},
      {P::Show, "record today's start (AlreadyStartedToday \"zarn\")", [this] { recordTodaysStart(); }},
      {P::Show, "version check at the first start today when checkVersion", [this] { checkVersionFirstToday(); }},
      {P::AfterShow, "load the saved filter of the list", [this] { loadSavedFilter(); }},
      {P::AfterShow, "take the stored centre code", [this] { takeCentreCode(); }},
      {P::AfterShow, "load the record list (a refused saved filter is dropped)", [this] { loadListAtStart(); }},
  };
}

void RegisterSession::runStartup(StartupPart part) {
  for (const StartupStep& step : startup_)
    if (step.part == part) step.run();
}

void RegisterSession::closeConnection() { connection_.Disconnect(); }

void RegisterSession::rememberStartTime() {
  startTime_ = Now() - static_cast<int>(Now());
  sinceStart_.start();
}

void RegisterSession::readSettings() { startSettings_ = readStartSettings(); }

// Connects and writes the usage row. An unreachable server is not an error
// here (the list then shows the server's message); a server that refuses the
// usage row is told, and the start goes on.
void RegisterSession::connectAndLogUsage() {
  ConnectionSettings& settings = connection_.Settings();
  settings.HostName = startSettings_.HostName;
  settings.User = startSettings_.User;
  settings.Password = startSettings_.Password;
  settings.Database = startSettings_.Database;
  try {
    ApplyLinkKeys(startSettings_.link, settings);
    WriteUsageHistory(connection_, startSettings_.SqlPort, startSettings_.OpenPort, startSettings_.workstationNumber,
                      storedCentreCode(), Utf8ToWin1250("Evidence licencí Zarn"));
  } catch (const std::exception& error) {
    emit errorRaised(error.what());
  }
}

void RegisterSession::takeCentreCode() { centreCode_ = storedCentreCode(); }

ServerConnection& RegisterSession::ensureConnected() {
  EnsureConnected(connection_);
  return connection_;
}

std::optional<std::string> RegisterSession::selectedId() {
  TField* id = listQuery_.Active() && listQuery_.RowCount() > 0 ? listQuery_.FindField("id") : nullptr;
  if (id == nullptr) return std::nullopt;
  return id->AsString();
}

// The program folder is the working folder (the program makes it so at its
// start), so the data folder is "data" below it. A folder that cannot be made
// is not reported here: opening the code lists then fails with the DBF error.
void RegisterSession::createDataFolder() {
  dataFolder_ = (std::filesystem::current_path() / "data").string();
  CreateFolder(dataFolder_);
}

void RegisterSession::openDataFolder() { dataFolderDatabase_.SetDatabaseName(dataFolder_); }

// A missing or unreadable zarn.slo leaves the default columns.
void RegisterSession::loadListLayout() {
  if (std::optional<ListLayout> layout_columns = loadListLayoutFile(kListLayoutFile)) listLayout_ = *layout_columns;
}

void RegisterSession::saveListLayout(const ListLayout& shown) {
  const ListLayout& layout_columns = shown.empty() ? listLayout_ : shown;
  if (!layout_columns.empty()) saveListLayoutFile(kListLayoutFile, layout_columns);
}

// The tables are closed again at once, so that the updater can replace their
// files. A table that cannot be opened leaves the copy as it was (closed at
// start) and gives the engine's message.
std::optional<std::string> RegisterSession::copyCodeList(TDsDbfTable& table, const char* name, TDsMemTable& copy) {
  try {
    table.Close();
    table.SetDatabase(&dataFolderDatabase_);
    table.SetTableName(name);
    table.SetExclusive(false);
    table.SetCodePage(ascii_ANSI);
    table.Open();
  } catch (const std::exception& error) {
    table.Close();
    return std::string(error.what());
  }
  try {
    copy.CopyFromDataSet(table, 0, cmReplace);
    copy.Open();
    table.Close();
    return std::nullopt;
  } catch (const std::exception& error) {
    table.Close();
    copy.Close();
    return std::string(error.what());
  }
}

std::array<RegisterSession::CodeList, 2> RegisterSession::codeLists() {
  return {{{partnerTable_, "adresar.dbf", partnerList_}, {priceTable_, "cenik.dbf", priceList_}}};
}

// A new workstation has no code lists before its first code-list refresh, and
// a damaged one is written anew by it: a list that cannot be opened runs the
// refresh, which copies the lists again. One that still cannot be opened is
// named in a message and the start goes on: the record list works, only its
// picker stays empty.
void RegisterSession::loadCodeLists() {
  bool complete = true;
  for (const CodeList& list : codeLists()) complete = !copyCodeList(list.table, list.name, list.copy) && complete;
  if (complete) return;
  runIfGiven(screen_.closeSplash);
  codeListsRefreshedAtStart_ = true;
  try {
    refreshCodeListsAndCopies();
  } catch (const std::exception& error) {
    emit errorRaised(error.what());
  }
}

// The updater has replaced the files before the statements run, so the
// copies are made again also when a statement fails. A list whose new file
// cannot be opened keeps the copy it had.
void RegisterSession::refreshCodeListsAndCopies() {
  std::exception_ptr failure;
  try {
    refreshCodeLists(workQuery_);
  } catch (...) {
    failure = std::current_exception();
  }
  for (const CodeList& list : codeLists()) {
    const std::optional<std::string> error = copyCodeList(list.table, list.name, list.copy);
    if (error && !list.copy.Active())
      tellCodeListMissing((std::filesystem::path(dataFolder_) / list.name).string(), *error);
  }
  if (failure) std::rethrow_exception(failure);
}

void RegisterSession::tellCodeListMissing(const std::string& path, const std::string& error) {
  emit warningRaised(Utf8ToWin1250("Číselník ") + ToWin1250(QString::fromStdString(path)) +
                     Utf8ToWin1250(" nelze otevřít ani po aktualizaci číselníků:\n") + error +
                     Utf8ToWin1250("\n\nSeznam záznamů funguje, jen výběr z tohoto číselníku zůstane "
                                   "prázdný. Zkontrolujte spojení se serverem a spusťte aktualizaci "
                                   "tlačítkem „aktualizovat“ a program znovu; když se soubor ani potom "
                                   "neotevře, obraťte se na správce programu."));
}

// The updater runs while the window waits; then the list shows the sums.
void RegisterSession::refreshCodeListsNow() {
  refreshCodeListsAndCopies();
  reloadList();
}

// The family's marker is always asked, since asking records today; a refresh
// that start-up already ran for missing code lists is not run twice.
void RegisterSession::refreshCodeListsFirstToday() {
  std::string failure;
  const bool started_today = FamilyAlreadyStartedToday(&failure);
  tellFileFailure(failure);
  if (!started_today && !codeListsRefreshedAtStart_) refreshCodeListsNow();
}

void RegisterSession::recordTodaysStart() {
  std::string failure;
  startedEarlierToday_ = AlreadyStartedToday("zarn", &failure);
  tellFileFailure(failure);
}

void RegisterSession::checkVersionFirstToday() {
  if (!startedEarlierToday_ && startSettings_.checkVersion) runIfGiven(screen_.checkForNewVersion);
}

// A pair of filter files that has parted (a write cut off between the two
// files) is dropped by CurrentFilter; the user is told, as the list then
// shows no filter.
void RegisterSession::loadSavedFilter() {
  bool dropped = false;
  std::string failure;
  const SavedFilter saved = CurrentFilter(stored::kSavedFilterName, &dropped, &failure);
  filter_ = {saved.condition, saved.description};
  if (dropped)
    emit warningRaised(
        Utf8ToWin1250("Uložený filtr seznamu byl zrušen, protože soubory zarhla.Fi_ a zarhla.Te_ spolu "
                      "nesouhlasí (jejich zápis byl přerušen); seznam je zobrazen bez filtru."));
  tellFileFailure(failure);
}

void RegisterSession::tellFileFailure(const std::string& failure) {
  if (!failure.empty()) emit errorRaised(failure);
}

// The layout the grid shows is kept over the reload (listAboutToReload),
// which gives the grid new columns.
void RegisterSession::reloadList() {
  WaitCursor wait;
  emit listAboutToReload();
  listQuery_.Close();
  listQuery_.SQL() = listStatement(filter_.sql, sortOrder_);
  ensureConnected();
  listQuery_.Open();
  emit listReloaded();
}

// A saved filter that the server refuses (a file from an older version, one
// edited by hand, a column since removed) would leave the list empty at every
// start. It is dropped only when the server refused the statement itself and
// the list loads without it: with the link down, the server not ready, a
// login refused, or a list that fails without the filter too, the filter is
// kept for the next start and the error shown.
void RegisterSession::loadListAtStart() {
  try {
    reloadList();
  } catch (const EServerError& error) {
    if (filter_.sql.empty() || ClassifyServerError(error.Code()) != ServerFailure::kStatement) throw;
    const std::string saved_sql = std::exchange(filter_.sql, std::string());
    try {
      reloadList();
    } catch (const EServerError&) {
      filter_.sql = saved_sql;
      throw;
    }
    std::string failure;
    const SavedFilter cleared = ClearFilter(stored::kSavedFilterName, &failure);
    filter_ = {cleared.condition, cleared.description};
    emit warningRaised(Utf8ToWin1250("Uložený filtr seznamu server odmítl, a proto byl zrušen; seznam je "
                                     "zobrazen bez filtru.\n\n") +
                       error.what());
    tellFileFailure(failure);
  }
}

void RegisterSession::addFilterStep(const std::string& comparison, const TField& column) {
  filter_ = zarn::addFilterStep(filter_, comparison, column, column.DisplayLabel());
  std::string failure;
  AddFilterStep(stored::kSavedFilterName, filter_.sql, filter_.description, &failure);
  tellFileFailure(failure);
  reloadList();
}

void RegisterSession::takeFilter(const SavedFilter& saved, const std::string& failure) {
  filter_ = {saved.condition, saved.description};
  tellFileFailure(failure);
}

void RegisterSession::clearFilter() {
  std::string failure;
  const SavedFilter saved = ClearFilter(stored::kSavedFilterName, &failure);
  takeFilter(saved, failure);
  reloadList();
}

void RegisterSession::removeLastFilterStep() {
  std::string failure;
  const SavedFilter saved = RemoveLastFilterStep(stored::kSavedFilterName, &failure);
  takeFilter(saved, failure);
  if (filter_.sql.empty())
    clearFilter();
  else
    reloadList();
}

void RegisterSession::sortBy(const TField& column) {
  sortOrder_ = sortClause(column.FieldName());
  reloadList();
}

}  // namespace zarn
