// The data model's background re-read: the views keep what they have until the new reading is
// swapped in, requests meanwhile are gathered, and every result equals a full read's.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "base/DefaultsStore.h"
#include "base/TimeZone.h"
#include "headless/ManualRunLoop.h"
#include "model/CalloutQueue.h"
#include "model/DataModel.h"
#include "model/Notifications.h"
#include "tests/support/DataModelTestStore.h"

namespace tw {
namespace {

using test::PostCounter;
using test::RecordingView;
using Summaries = std::vector<std::string>;

class DataModelBackgroundTest : public test::DataModelFixture {
 protected:
  std::unique_ptr<DataModel> backgroundModel() {
    auto model = std::make_unique<DataModel>(store_.location(), &defaults_, false);
    model->setReadsInBackground(true);
    return model;
  }
  // Runs the main loop's hand-offs, without moving the clock, until the read has been swapped in.
  void settle(DataModel& model) {
    for (int i = 0; i < 20000 && model.readInProgress(); ++i) {
      time_.loop().runDue();
      if (model.readInProgress()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_FALSE(model.readInProgress());
  }
  // What a model reading on the calling thread delivers to a view with the same window.
  Summaries fullRead(double offset, double span) {
    DataModel model(store_.location(), &defaults_, false);
    RecordingView view(offset, span);
    model.addView(&view);
    model.notifyRangeChanged();
    model.removeView(&view);
    return view.deliveries.empty() ? Summaries{} : view.deliveries.back().summaries;
  }
};

TEST_F(DataModelBackgroundTest, ViewsKeepTheirEventsUntilTheNewReadingIsSwappedInAndAnnounced) {
  store_.event("a.ics", "a", now_ + 60, now_ + 120);
  auto model = backgroundModel();
  RecordingView view(-3600, 86400);
  model->addView(&view);
  PostCounter changed(notifications::kDataChanged, [] { return 0.0; });

  model->notifyRangeChanged();
  EXPECT_TRUE(view.deliveries.empty());  // nothing is read on the main thread
  settle(*model);
  ASSERT_EQ(view.deliveries.size(), 1u);
  EXPECT_EQ(view.deliveries[0].summaries, Summaries{"a"});
  EXPECT_FALSE(view.deliveries[0].trickle);
  EXPECT_EQ(changed.times.size(), 1u);  // the calendars are new
  ASSERT_TRUE(model->searchedUntilDate());
  EXPECT_EQ(model->searchedUntilDate()->instant(), now_ + 86400 - 3600 + 300);

  store_.event("b.ics", "b", now_ + 600, now_ + 660);
  model->updateCalendars();
  EXPECT_EQ(view.deliveries.size(), 1u);
  EXPECT_EQ(model->calendarsByOrder().size(), 1u);  // the old reading still answers
  settle(*model);
  ASSERT_EQ(view.deliveries.size(), 2u);
  EXPECT_EQ(view.deliveries[1].summaries, (Summaries{"a", "b"}));
  EXPECT_EQ(changed.times.size(), 2u);

  // A new window re-reads as well, and hands out new calendars too.
  model->notifyRangeChanged();
  settle(*model);
  EXPECT_EQ(view.deliveries.size(), 3u);
  EXPECT_EQ(changed.times.size(), 3u);

  // The periodic extension still trickles from the swapped-in reading.
  store_.event("c.ics", "c", now_ + 86400, now_ + 86460);  // not read until the next change
  time_.advance(295);
  ASSERT_EQ(view.deliveries.size(), 4u);
  EXPECT_TRUE(view.deliveries[3].trickle);
  model->removeView(&view);
}

TEST_F(DataModelBackgroundTest, RequestsDuringAReadAreGatheredIntoOneMoreRead) {
  store_.event("a.ics", "a", now_ + 60, now_ + 120);
  auto model = backgroundModel();
  RecordingView view(0, 3600);
  model->addView(&view);
  PostCounter changed(notifications::kDataChanged, [] { return 0.0; });
  model->notifyRangeChanged();
  settle(*model);

  model->updateCalendars();
  store_.event("b.ics", "b", now_ + 90, now_ + 100);
  for (int i = 0; i < 5; ++i) model->updateCalendars();
  model->notifyRangeChanged();
  // The first read may or may not have seen b.ics; the one gathered after it has.
  for (int i = 0; i < 20000 && view.deliveries.size() < 3; ++i) {
    time_.loop().runDue();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  settle(*model);
  ASSERT_EQ(view.deliveries.size(), 3u);
  EXPECT_EQ(view.deliveries.back().summaries, (Summaries{"a", "b"}));
  EXPECT_EQ(changed.times.size(), 3u);  // the first reading, the read under way, the gathered one
  model->removeView(&view);
}

TEST_F(DataModelBackgroundTest, AModelDestroyedDuringAReadDropsItsResult) {
  for (int i = 0; i < 50; ++i)
    store_.event(std::to_string(i) + ".ics", "e" + std::to_string(i), now_ + i, now_ + i + 1);
  RecordingView view(0, 3600);
  {
    auto model = backgroundModel();
    model->addView(&view);
    model->notifyRangeChanged();
    model->removeView(&view);
  }
  time_.loop().runDue();  // the hand-off of the destroyed model runs nothing
  EXPECT_TRUE(view.deliveries.empty());
}

// Random sequences of store edits, each followed by a re-read in the background, compared with a
// full read: new files, rewrites within the same second, files replaced by a rename, removals,
// new calendars, and series with overrides in other files.
TEST_F(DataModelBackgroundTest, EveryReReadAfterRandomEditsEqualsAFullRead) {
  namespace fs = std::filesystem;
  const double offset = -3600, span = 7 * 86400;
  auto model = backgroundModel();
  RecordingView view(offset, span);
  model->addView(&view);
  model->notifyRangeChanged();
  settle(*model);

  std::mt19937 random(20);
  std::vector<std::string> files;  // "calendar/name.ics"
  for (int step = 0; step < 60; ++step) {
    SCOPED_TRACE(step);
    const int action = files.empty() ? 0 : static_cast<int>(random() % 5);
    const double start = now_ + static_cast<double>(random() % (8 * 86400)) - 7200;
    const std::string summary = "s" + std::to_string(step);
    if (action == 0) {  // a new file, sometimes in a new calendar
      std::string calendar = "cal" + std::to_string(random() % 3);
      std::string name = "f" + std::to_string(step) + ".ics";
      store_.event(name, summary, start, start + 1800, calendar);
      files.push_back(calendar + "/" + name);
    } else if (action == 4) {  // a daily series, and an override of it in another file
      std::string calendar = "cal" + std::to_string(random() % 3);
      std::string uid = "series" + std::to_string(step);
      std::string name = "f" + std::to_string(step);
      store_.write(name + ".ics",
                   "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + summary +
                       "\r\nDTSTART:" + test::utcStamp(start) +
                       "\r\nDURATION:PT1H\r\nRRULE:FREQ=DAILY\r\n" + "END:VEVENT\r\n",
                   calendar);
      store_.write(name + "-moved.ics",
                   "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + summary +
                       " moved\r\nRECURRENCE-ID:" + test::utcStamp(start + 86400) + "\r\nDTSTART:" +
                       test::utcStamp(start + 90000) + "\r\nDURATION:PT1H\r\nEND:VEVENT\r\n",
                   calendar);
      files.push_back(calendar + "/" + name + ".ics");
      files.push_back(calendar + "/" + name + "-moved.ics");
    } else {
      const std::string& file = files[random() % files.size()];
      const std::string calendar = file.substr(0, file.find('/'));
      const std::string name = file.substr(file.find('/') + 1);
      const std::string path = store_.path() + "/" + file;
      if (action == 1) {  // rewritten in place, the same size, within the same second
        auto stamp = fs::last_write_time(path);
        store_.event(name, summary.substr(0, 1) + "x" + summary.substr(1), start, start + 60,
                     calendar);
        fs::last_write_time(path, stamp);
      } else if (action == 2) {  // replaced by a rename, as sync tools write
        store_.event(name + ".tmp", summary, start, start + 900, calendar);
        fs::rename(path + ".tmp", path);
      } else {
        fs::remove(path);
        files.erase(std::find(files.begin(), files.end(), file));
      }
    }
    model->updateCalendars();
    settle(*model);
    ASSERT_FALSE(view.deliveries.empty());
    EXPECT_EQ(view.deliveries.back().summaries, fullRead(offset, span));
  }
  // Once the files have aged past the file system's clock, a re-read copies every one of them.
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  model->updateCalendars();
  settle(*model);
  model->updateCalendars();
  settle(*model);
  EXPECT_EQ(model->icalParser().filesParsed(), 0u);
  EXPECT_EQ(view.deliveries.back().summaries, fullRead(offset, span));
  model->removeView(&view);
}

// A view that keeps the last delivery as it came: summary, start and end, in the list's order.
class OrderView : public DataModelView {
 public:
  OrderView(double offset, double span) : offset_(offset), span_(span) {}
  double displayTimeOffset() const override { return offset_; }
  double displayTimeSpan() const override { return span_; }
  void newEvents(const OccurrenceList& list, bool trickle) override {
    if (!trickle) last.clear();
    for (const auto& event : list)
      last.push_back(event->summary() + " " + std::to_string(event->getStart().instant()) + "-" +
                     std::to_string(event->getEnd().instant()));
  }
  std::vector<std::string> last;

 private:
  double offset_, span_;
};

// Random sequences of edits, each re-read from the changed paths alone as the watcher reports
// them (with the clock moving on and the model's periodic extension between some of them),
// give what a full read of the same window gives, in the same order (also once the kept
// occurrences the views have moved past are let go): files added, rewritten in
// place, replaced by a rename and removed, series with overrides in other files, a calendar
// folder made or removed, a calendar's colour or name file changed.
TEST_F(DataModelBackgroundTest, AReReadOfTheChangedPathsEqualsAFullRead) {
  namespace fs = std::filesystem;
  const double offset = -3600, span = 3 * 86400;
  auto model = backgroundModel();
  OrderView view(offset, span);
  model->addView(&view);
  for (int c = 0; c < 4; ++c)
    store_.event("seed" + std::to_string(c) + ".ics", "seed" + std::to_string(c), now_ + c * 3600,
                 now_ + c * 3600 + 600, "cal" + std::to_string(c));
  model->notifyRangeChanged();
  settle(*model);
  auto full = [&] {
    DataModel reference(store_.location(), &defaults_, false);
    OrderView seen(offset, span);
    reference.addView(&seen);
    reference.notifyRangeChanged();
    reference.removeView(&seen);
    return seen.last;
  };
  auto absolute = [&](const std::string& relative) {
    return fs::absolute(store_.path() + "/" + relative).lexically_normal().string();
  };

  std::mt19937 random(31);
  std::vector<std::string> files;  // "calendar/name.ics"
  std::size_t kept = 0;
  for (int step = 0; step < 80; ++step) {
    SCOPED_TRACE(step);
    const int action = files.empty() ? 0 : static_cast<int>(random() % 8);
    const double now = time_.now();
    const double start = now + static_cast<double>(random() % (4 * 86400)) - 7200;
    const std::string summary = "s" + std::to_string(step);
    const std::string calendar = "cal" + std::to_string(random() % 5);
    std::vector<std::string> changed;
    if (action == 0) {  // a new file, sometimes in a new calendar folder
      const bool newFolder = !fs::exists(store_.path() + "/" + calendar);
      std::string name = "f" + std::to_string(step) + ".ics";
      store_.event(name, summary, start, start + 1800, calendar);
      files.push_back(calendar + "/" + name);
      changed.push_back(absolute(newFolder ? calendar : files.back()));
    } else if (action == 1) {  // a daily series, and an override of it in another file
      std::string uid = "series" + std::to_string(step);
      std::string name = "f" + std::to_string(step);
      store_.write(name + ".ics",
                   "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + summary +
                       "\r\nDTSTART:" + test::utcStamp(start) +
                       "\r\nDURATION:PT1H\r\nRRULE:FREQ=DAILY;COUNT=6\r\nEND:VEVENT\r\n",
                   calendar);
      store_.write(name + "-moved.ics",
                   "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + summary +
                       " moved\r\nRECURRENCE-ID:" + test::utcStamp(start + 86400) + "\r\nDTSTART:" +
                       test::utcStamp(start + 90000) + "\r\nDURATION:PT1H\r\nEND:VEVENT\r\n",
                   calendar);
      files.push_back(calendar + "/" + name + ".ics");
      files.push_back(calendar + "/" + name + "-moved.ics");
      changed = {absolute(files[files.size() - 2]), absolute(files.back())};
    } else if (action == 6) {  // a calendar's colour or name changed
      const std::string folder = store_.path() + "/" + calendar;
      if (!fs::exists(folder)) continue;
      const std::string property = random() % 2 ? "color" : "displayname";
      std::ofstream(folder + "/" + property) << (property == "color" ? "#11AA33" : summary) << "\n";
      changed.push_back(absolute(calendar + "/" + property));
    } else if (action == 7) {  // a calendar folder removed
      const std::string folder = store_.path() + "/" + calendar;
      if (!fs::exists(folder) || random() % 3 != 0) continue;
      fs::remove_all(folder);
      files.erase(std::remove_if(files.begin(), files.end(),
                                 [&](const std::string& file) {
                                   return file.substr(0, file.find('/')) == calendar;
                                 }),
                  files.end());
      changed.push_back(absolute(calendar));
    } else {
      const std::string file = files[random() % files.size()];
      const std::string in = file.substr(0, file.find('/'));
      const std::string name = file.substr(file.find('/') + 1);
      const std::string path = store_.path() + "/" + file;
      if (action == 2 || action == 3) {  // rewritten in place, the same size, within the second
        auto stamp = fs::last_write_time(path);
        store_.event(name, summary.substr(0, 1) + "x" + summary.substr(1), start, start + 60, in);
        fs::last_write_time(path, stamp);
        changed.push_back(absolute(file));
      } else if (action == 4) {  // replaced by a rename, as sync tools write
        store_.event(name + ".tmp", summary, start, start + 900, in);
        fs::rename(path + ".tmp", path);
        changed = {absolute(file + ".tmp"), absolute(file)};
      } else {
        fs::remove(path);
        files.erase(std::find(files.begin(), files.end(), file));
        changed.push_back(absolute(file));
      }
    }
    // Sometimes the clock moves on first, through the model's periodic extension.
    if (random() % 3 == 0)
      time_.advance(static_cast<double>(1 + random() % (random() % 4 == 0 ? 2 * 86400 : 14400)));
    model->updateChangedPaths(changed);
    settle(*model);
    kept += model->icalParser().filesParsed() < files.size() ? 1 : 0;
    EXPECT_EQ(view.last, full());
  }
  EXPECT_GT(kept, 40u);  // most re-reads took calendars over
  model->removeView(&view);
}

}  // namespace
}  // namespace tw
