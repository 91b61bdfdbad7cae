#include "updater/message_dialog.h"

namespace zarn {

void MessageDialog::ShowMessage(QWidget* parent, const std::string& text, MessageIcon icon) const {
  AppMessageBox box;
  box.Text = text;
  box.Icon = icon;
  box.Caption = caption_;
  box.Execute(parent);
}

}  // namespace zarn
