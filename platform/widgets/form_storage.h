// FormStorage: keeps chosen control properties of a window in an INI file.
// The section and every key are given by the program (its stored names, such
// as "[TFmozno]" and "EditIP_Text"); the value is the property as text (check
// boxes "True" or "False"). Installed on a window, it puts the stored values
// back into the controls when the window is shown, before the window's own
// show handling runs, and writes them when the window is hidden (closed).
#pragma once

#include <QObject>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace zarn {

// Which property of a control is stored: the text of a line edit, combo box
// or plain text box; the check of a check box or other checkable button; the
// caption of a label, button or group box.
enum class StoredProperty { Text, Checked, Caption };

// One stored value: the control, its property and the key it is stored under.
struct StoredControl {
  QObject* control;
  StoredProperty property;
  std::string key;
};

// The keys of a window's position and size.
struct PlacementKeys {
  std::string left;
  std::string top;
  std::string width;
  std::string height;
};

class FormStorage : public QObject {
  Q_OBJECT

 public:
  // `form` owns the storage; `section` is the stored section name;
  // `ini_file_name` is opened relative to the working folder.
  FormStorage(QWidget* form, std::string section, std::string ini_file_name = "zarn.ini");

  const std::string& IniFileName() const { return ini_file_name_; }
  const std::string& IniSection() const { return section_; }

  // The stored values, written in this order.
  std::vector<StoredControl> StoredControls;
  // When set, also keep the window's position (keys `left` and `top`) and,
  // for a window that can be resized, its size (`width`, `height`).
  std::optional<PlacementKeys> StoredPlacement;

  // Reads every stored property into its control; a key that is absent leaves
  // the control as it is. Texts are Windows-1250 in the file.
  void RestoreFormPlacement();
  // Writes every stored property. Returns false when the file cannot be written.
  bool SaveFormPlacement();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* form_;
  std::string ini_file_name_;
  std::string section_;
};

}  // namespace zarn
