// Calendar date arithmetic in Europe/Paris: CalendarDate beside a plain icu::GregorianCalendar
// doing the same work (build from fields, add one day, read the fields of an instant).
#include <benchmark/benchmark.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <memory>

#include "base/CalendarDate.h"

namespace {

constexpr double kStart = 1199145600.0;  // 2008-01-01T00:00:00Z
constexpr double kStep = 3917.0;         // a little more than an hour, so that every field moves
constexpr int kSteps = 200000;           // about 25 years, then from the start again

// The calendar adopts the zone that createTimeZone returns and deletes it with itself.
std::unique_ptr<icu::GregorianCalendar> parisCalendar() {
  UErrorCode status = U_ZERO_ERROR;
  auto calendar = std::make_unique<icu::GregorianCalendar>(
      icu::TimeZone::createTimeZone("Europe/Paris"), status);
  return calendar;
}

void CalendarDateFromFields(benchmark::State& state) {
  const tw::TimeZone paris = tw::TimeZone::named("Europe/Paris");
  int i = 0;
  for (auto _ : state) {
    // 12 and 31 share no factor, so the index runs through all 372 pairs of month and day, among
    // them days a month lacks, such as 31 February.
    tw::CalendarDate date =
        tw::CalendarDate::fromFields(2008, 1 + i % 12, 1 + i % 31, 9, 30, 0, paris);
    benchmark::DoNotOptimize(date.instant());
    ++i;
  }
}
BENCHMARK(CalendarDateFromFields);

void IcuFromFields(benchmark::State& state) {
  auto calendar = parisCalendar();
  UErrorCode status = U_ZERO_ERROR;
  int i = 0;
  for (auto _ : state) {
    // set() with six fields leaves the milliseconds alone; without clear() those of the calendar's
    // creation would stay in the result. ICU counts months from 0, so i % 12 is the month that 1 +
    // i % 12 names above.
    calendar->clear();
    calendar->set(2008, i % 12, 1 + i % 31, 9, 30, 0);
    // set() only records the fields; getTime() makes ICU work out the instant, so it belongs in
    // the timed loop.
    benchmark::DoNotOptimize(calendar->getTime(status));
    ++i;
  }
}
BENCHMARK(IcuFromFields);

// A daily walk over about a hundred years, started again when it ends.
void CalendarDateAddDays(benchmark::State& state) {
  const tw::CalendarDate start =
      tw::CalendarDate::fromFields(2000, 1, 1, 9, 30, 0, tw::TimeZone::named("Europe/Paris"));
  tw::CalendarDate date = start;
  int steps = 0;
  for (auto _ : state) {
    date = date.addingDays(1);
    benchmark::DoNotOptimize(date.instant());
    // 36,500 days from 1 January 2000 lead to 7 December 2099.
    if (++steps == 36500) {
      date = start;
      steps = 0;
    }
  }
}
BENCHMARK(CalendarDateAddDays);

void IcuAddDays(benchmark::State& state) {
  auto calendar = parisCalendar();
  UErrorCode status = U_ZERO_ERROR;
  calendar->set(2000, UCAL_JANUARY, 1, 9, 30, 0);
  // Read before the loop, so that the fields are already resolved and each restart returns to the
  // same instant.
  const UDate start = calendar->getTime(status);
  int steps = 0;
  for (auto _ : state) {
    // add() changes the calendar in place, so the next step goes on from this day and the restart
    // has to set the time back.
    calendar->add(UCAL_DATE, 1, status);
    benchmark::DoNotOptimize(calendar->getTime(status));
    if (++steps == 36500) {
      calendar->setTime(start, status);
      steps = 0;
    }
  }
}
BENCHMARK(IcuAddDays);

void CalendarDateFieldReads(benchmark::State& state) {
  const tw::TimeZone paris = tw::TimeZone::named("Europe/Paris");
  double instant = kStart;
  int i = 0;
  for (auto _ : state) {
    tw::CalendarDate date(instant, paris);
    int sum = date.year() + date.month() + date.day() + date.hour() + date.weekday();
    benchmark::DoNotOptimize(sum);
    i = (i + 1) % kSteps;
    // Computed from the index instead of added up, so the walk comes back to exactly kStart after
    // kSteps steps.
    instant = kStart + i * kStep;
  }
}
BENCHMARK(CalendarDateFieldReads);

void IcuFieldReads(benchmark::State& state) {
  auto calendar = parisCalendar();
  UErrorCode status = U_ZERO_ERROR;
  double instant = kStart;
  int i = 0;
  for (auto _ : state) {
    // ICU's UDate counts milliseconds, hence the factor of 1000.
    calendar->setTime(instant * 1000.0, status);
    // ICU computes the fields at the first get() after setTime(). Its months start at 0, so this
    // sum need not equal the one above; it only keeps the reads from being dropped.
    int sum = calendar->get(UCAL_YEAR, status) + calendar->get(UCAL_MONTH, status) +
              calendar->get(UCAL_DATE, status) + calendar->get(UCAL_HOUR_OF_DAY, status) +
              calendar->get(UCAL_DAY_OF_WEEK, status);
    benchmark::DoNotOptimize(sum);
    i = (i + 1) % kSteps;
    instant = kStart + i * kStep;
  }
}
BENCHMARK(IcuFieldReads);

}  // namespace
