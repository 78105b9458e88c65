// RecordingScriptRunner: a script runner that records what it was asked to show, for tests.
#pragma once

#include <vector>

#include "services/ScriptRunner.h"

namespace tw {

// Remembers what it was asked to show and shows nothing (tests).
class RecordingScriptRunner : public ScriptRunner {
 public:
  void runScript(const ScriptRequest& request) override { scripts.push_back(request); }
  void showPerson(const PersonRequest& request) override { people.push_back(request); }

  std::vector<ScriptRequest> scripts;
  std::vector<PersonRequest> people;
};

}  // namespace tw
