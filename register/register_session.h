// RegisterSession: what the register works with while it runs, apart from
// its windows: the server connection with the list query and the work query,
// the data folder with the two code lists and their copies in memory, the
// list's filter, sort and column layout, the settings read at start, and the
// start-up that prepares all of it. The windows show the session and follow
// it by its signals; it holds no widget.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dbf/dbf_table/dbf_table.h"
#include "dbf/dbf_table/ds_database.h"
#include "dbf/memtable/mem_table.h"
#include "platform/datetime.h"
#include "register/list_layout.h"
#include "register/record_list.h"
#include "register/start_settings.h"
#include "services/server_connection.h"
#include "services/server_query.h"

namespace zarn {

struct SavedFilter;

// The three parts of the start-up: while the main window is made, at its
// first show, and right after that.
enum class StartupPart { Create, Show, AfterShow };

// One named step of the start-up.
struct StartupStep {
  StartupPart part;
  std::string name;
  std::function<void()> run;
};

// The start-up's steps that only a window can do, given by the window that
// shows the session. A session without a window leaves them empty, and the
// steps that use them do nothing.
struct StartupScreen {
  std::function<void()> showSplash;
  std::function<void()> takeSkinColours;
  std::function<void()> setSidePanelWidths;
  std::function<void()> waitForSplash;
  std::function<void()> closeSplash;
  std::function<void()> hideRecordForm;
  std::function<void()> checkForNewVersion;  // "Kontrola nové verze"
};

class RegisterSession : public QObject {
  Q_OBJECT

 public:
  explicit RegisterSession(StartupScreen screen = {});
  // Deletes zarn.slo when forgetListLayoutOnExit was asked for.
  ~RegisterSession() override;

  // The start-up in its order; runStartup runs the steps of one part. An
  // error abandons the rest of the part and goes to the caller.
  const std::vector<StartupStep>& startupSteps() const { return startup_; }
  void runStartup(StartupPart part);

  // The server session, and the same opened again (with its set-up) when it
  // is closed or the server dropped it (EnsureConnected).
  ServerConnection& connection() { return connection_; }
  ServerConnection& ensureConnected();
  ServerQuery& listQuery() { return listQuery_; }  // the record list
  ServerQuery& workQuery() { return workQuery_; }  // single records, the aggregation
  // The `id` of the list's current row as text; nullopt while the list is
  // closed or has no rows.
  std::optional<std::string> selectedId();

  TDsDatabase& dataFolderDatabase() { return dataFolderDatabase_; }  // the code lists and the edit buffer
  const std::string& dataFolder() const { return dataFolder_; }
  TDsMemTable& partnerList() { return partnerList_; }  // copy of adresar.dbf
  TDsMemTable& priceList() { return priceList_; }      // copy of cenik.dbf

  const StartSettings& startSettings() const { return startSettings_; }
  const std::string& workstationNumber() const { return startSettings_.workstationNumber; }
  bool checkVersion() const { return startSettings_.checkVersion; }
  const std::string& centreCode() const { return centreCode_; }
  TDateTime startTime() const { return startTime_; }  // time of day at which start-up began
  // Milliseconds since the start-up began; -1 before it did.
  qint64 msSinceStart() const { return sinceStart_.isValid() ? sinceStart_.elapsed() : -1; }

  // The list's filter and sort (texts Windows-1250).
  const ListFilter& filter() const { return filter_; }
  const std::string& sortOrder() const { return sortOrder_; }

  // Reloads the record list with the current filter and sort. The window
  // keeps the grid's layout on listAboutToReload and shows the list and its
  // totals on listReloaded; a refused statement leaves the list closed and
  // the error raised (no listReloaded then).
  void reloadList();
  // A filter step on the current row's value of `column`, compared by
  // `comparison` (" = ", " >= ", " <= "); the step is saved before the list
  // loads, so a step the server refuses is there at the next start too, and
  // removeLastFilterStep removes it.
  void addFilterStep(const std::string& comparison, const TField& column);
  void clearFilter();           // "FILTR - smazat celý filtr"
  void removeLastFilterStep();  // "FILTR - smazat poslední"
  void sortBy(const TField& column);  // "Setřídit podle sloupce"
  // "aktualizovat": the code-list refresh, the copies made again, and the
  // list reloaded.
  void refreshCodeListsNow();

  // The list's column layout: the one loaded from zarn.slo and kept over
  // reloads.
  ListLayout& listLayout() { return listLayout_; }
  // Writes `shown` (or, when empty, the kept layout) to zarn.slo, so that a
  // run in which the list never loaded keeps the file as it was.
  void saveListLayout(const ListLayout& shown);
  void forgetListLayoutOnExit() { forgetListLayout_ = true; }

 signals:
  void listAboutToReload();
  void listReloaded();
  // A warning for the user, and an error for the application's error
  // display (texts Windows-1250).
  void warningRaised(const std::string& text);
  void errorRaised(const std::string& text);

 private:
  // A local code list: its table, its file in the data folder and its copy.
  struct CodeList {
    TDsDbfTable& table;
    const char* name;
    TDsMemTable& copy;
  };
  std::array<CodeList, 2> codeLists();

  std::vector<StartupStep> makeStartup();
  void closeConnection();
  void rememberStartTime();
  void readSettings();
  void connectAndLogUsage();
  void createDataFolder();
  void openDataFolder();
  void loadListLayout();
  void loadCodeLists();
  void refreshCodeListsFirstToday();
  void recordTodaysStart();
  void checkVersionFirstToday();
  void loadSavedFilter();
  void takeCentreCode();
  // Loads the record list; a saved filter that the server refuses is
  // dropped, and the list loads unfiltered with a message.
  void loadListAtStart();

  // Opens a code list of the data folder and copies it into `copy`; the
  // engine's message when it cannot be opened.
  std::optional<std::string> copyCodeList(TDsDbfTable& table, const char* name, TDsMemTable& copy);
  // The code-list refresh, then adresar.dbf and cenik.dbf copied into the
  // memory tables again; the refresh's error is raised afterwards.
  void refreshCodeListsAndCopies();
  void tellCodeListMissing(const std::string& path, const std::string& error);
  // The saved filter that a filter-file routine gave back, and its failure
  // to write (nothing for none).
  void takeFilter(const SavedFilter& saved, const std::string& failure);
  void tellFileFailure(const std::string& failure);

  StartupScreen screen_;
  ServerConnection connection_;
  ServerQuery listQuery_{connection_};
  ServerQuery workQuery_{connection_};
  TDsDatabase dataFolderDatabase_;
  TDsDbfTable partnerTable_;  // adresar.dbf
  TDsDbfTable priceTable_;    // cenik.dbf
  TDsMemTable partnerList_;
  TDsMemTable priceList_;
  std::string dataFolder_;

  StartSettings startSettings_;
  std::string centreCode_;
  TDateTime startTime_ = 0;
  QElapsedTimer sinceStart_;
  bool startedEarlierToday_ = false;       // the register had started earlier today
  bool codeListsRefreshedAtStart_ = false;  // missing code lists made start-up refresh them

  ListFilter filter_;
  std::string sortOrder_;
  ListLayout listLayout_;
  bool forgetListLayout_ = false;

  std::vector<StartupStep> startup_;
};

}  // namespace zarn
