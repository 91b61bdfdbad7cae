/*
 * Keeps chosen control properties, and optionally a window's place, in one INI file section. A
 * FormStorage filters its window's own show and hide events. On show it reads each listed key back
 * into its control through WriteProperty; on hide it reads each control through ReadProperty and
 * writes the texts. Texts are converted between QString and Windows-1250 on the way. Controls are
 * matched by their Qt class at run time, so a listed control whose class lacks the property is
 * skipped.
 */
#include "platform/widgets/form_storage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWidget>
#include <optional>

#include "platform/ini_file.h"
#include "platform/widgets/message_box.h"
#include "platform/win1250.h"

namespace zarn {
namespace {

bool SameNoCase(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The property's value as stored text, or nullopt when the control does not
// have that property.
std::optional<QString> ReadProperty(QObject* control, StoredProperty property) {
  if (property == StoredProperty::Text) {
    // Classes are tried in order; a check box asked for Text matches none and yields nullopt, so
    // its key is never written.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText();
    if (auto* box = qobject_cast<QPlainTextEdit*>(control)) return box->toPlainText();
  } else if (property == StoredProperty::Checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(control))
      return button->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
  } else if (property == StoredProperty::Caption) {
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title();
  }
  return std::nullopt;
}

// Puts stored text back into the control. A "Checked" text other than
// "True" or "False" (in any case) leaves the check box as it is.
void WriteProperty(QObject* control, StoredProperty property, const QString& value) {
  if (property == StoredProperty::Text) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(value);
    else if (auto* combo = qobject_cast<QComboBox*>(control)) combo->setCurrentText(value);
    else if (auto* box = qobject_cast<QPlainTextEdit*>(control)) box->setPlainText(value);
  } else if (property == StoredProperty::Checked) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (button == nullptr) return;
    if (SameNoCase(value, "True")) button->setChecked(true);
    else if (SameNoCase(value, "False")) button->setChecked(false);
  } else if (property == StoredProperty::Caption) {
    if (auto* label = qobject_cast<QLabel*>(control)) label->setText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(value);
    else if (auto* group = qobject_cast<QGroupBox*>(control)) group->setTitle(value);
  }
}

bool Resizable(const QWidget* window) { return window->minimumSize() != window->maximumSize(); }

void RestorePlacement(QWidget* window, const TIniFile& ini, const std::string& section, const PlacementKeys& keys) {
  // -32768 marks an absent key; a position is restored only when both the left and top keys are
  // stored.
  const int missing = -32768;
  const int left = ini.ReadInteger(section, keys.left, missing);
  const int top = ini.ReadInteger(section, keys.top, missing);
  if (left == missing || top == missing) return;
  QSize size = window->size();
  // A fixed-size window keeps its own size; a resizable one takes the stored size, each half
  // defaulting to the current one.
  if (Resizable(window))
    size =
        QSize(ini.ReadInteger(section, keys.width, size.width()), ini.ReadInteger(section, keys.height, size.height()));
  const QRect wanted(QPoint(left, top), size);
  // A place that no screen shows any more (a monitor was removed) is not kept.
  if (QApplication::screenAt(wanted.center()) == nullptr) return;
  window->resize(size);
  window->move(wanted.topLeft());
}

bool SavePlacement(const QWidget* window, TIniFile& ini, const std::string& section, const PlacementKeys& keys) {
  // && stops at the first failed write, so a failed left key leaves the top key and the size
  // unwritten.
  bool ok = ini.WriteInteger(section, keys.left, window->x()) && ini.WriteInteger(section, keys.top, window->y());
  if (ok && Resizable(window))
    ok = ini.WriteInteger(section, keys.width, window->width()) &&
         ini.WriteInteger(section, keys.height, window->height());
  return ok;
}

}  // namespace

FormStorage::FormStorage(QWidget* form, std::string section, std::string ini_file_name)
    : QObject(form), form_(form), ini_file_name_(std::move(ini_file_name)), section_(std::move(section)) {
  form->installEventFilter(this);
}

void FormStorage::RestoreFormPlacement() {
  const TIniFile ini(ini_file_name_);
  for (const StoredControl& stored : StoredControls) {
    // A null control or an absent key leaves the control untouched, so the designed values survive
    // the first run.
    if (stored.control == nullptr || !ini.ValueExists(section_, stored.key)) continue;
    WriteProperty(stored.control, stored.property, FromWin1250(ini.ReadString(section_, stored.key, "")));
  }
  if (StoredPlacement) RestorePlacement(form_, ini, section_, *StoredPlacement);
}

bool FormStorage::SaveFormPlacement() {
  TIniFile ini(ini_file_name_);
  bool ok = true;
  for (const StoredControl& stored : StoredControls) {
    if (stored.control == nullptr) continue;
    const auto value = ReadProperty(stored.control, stored.property);
    if (!value) continue;
    // Putting `&& ok` after the write keeps writing the remaining keys after one fails, while
    // still remembering the failure.
    ok = ini.WriteString(section_, stored.key, ToWin1250(*value)) && ok;
  }
  if (StoredPlacement) ok = SavePlacement(form_, ini, section_, *StoredPlacement) && ok;
  return ok;
}

bool FormStorage::eventFilter(QObject* watched, QEvent* event) {
  // Spontaneous events come from the window system rather than from show() or hide() calls, and
  // they are ignored.
  if (watched == form_ && !event->spontaneous()) {
    if (event->type() == QEvent::Show) RestoreFormPlacement();
    else if (event->type() == QEvent::Hide && !SaveFormPlacement())
      ShowApplicationError(form_, CannotWriteFileMessage(ini_file_name_));
  }
  // The event is never consumed; the form still handles it.
  return QObject::eventFilter(watched, event);
}

}  // namespace zarn
