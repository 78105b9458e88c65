#!/usr/bin/python3
"""recurring-ical-events peer: prints "<uid>\t<start epoch>" for every occurrence that
`tidewell list` shows with the default look-ahead (overlapping [now - 0.1 S, now + 0.9 S + 300],
not ended before now). Usage: ricalevents_list.py FOLDER NOW_EPOCH [SPAN_SECONDS]"""
import sys

try:
    import datetime
    import os
    import icalendar
    import recurring_ical_events
except ImportError as missing:  # pragma: no cover - reported to the user
    sys.stderr.write(
        "ricalevents_list: missing Python module (%s); install the Debian packages "
        "python3-icalendar and python3-recurring-ical-events\n" % missing.name)
    sys.exit(3)


def as_epoch(value, local):
    if isinstance(value, datetime.datetime):
        if value.tzinfo is None:
            value = value.replace(tzinfo=local)
        return value.timestamp()
    return datetime.datetime(value.year, value.month, value.day, tzinfo=local).timestamp()


def main():
    folder, now = sys.argv[1], float(sys.argv[2])
    span = float(sys.argv[3]) if len(sys.argv) > 3 else 604800.0
    start, end = now - 0.1 * span, now + 0.9 * span + 300
    local = datetime.datetime.now().astimezone().tzinfo
    query_from = datetime.datetime.fromtimestamp(start - 7 * 86400, tz=datetime.timezone.utc)
    query_to = datetime.datetime.fromtimestamp(end + 1, tz=datetime.timezone.utc)
    for root, _dirs, files in os.walk(folder):
        for name in sorted(files):
            if not name.endswith(".ics"):
                continue
            try:
                with open(os.path.join(root, name), "rb") as handle:
                    calendar = icalendar.Calendar.from_ical(handle.read())
                occurrences = recurring_ical_events.of(calendar).between(query_from, query_to)
            except Exception as error:  # a broken file is skipped, as every reader does
                sys.stderr.write("ricalevents_list: %s: %s\n" % (name, error))
                continue
            for event in occurrences:
                s = as_epoch(event["DTSTART"].dt, local)
                e = as_epoch(event["DTEND"].dt, local) if "DTEND" in event else s
                if e < now or s > end or e < start:
                    continue
                print("%s\t%d" % (event.get("UID", ""), int(s)))


main()
