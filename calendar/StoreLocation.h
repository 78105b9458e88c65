// StoreLocation: which calendar store and address book are read, and in which layout.
#pragma once

#include <string>

namespace tw {

class DefaultsStore;

struct StoreLocation {
  enum class Layout { Folder, Nodes, Vdir };
  Layout layout = Layout::Vdir;
  std::string storePath;        // "" means no store
  std::string addressBookPath;  // the vCard folder
  bool isDemo = false;          // the demo store of examples/ stands in for a missing store

  static const char* layoutName(Layout layout);
};

}  // namespace tw
