/*
 * Runs user-configured command lines through a recording launcher and checks which argument
 * vectors, default applications, log lines and messages come out. A calendar request or a person
 * goes into the runner, which fills the command's placeholders and either hands the arguments to
 * the launcher or refuses and says why. Fresh launchers and log captures keep the counts of one
 * case out of the next. The last test starts a real process instead, to show that arguments reach
 * a program without a shell in between.
 */
#include "services/CommandScriptRunner.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "backends/glib/GioLauncher.h"
#include "base/FileSystem.h"
#include "base/LogCapture.h"
#include "headless/RecordingLauncher.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

using Words = std::vector<std::string>;

struct Runner {
  // Both lambdas copy their string, so the runner can ask for a command after this constructor's
  // parameters are gone. The contacts command is empty unless a test gives one.
  explicit Runner(std::string calendar, std::string contacts = "")
      : runner([calendar] { return calendar; }, [contacts] { return contacts; }, launcher) {}
  // Must stay declared before the runner: members are constructed in declaration order, and the
  // runner's constructor takes the launcher.
  RecordingLauncher launcher;
  CommandScriptRunner runner;
};

// Leaves the date unset; a test that needs an occurrence fills it in afterwards.
ScriptRequest request(std::string uid) {
  ScriptRequest r;
  r.scriptText = "tell application \"iCal\"";
  r.calendarKey = "Work-Key";
  r.kind = "event";
  r.uid = std::move(uid);
  r.file = "/home/u/.calendars/work/e.ics";
  return r;
}

TEST(CommandScriptRunner, PartsBecomeWholeArgumentsWhateverTheyHold) {
  Runner r("khal-show --calendar {calendar} --kind={kind} {uid} \"at {date}\" {file}");
  ScriptRequest recurring = request("abc");
  recurring.date = "2026-12-18T09:30:00+01:00";
  r.runner.runScript(recurring);
  ASSERT_EQ(r.launcher.ran.size(), 1u);
  EXPECT_EQ(r.launcher.ran[0],
            (Words{"khal-show", "--calendar", "Work-Key", "--kind=event", "abc",
                   "at 2026-12-18T09:30:00+01:00", "/home/u/.calendars/work/e.ics"}));

  // Each value holds characters a shell would act on or split at, yet must arrive as one untouched
  // argument after "show".
  for (const char* hostile : {"; rm -rf ~", "$(x)", "a\nb", "`id` && echo 'q' \"r\" \\"}) {
    SCOPED_TRACE(hostile);
    Runner h("show {uid}");
    h.runner.runScript(request(hostile));
    ASSERT_EQ(h.launcher.ran.size(), 1u);
    EXPECT_EQ(h.launcher.ran[0], (Words{"show", hostile}));
  }
}

TEST(CommandScriptRunner, AUidThatWouldBeAnOptionRunsNothing) {
  for (const char* command : {"show {uid}", "show '{uid}'"}) {
    SCOPED_TRACE(command);
    // A new capture for each command, so that the single expected line belongs to this run alone.
    LogCapture log;
    Runner r(command);
    r.runner.runScript(request("--help"));
    EXPECT_TRUE(r.launcher.ran.empty());
    EXPECT_TRUE(r.launcher.defaultApplications.empty());
    ASSERT_EQ(log.lines().size(), 1u);
    // A result of 0 from rfind with start 0 means the line begins with this text; the wording of
    // the reason after it stays free.
    EXPECT_EQ(log.lines()[0].rfind("calendarApplicationCommand is not run: ", 0), 0u);
  }
  // Inside a longer argument it is only text.
  Runner r("show --uid={uid}");
  r.runner.runScript(request("--help"));
  ASSERT_EQ(r.launcher.ran.size(), 1u);
  EXPECT_EQ(r.launcher.ran[0], (Words{"show", "--uid=--help"}));
}

TEST(CommandScriptRunner, AnUnbalancedQuoteRunsNothingAndSaysSoOnce) {
  LogCapture log;
  Runner r("show 'unbalanced {uid}");
  r.runner.runScript(request("abc"));
  EXPECT_TRUE(r.launcher.ran.empty());
  EXPECT_TRUE(r.launcher.defaultApplications.empty());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].rfind("calendarApplicationCommand is not run: ", 0), 0u);
}

TEST(CommandScriptRunner, WithoutACommandTheDefaultApplicationStartsWithoutAFile) {
  // A command of blanks only counts as no command, just like an empty one.
  for (const char* none : {"", "   "}) {
    LogCapture log;
    Runner r(none);
    r.runner.runScript(request("abc"));
    r.runner.showPerson({"ada-uid", "/home/u/.contacts/ada.vcf", "Ada Lovelace"});
    EXPECT_TRUE(r.launcher.ran.empty());
    // Without a command the launcher is asked by media type, calendar first and then contact card,
    // in the order of the two calls above. The file path given to showPerson does not appear.
    EXPECT_EQ(r.launcher.defaultApplications, (Words{"text/calendar", "text/vcard"}));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("\"calendarApplicationCommand\""), std::string::npos);
    EXPECT_NE(log.lines()[1].find("\"contactsApplicationCommand\""), std::string::npos);
  }
}

// Whatever keeps a double click from opening anything is told, once a time, with the reason.
TEST(CommandScriptRunner, ADoubleClickThatOpensNothingIsTold) {
  struct Case {
    const char* command;
    bool launches;
    const char* said;  // part of the message; none: nothing told
  } cases[] = {
      {"", true, nullptr},
      {"", false, "no program is set to open calendar files"},
      {"show {uid}", true, nullptr},
      {"show {uid}", false, "The program \"show\" of the command \"show {uid}\" cannot be started"},
      {"show 'open", true, "is not run"},
      {"show {uid}", true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Runner r(c.command);
    // Set before the run, since this decides whether the launcher reports a successful start and
    // so whether a message is due.
    r.launcher.succeeds = c.launches;
    std::vector<std::string> told;
    r.runner.setCannotOpen([&](const std::string& message) { told.push_back(message); });
    LogCapture log;
    r.runner.runScript(request("abc"));
    if (!c.said) {
      // The streamed part is evaluated only when the check fails, so front() is not reached on an
      // empty vector.
      EXPECT_TRUE(told.empty()) << told.front();
      continue;
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(c.said), std::string::npos) << told[0];
  }
  // The same rule for a person: no contacts command, and a default application that does not
  // start.
  Runner person("");
  person.launcher.succeeds = false;
  std::vector<std::string> told;
  person.runner.setCannotOpen([&](const std::string& message) { told.push_back(message); });
  LogCapture log;
  person.runner.showPerson({"uid", "", "Ann"});
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("contact cards"), std::string::npos) << told[0];
}

TEST(CommandScriptRunner, ThePersonCommandGetsUidFileAndName) {
  // The quotes around {name} belong to the template and are gone after splitting; the quotes
  // inside the name's value stay and do not split it.
  Runner r("", "khard show --uid {uid} {file} \"{name}\"");
  r.runner.showPerson({"ada-uid", "/home/u/.contacts/ada.vcf", "Ada \"Countess\" Lovelace"});
  ASSERT_EQ(r.launcher.ran.size(), 1u);
  EXPECT_EQ(r.launcher.ran[0], (Words{"khard", "show", "--uid", "ada-uid",
                                      "/home/u/.contacts/ada.vcf", "Ada \"Countess\" Lovelace"}));
  EXPECT_TRUE(r.launcher.defaultApplications.empty());
}

TEST(GioLauncher, RunsTheProgramDirectlyWithoutAShell) {
  test::TempDir dir;
  // Were a shell involved, the name would run a second command and make no such file.
  std::string name = dir.file("a; touch b $(x) `y`");
  GioLauncher launcher;
  ASSERT_TRUE(launcher.run({"touch", name}));
  // The launched program runs on its own, so the file may appear after run() has returned. Up to
  // 200 rounds of 10 ms allow it about two seconds.
  for (int i = 0; i < 200 && !FileSystem::exists(name); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(FileSystem::exists(name));
  EXPECT_FALSE(FileSystem::exists(dir.file("b")));

  LogCapture log;
  // A program that cannot be started gives false and one log line. The count is checked before the
  // empty argument vector is tried, so that call's logging is left open.
  EXPECT_FALSE(launcher.run({"/nonexistent/tidewell-no-such-program"}));
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_FALSE(launcher.run({}));
}

}  // namespace
}  // namespace tw
