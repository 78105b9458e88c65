/*
 * Runs an alert as a blocking GTK message dialog, with each button's index as its response id, so
 * that a click comes back as the answer directly.
 */
#include "backends/gtk/GtkAlertPanel.h"

#include <gtk/gtk.h>

namespace tw {

int GtkAlertPanel::runAlert(const Alert& alert) {
  GtkMessageType type = alert.style == Alert::Style::Critical  ? GTK_MESSAGE_ERROR
                        : alert.style == Alert::Style::Warning ? GTK_MESSAGE_WARNING
                                                               : GTK_MESSAGE_INFO;
  GtkWidget* dialog =
      gtk_message_dialog_new(parent_ ? GTK_WINDOW(parent_) : nullptr,
                             GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             type, GTK_BUTTONS_NONE, "%s", alert.title.c_str());
  // The "%s" keeps a percent sign in the message from being read as a format.
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", alert.message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), alert.title.c_str());
  // The default button stands last, at the right, as GNOME places it.
  for (int i = static_cast<int>(alert.buttons.size()) - 1; i >= 0; --i)
    gtk_dialog_add_button(GTK_DIALOG(dialog), alert.buttons[i].c_str(), i);
  if (!alert.buttons.empty()) gtk_dialog_set_default_response(GTK_DIALOG(dialog), 0);
  int answer = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  // Escape or closing the dialog gives a negative response, taken as the last button: 2 of three
  // buttons, 0 with one or none.
  if (answer < 0)
    answer = alert.buttons.size() > 1 ? static_cast<int>(alert.buttons.size()) - 1 : 0;
  return answer;
}

}  // namespace tw
