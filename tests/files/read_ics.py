"""Prints every event of an iCalendar file as Python's icalendar reads it, for
the export test: "uid<TAB>start<TAB>end<TAB>all-day<TAB>summary" a line."""
import datetime
import sys

import icalendar


def main(path):
    with open(path, "rb") as f:
        calendar = icalendar.Calendar.from_ical(f.read())
    for event in calendar.walk("VEVENT"):
        start = event["DTSTART"].dt
        end = event["DTEND"].dt
        all_day = not isinstance(start, datetime.datetime)
        print("\t".join([str(event["UID"]), start.isoformat(), end.isoformat(),
                         "all-day" if all_day else "timed", str(event["SUMMARY"])]))


if __name__ == "__main__":
    main(sys.argv[1])
