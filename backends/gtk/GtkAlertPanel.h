// GtkAlertPanel: alerts as GTK message dialogs, modal to a window when one is given.
#pragma once

#include "ui/AlertPanel.h"

namespace tw {

// Alerts as GTK message dialogs, modal to a window when one is given.
class GtkAlertPanel : public AlertPanel {
 public:
  explicit GtkAlertPanel(void* parentGtkWindow = nullptr) : parent_(parentGtkWindow) {}
  int runAlert(const Alert& alert) override;

 private:
  void* parent_;
};

}  // namespace tw
