/*
 * Writes a run's events as an iCalendar text through libical. A hash of the input rows plus each
 * event's date gives every entry its UID. The run's parameters are formatted once and shared by
 * every entry's description, and the calendar owns all its entries, so freeing it frees them all.
 */
#include "files/result_ics.h"

#include <libical/ical.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "calc/base/run_limits.h"
#include "text/calendar.h"
#include "text/text_conversions.h"

namespace torv::files {

namespace {

/// FNV-1a over the rows' day indices, date-time values and values: the
/// same history gives the same identifiers.
uint64_t HistoryHash(const RunRecord& record) {
    // These are FNV-1a's 64-bit offset basis and prime.
    uint64_t hash = 0xcbf29ce484222325ull;
    auto add = [&hash](uint64_t word) {
        for (int byte = 0; byte < 8; ++byte) {
            // The word is fed lowest byte first, so the hash does not depend on the machine's byte
            // order.
            hash ^= (word >> (8 * byte)) & 0xFF;
            hash *= 0x100000001b3ull;
        }
    };
    for (const RecordedRow& row : record.rows) {
        // The cast through uint32_t keeps a negative index from being sign-extended, so only its
        // 32 bits enter the hash.
        add(static_cast<uint64_t>(static_cast<uint32_t>(row.dayIndex)));
        // The doubles go in bit for bit, so values that compare equal but differ in bits, such as
        // 0.0 and -0.0, hash differently.
        add(std::bit_cast<uint64_t>(row.dateTime));
        add(std::bit_cast<uint64_t>(row.value));
    }
    return hash;
}

icaltimetype DateOfDay(int32_t day) {
    // The event's day is shifted by kDayEpoch to the day number the calendar conversion takes.
    const CivilDate date = DateFromDayNumber(int64_t{day} + static_cast<int64_t>(kDayEpoch));
    icaltimetype t = icaltime_null_date();
    t.year = date.year;
    t.month = date.month;
    t.day = date.day;
    // Marked as a date without a time, which makes the entry an all-day one.
    t.is_date = 1;
    return t;
}

/// The total rounded to two decimals, with the user's separator.
std::string Rounded(double value, const RegionalSettings& settings) {
    // A fixed-notation double can have over 300 integer digits, so 400 chars hold any finite value
    // with two decimals.
    char text[400];
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    std::string shown(text, written.ptr);
    if (const auto dot = shown.find('.'); dot != std::string::npos) {
        // Only the point is replaced: 12.966 becomes "12.97" and then, with a comma separator,
        // "12,97".
        shown.replace(dot, 1, settings.decimalSeparator);
    }
    return shown;
}

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

}  // namespace

std::string ResultsIcs(const RunRecord& record, const RegionalSettings& settings,
                       const RunFacts& facts) {
    // The trailing nullptr ends the variadic property list.
    std::unique_ptr<icalcomponent, ComponentFree> calendar(icalcomponent_vanew(
        ICAL_VCALENDAR_COMPONENT, icalproperty_new_version("2.0"),
        icalproperty_new_prodid(("-//torv//torv " + facts.version + "//RU").c_str()),
        icalproperty_new_calscale("GREGORIAN"), nullptr));
    icalcomponent_add_property(calendar.get(), icalproperty_new_x("Прогноз torv"));
    // The calendar holds no other X property at this point, so the first one is the name just
    // added, and it gets its X-WR-CALNAME name.
    icalproperty_set_x_name(icalcomponent_get_first_property(calendar.get(), ICAL_X_PROPERTY),
                            "X-WR-CALNAME");

    std::string description;
    // The parameters are formatted once and appended to each entry's description.
    for (const RunParameter& p : RunParameters(record, settings, facts)) {
        description += p.name + ": " + p.value + "\n";
    }
    // A run with no completion time is stamped with the current time.
    const std::time_t stamp = std::chrono::system_clock::to_time_t(
        record.completedAt == std::chrono::system_clock::time_point{}
            ? std::chrono::system_clock::now()
            : record.completedAt);
    const icaltimetype dtstamp =
        icaltime_from_timet_with_zone(stamp, 0, icaltimezone_get_utc_timezone());
    // This holds 16 hex digits and the terminating NUL.
    char history[17];
    std::snprintf(history, sizeof history, "%016llx",
                  static_cast<unsigned long long>(HistoryHash(record)));

    for (const RecordedEvent& event : record.events) {
        const icaltimetype start = DateOfDay(event.day);
        icaltimetype end = start;
        // The end is the next day, as an all-day entry's end date is exclusive.
        icaltime_adjust(&end, 1, 0, 0, 0);
        char uid[64];
        // The UID is the history hash, a dash, the date as YYYYMMDD and "@torv": about 30 chars,
        // well within 64.
        std::snprintf(uid, sizeof uid, "%s-%04d%02d%02d@torv", history, start.year, start.month,
                      start.day);
        const std::string summary = "Прогноз: " + Rounded(event.total, settings);
        const std::string text =
            "Прогноз величины события: " + NumberToText(event.total, settings) +
            "\nВклад последнего уровня: " + NumberToText(event.Level(kLevelCount), settings) +
            "\n\n" + description;
        // TRANSP TRANSPARENT keeps the entries from marking the day as busy.
        icalcomponent* entry = icalcomponent_vanew(
            ICAL_VEVENT_COMPONENT, icalproperty_new_uid(uid), icalproperty_new_dtstamp(dtstamp),
            icalproperty_new_dtstart(start), icalproperty_new_dtend(end),
            icalproperty_new_summary(summary.c_str()), icalproperty_new_description(text.c_str()),
            icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT), nullptr);
        // The calendar takes ownership of the entry, and the unique_ptr frees both.
        icalcomponent_add_component(calendar.get(), entry);
    }
    // The _r variant returns a string the caller owns, which is released with free.
    char* written = icalcomponent_as_ical_string_r(calendar.get());
    std::string out = written ? written : "";
    std::free(written);
    return out;
}

}  // namespace torv::files
