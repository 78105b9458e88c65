// DataModelTestStore: a small vdir store in a temporary folder and a view that records deliveries.
#pragma once

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "base/TimeZone.h"
#include "calendar/Event.h"
#include "calendar/Occurrence.h"
#include "calendar/StoreLocation.h"
#include "headless/VirtualTime.h"
#include "model/CalloutQueue.h"
#include "model/DataModelView.h"
#include "tests/support/TestEnvironment.h"

namespace tw::test {

// A store location of the layout at the path, with the address book folder.
inline StoreLocation locationOf(StoreLocation::Layout layout, const std::string& path,
                                const std::string& contacts = {}) {
  StoreLocation location;
  location.layout = layout;
  location.storePath = path;
  location.addressBookPath = contacts;
  return location;
}

// An occurrence of a one-off event of that summary (and uid, else the summary as its uid),
// from start to end in seconds after now, in the local zone.
inline std::shared_ptr<Occurrence> oneOffOccurrence(const std::string& summary, double now,
                                                    double start, double end,
                                                    const std::string& uid = {}) {
  auto event = std::make_shared<Event>();
  event->setUid(uid.empty() ? summary : uid);
  event->setSummary(summary);
  TimeZone zone = TimeZone::defaultZone();
  auto made = std::make_shared<Occurrence>(event, CalendarDate(now + start, zone),
                                           CalendarDate(now + end, zone));
  made->setSummary(summary);
  return made;
}

// "20010909T014640Z" for an instant.
inline std::string utcStamp(double instant) {
  std::time_t seconds = static_cast<std::time_t>(instant);
  std::tm fields{};
  gmtime_r(&seconds, &fields);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &fields);
  return text;
}

class TestStore {
 public:
  // One event in its own file below the calendar's folder (a folder of the store).
  void event(const std::string& file, const std::string& summary, double start, double end,
             const std::string& calendar = "work") const {
    dir_.write("store/" + calendar + "/" + file,
               "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" + summary +
                   "\r\nSUMMARY:" + summary + "\r\nDTSTART:" + utcStamp(start) +
                   "\r\nDTEND:" + utcStamp(end) + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  }
  // A file of the calendar's folder with the given events ("BEGIN:VEVENT" ... "END:VEVENT").
  void write(const std::string& file, const std::string& events,
             const std::string& calendar = "work") const {
    dir_.write("store/" + calendar + "/" + file,
               "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + events + "END:VCALENDAR\r\n");
  }
  std::string path() const { return dir_.file("store"); }
  StoreLocation location() const {
    StoreLocation location;
    location.layout = StoreLocation::Layout::Vdir;
    location.storePath = path();
    location.addressBookPath = dir_.file("contacts");
    return location;
  }

 private:
  TempDir dir_;
};

// A view with a fixed window that keeps every delivery.
class RecordingView : public DataModelView {
 public:
  struct Delivery {
    std::vector<std::string> summaries;  // sorted
    bool trickle;
  };
  RecordingView(double offset, double span) : offset(offset), span(span) {}
  double displayTimeOffset() const override { return offset; }
  double displayTimeSpan() const override { return span; }
  void newEvents(const OccurrenceList& list, bool trickle) override {
    Delivery delivery{{}, trickle};
    for (const auto& event : list) delivery.summaries.push_back(event->summary());
    std::sort(delivery.summaries.begin(), delivery.summaries.end());
    deliveries.push_back(std::move(delivery));
  }

  double offset, span;
  std::vector<Delivery> deliveries;
};

// Counts the posts of one notification, with the clock reading of each.
class PostCounter {
 public:
  PostCounter(std::string_view name, double (*clock)()) {
    NotificationCenter::Global().addObserver(
        this, name, [this, clock](const Notification&) { times.push_back(clock()); });
  }
  ~PostCounter() { NotificationCenter::Global().removeObserver(this); }
  PostCounter(const PostCounter&) = delete;
  PostCounter& operator=(const PostCounter&) = delete;
  std::vector<double> times;
};

// Tests that start and end with a fresh callout queue and the process's own default zone.
class CalloutQueueFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    TimeZone::resetDefault();
    CalloutQueue::resetForTesting();
  }
  void TearDown() override {
    CalloutQueue::resetForTesting();
    TimeZone::resetDefault();
  }
};

// The data model's tests: UTC, a configuration folder of their own, virtual time, a fresh
// callout queue and a small store.
class DataModelFixture : public CalloutQueueFixture {
 protected:
  ScopedEnv tz_{"TZ", "UTC"};
  TempDir config_;
  ScopedEnv xdg_{"XDG_CONFIG_HOME", config_.path()};
  VirtualTime time_;
  const double now_ = time_.now();
  TestStore store_;
  DefaultsStore defaults_;
};

}  // namespace tw::test
