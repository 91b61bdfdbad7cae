#include "services/update_check.h"

#include <filesystem>

#include "platform/ini_file.h"
#include "platform/process.h"
#include "services/installer_download.h"
#include "services/logon_names.h"

namespace zarn {
namespace {

template <typename Callback, typename... Args>
void Call(const Callback& callback, Args&&... args) {
  if (callback) callback(std::forward<Args>(args)...);
}

// Closes the busy window on every way out of the check, errors included.
class BusyWindowGuard {
 public:
  explicit BusyWindowGuard(const UpdateCheckUi& ui) : ui_(ui) {
    Call(ui_.show_busy, std::string(kUpdateBusyText));
    Call(ui_.keep_alive);
  }
  ~BusyWindowGuard() { Call(ui_.close_busy); }

 private:
  const UpdateCheckUi& ui_;
};

// A file downloaded here carries no permission to run it.
void MakeExecutable(const std::string& path) {
  std::error_code ignored;
  std::filesystem::permissions(path, std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec,
                               std::filesystem::perm_options::add, ignored);
}

// Starts the downloaded installer and ends the application. An installer
// that does not start is reported and the application goes on: ending it
// would announce an update that never comes.
bool StartInstallerAndEnd(const UpdateCheckUi& ui, const std::string& drive) {
  Call(ui.show_information, std::string(kUpdatingText));
  Call(ui.keep_alive);
  MakeExecutable(kInstallerName);
  if (!RunProgram(InstallerCommandLine(kInstallerName, drive), false, false)) {
    Call(ui.show_stop, std::string(kInstallerNotStartedText));
    return false;
  }
  Call(ui.end_application);
  return true;
}

}  // namespace

UpdateSettings ReadUpdateSettings(const std::string& ini_path) {
  const TIniFile ini(ini_path);
  UpdateSettings s;
  using namespace stored;
  s.host = ini.ReadString(kLogOnSection, kLogOnFtpHostKey, s.host);
  s.user = ini.ReadString(kLogOnSection, kLogOnFtpUserKey, s.user);
  s.password = ini.ReadString(kLogOnSection, kLogOnFtpPasswordKey, s.password);
  s.port = ini.ReadString(kLogOnSection, kLogOnFtpPortKey, s.port);
  s.passive = ini.ReadString(kLogOnSection, kLogOnFtpPassiveKey, "True") != "False";
  s.drive = ini.ReadString(kRemovableSection, kRemovableDriveKey, s.drive);
  return s;
}

std::string InstallerCommandLine(const std::string& installer, const std::string& drive) {
  if (drive.empty()) return installer;
  return installer + " /DIR=\"" + drive + "\\program files\\tromix\\tarvol05\\zarn05\"";
}

UpdateCheckOutcome CheckForNewVersion(const UpdateCheckUi& ui, const std::string& ini_path,
                                      const std::string& program_path) {
  const UpdateSettings settings = ReadUpdateSettings(ini_path);
  InstallerDownload result;
  try {
    BusyWindowGuard busy(ui);
    result = DownloadNewerInstaller(settings.host, settings.port, settings.user, settings.passive, kInstallerName,
                                    kVersionFileName, kUpdateFolder, settings.password, {program_path, ui.keep_alive});
  } catch (const EUpdateCheckError& e) {
    Call(ui.show_stop, std::string(e.what()));
    return UpdateCheckOutcome::kVersionFileInvalid;
  }
  if (result == InstallerDownload::kDownloaded)
    return StartInstallerAndEnd(ui, settings.drive) ? UpdateCheckOutcome::kUpdating
                                                    : UpdateCheckOutcome::kInstallerNotStarted;
  if (result == InstallerDownload::kFailed) {
    Call(ui.show_stop, std::string(kConnectionFailedText));
    return UpdateCheckOutcome::kConnectionFailed;
  }
  Call(ui.show_information, std::string(kNoNewVersionText));
  return UpdateCheckOutcome::kNoNewVersion;
}

}  // namespace zarn
