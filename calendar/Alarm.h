// Alarm: an alarm nested in an event or todo: its action, its trigger and its repeats.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calendar/Calendar.h"
#include "calendar/Component.h"

namespace tw {

class Alarm : public Component {
 public:
  enum class Action { None, Display, Audio, Email, Other };

  // The furthest a relative trigger may lie from its event (a week): further ones are taken for
  // mistakes and not used.
  static constexpr double kMaximumOffset = 7 * 86'400;
  // The most repeats an alarm may ask for; more are taken for a mistake and the alarm is not used.
  static constexpr std::int32_t kMaximumRepeats = 100;

  Alarm();
  ~Alarm() override;

  // ACTION, TRIGGER, REPEAT and DURATION; everything else as the base.
  void addProperty(const std::string& line) override;

  Action action() const { return action_; }
  // Whether the alarm is one Tidewell shows (DISPLAY or AUDIO, as a notification).
  bool shows() const { return action_ == Action::Display || action_ == Action::Audio; }
  // A relative trigger: seconds from the start (or the end, relatedToEnd), negative before it.
  const std::optional<double>& offset() const { return offset_; }
  bool relatedToEnd() const { return relatedToEnd_; }
  // An absolute trigger (VALUE=DATE-TIME).
  std::optional<CalendarDate> absoluteTrigger() const {
    if (!absolute_) return std::nullopt;
    return *absolute_;
  }
  // REPEAT (0 when absent) and the DURATION between the repeats.
  std::int32_t repeatCount() const { return repeat_; }
  double repeatInterval() const { return repeatInterval_; }
  // Why a shown alarm cannot be used ("" when it can): no trigger, a trigger that does not parse
  // or lies too far away, a negative or huge repeat, a repeat without its interval, repeats that
  // reach further than a week past the first.
  std::string problem() const;
  // Whether the alarm shows and can be used (shows() and no problem()), without its text.
  bool usable() const;

  // The log line for the alarms of a file's components that cannot be used (problem, or a
  // relative trigger with nothing to be relative to): how many and the first reason; "" when all
  // can. The file is named by path.
  static std::string problemsLine(const ComponentList& components, std::string_view path);

  // A duration value as RFC 5545 writes it ("-PT15M", "P1DT2H", "P2W"), strictly: none for
  // anything else.
  static std::optional<double> parseDuration(std::string_view text);

 private:
  Action action_ = Action::None;
  bool haveTrigger_ = false;
  bool badTrigger_ = false;
  std::optional<double> offset_;
  bool relatedToEnd_ = false;
  std::unique_ptr<const CalendarDate> absolute_;  // made only for an absolute trigger
  std::int32_t repeat_ = 0;
  bool badRepeat_ = false;
  double repeatInterval_ = 0;
};

}  // namespace tw
