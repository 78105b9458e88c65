// DbusMenuProbe: reads a StatusNotifierItem's properties and its exported menu
// (com.canonical.dbusmenu) as a panel would, and clicks the menu's items.
#pragma once

#include <string>
#include <vector>

#include "tests/support/StatusNotifierTestHost.h"

typedef struct _GDBusConnection GDBusConnection;

namespace tw::test {

class DbusMenuProbe {
 public:
  struct Entry {
    int id = 0;
    std::string label;
    bool enabled = true;
    bool separator = false;
    std::string toggleType;  // "radio", "checkmark" or ""
    int toggleState = -1;    // 1 on, 0 off, -1 none
  };

  DbusMenuProbe(const std::string& busAddress, StatusNotifierTestHost::Item item);
  ~DbusMenuProbe();
  DbusMenuProbe(const DbusMenuProbe&) = delete;
  DbusMenuProbe& operator=(const DbusMenuProbe&) = delete;

  bool connected() const { return connection_ != nullptr; }
  // A text property of org.kde.StatusNotifierItem ("" when it cannot be read).
  std::string itemProperty(const std::string& name) const;
  // The top level of the menu, in order.
  std::vector<Entry> entries() const;
  // The entry with that label, or an entry with id 0.
  Entry entry(const std::string& label) const;
  // Sends the "clicked" event for the entry, as a panel does when the user chooses it.
  bool click(const std::string& label) const;

 private:
  std::string menuPath() const;

  GDBusConnection* connection_ = nullptr;
  StatusNotifierTestHost::Item item_;
};

}  // namespace tw::test
