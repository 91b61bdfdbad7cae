#include "register/error_log.h"

#include "platform/ini_file.h"
#include "platform/widgets/message_box.h"
#include "platform/win1250.h"
#include "services/connection.h"
#include "services/script_runner.h"

namespace zarn {

std::vector<std::string> errorLogBlock(TDateTime moment, int statement_index, const std::string& message,
                                       const std::vector<std::string>& script) {
  std::vector<std::string> block = {
      std::string(37, '-'),
      "Zarn " + DateToStr(moment) + " " + TimeToStr(moment),
      "radek " + std::to_string(statement_index),
      "chyba " + message,
      "--",
  };
  block.insert(block.end(), script.begin(), script.end());
  return block;
}

namespace {

// Appends the lines to the log in one locked step, so that two programs
// failing at once keep both blocks; false when it cannot be read or written.
// A log that exists but cannot be read is not overwritten, so no earlier
// failure is lost.
bool appendToLog(const std::vector<std::string>& block) {
  return UpdateTextLines(kErrorLogFile, [&block](std::vector<std::string>* lines, bool) {
    lines->insert(lines->end(), block.begin(), block.end());
    return FileUpdate::kWrite;
  });
}

}  // namespace

void onScriptError(TScriptRunner& runner, int statement_index, const EServerError& error, TServerConnection& connection,
                   QWidget* parent, const std::function<void()>& end_program) {
  if (!appendToLog(errorLogBlock(Now(), statement_index, error.what(), runner.Lines()))) {
    ShowApplicationError(parent, Utf8ToWin1250("Soubor zarn.err nelze zapsat."));
    return;
  }
  connection.Disconnect();
  ShowNotice(parent, Utf8ToWin1250("Nastala chyba SQL. Program bude ukončen."), MessageIcon::Warning);
  if (end_program) end_program();
}

}  // namespace zarn
