#include "calc/run/run_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "calc/base/errors.h"
#include "calc/base/x87_control.h"
#include "calc/run/load_input.h"
#include "text/text_conversions.h"

namespace torv {
namespace {

const TextContext kText{RegionalSettings{}, CivilDate{2024, 6, 15}};

using Rows = std::vector<std::pair<std::string, std::string>>;

/// The run of rows, end date and threshold written as the window takes them.
RunInput Input(const Rows& rows, const std::string& endDate, const std::string& threshold) {
    RunInput input;
    input.endDate = ParseDateText(endDate, kText.settings, kText.today);
    input.threshold = static_cast<double>(ParseNumberText(threshold, kText.settings));
    for (const auto& [date, value] : rows) {
        input.rows.push_back({ParseDateText(date, kText.settings, kText.today),
                              static_cast<double>(ParseNumberText(value, kText.settings))});
    }
    return input;
}

const Rows kRows = {{"01.01.2001 06:00", "3"}, {"20.01.2001", "-1"},
                    {"11.02.2001", "4"},       {"02.03.2001", "1,5"},
                    {"25.03.2001 18:30", "5"}, {"04.12.2000 12:00", "2"}};

// The record holds what the run read and found.
TEST(RunSession, RecordHoldsWhatTheRunReadAndFound) {
    RunSession session({.threads = 2});
    EXPECT_EQ(session.Record(), nullptr);
    EXPECT_EQ(session.EventCount(), 0);
    session.Run(Input(kRows, "30.06.2001", "-0,5"));
    ASSERT_NE(session.Record(), nullptr);
    EXPECT_TRUE(session.RecordIsLatest());
    const RunRecord& r = *session.Record();

    ASSERT_EQ(r.rows.size(), kRows.size());
    EXPECT_EQ(r.rows[0].dateTime, 36892.25);  // 01.01.2001 06:00
    EXPECT_EQ(r.rows[0].dayIndex, 27);
    EXPECT_EQ(r.rows[3].value, 1.5);
    EXPECT_EQ(r.rows[5].dateTime, 36864.5);  // 04.12.2000 12:00: day index 0
    EXPECT_EQ(r.rows[5].dayIndex, 0);
    EXPECT_EQ(r.endDay, 207);
    EXPECT_EQ(r.threshold, -0.5);
    // The window runs from the last row's day, not from the latest one.
    EXPECT_EQ(r.windowStart, 0);
    EXPECT_EQ(r.WindowEnd(), 207);

    ASSERT_FALSE(r.events.empty());
    EXPECT_EQ(session.EventCount(), static_cast<int32_t>(r.events.size()));
    for (std::size_t p = 0; p < r.events.size(); ++p) {
        const RecordedEvent& e = r.events[p];
        // An event is a strict maximum of the level-1 extension above the threshold.
        const std::size_t at = static_cast<std::size_t>(e.day - r.windowStart);
        EXPECT_EQ(e.Level(1), r.windowSynthesis[at]);
        EXPECT_GT(e.Level(1), r.windowSynthesis[at - 1]);
        EXPECT_GT(e.Level(1), r.windowSynthesis[at + 1]);
        EXPECT_GT(e.Level(1), r.threshold);
    }

    for (int level = 1; level <= kLevelCount; ++level) {
        const RecordedLevel& l = r.Level(level);
        ASSERT_EQ(l.amplitude.size(), static_cast<std::size_t>(kBinCount + 1));
        std::vector<int32_t> peaks;
        for (int k = 2; k < kBinCount; ++k) {
            if (l.amplitude[k] > l.amplitude[k - 1] && l.amplitude[k] > l.amplitude[k + 1])
                peaks.push_back(k);
        }
        EXPECT_EQ(l.peakBins, peaks) << level;
        const int k = l.peakBins.front();
        const long double c = l.cosSum[k];
        const long double s = l.sinSum[k];
        EXPECT_EQ(l.amplitude[k], static_cast<double>(sqrtl(s * s + c * c))) << level;
    }
    // The recorded level 1 gives the window's values back, bit for bit.
    for (int32_t day = r.windowStart; day <= r.WindowEnd(); ++day) {
        ASSERT_EQ(LevelSynthesis(r, 1, day), r.windowSynthesis[day - r.windowStart]) << day;
    }
    EXPECT_GT(r.ByteSize(), 20u * 3 * kBinCount * sizeof(double));
}

// A failed or cancelled run keeps the record of the last good one and says so.
TEST(RunSession, FailedAndCancelledRunsKeepTheRecord) {
    RunSession session({.threads = 1});
    session.Run(Input(kRows, "30.06.2001", "0"));
    const auto good = session.Record();

    // A caller whose texts did not convert says so.
    session.MarkRunFailed();
    EXPECT_EQ(session.Record(), good);
    EXPECT_FALSE(session.RecordIsLatest());
    // Input the calculation does not hold.
    EXPECT_THROW(session.Run(Input({}, "30.06.2001", "0")), CapacityError);
    EXPECT_EQ(session.Record(), good);

    // A runner that cancels before the phases start.
    auto cancelling = [&](const std::function<void()>& phases) {
        session.RequestCancel();
        phases();
    };
    EXPECT_THROW(session.Run(Input(kRows, "30.06.2001", "0"), cancelling), RunCancelled);
    EXPECT_EQ(session.Record(), good);
    EXPECT_FALSE(session.RecordIsLatest());

    // The next run works and replaces it.
    session.Run(Input(kRows, "30.06.2001", "1"));
    EXPECT_NE(session.Record(), good);
    EXPECT_TRUE(session.RecordIsLatest());
    EXPECT_EQ(session.Record()->threshold, 1.0);
    EXPECT_EQ(good->threshold, 0.0);  // the old record never changes
    session.Run(Input(kRows, "30.06.2001", "2"));
    session.Run(Input(kRows, "30.06.2001", "3"));
    EXPECT_EQ(good->threshold, 0.0);
}

bool SameRecord(const RunRecord& a, const RunRecord& b) {
    auto sameRows = [](const RecordedRow& x, const RecordedRow& y) {
        return x.dayIndex == y.dayIndex && x.dateTime == y.dateTime && x.value == y.value;
    };
    auto sameEvents = [](const RecordedEvent& x, const RecordedEvent& y) {
        return x.day == y.day && x.levels == y.levels && x.total == y.total;
    };
    bool same = std::equal(a.rows.begin(), a.rows.end(), b.rows.begin(), b.rows.end(), sameRows) &&
                std::equal(a.events.begin(), a.events.end(), b.events.begin(), b.events.end(),
                           sameEvents) &&
                a.windowStart == b.windowStart && a.windowSynthesis == b.windowSynthesis &&
                a.endDay == b.endDay && a.threshold == b.threshold;
    for (int level = 1; level <= kLevelCount; ++level) {
        same = same && a.Level(level).peakBins == b.Level(level).peakBins &&
               a.Level(level).amplitude == b.Level(level).amplitude &&
               a.Level(level).cosSum == b.Level(level).cosSum &&
               a.Level(level).sinSum == b.Level(level).sinSum;
    }
    return same;
}

// Records reuse the storage of earlier ones nobody holds: a smaller run after
// larger ones keeps nothing of them.
TEST(RunSession, ARecordInReusedStorageEqualsAFreshOne) {
    RunSession used({.threads = 1});
    const Rows larger = {{"05.05.2005", "100"}, {"06.07.2006", "-40"}, {"01.01.2007", "7"},
                         {"01.02.2007", "1"},   {"09.09.2007", "2"},   {"10.10.2008", "9"},
                         {"11.11.2008", "3"}};
    used.Run(Input(larger, "01.06.2010", "-100"));
    used.Run(Input(larger, "01.06.2011", "-100"));
    ASSERT_GT(used.Record()->events.size(), 20u);
    used.Run(Input(kRows, "30.06.2001", "0"));

    RunSession fresh({.threads = 1});
    fresh.Run(Input(kRows, "30.06.2001", "0"));
    EXPECT_TRUE(SameRecord(*used.Record(), *fresh.Record()));
}

// A run is computed in extended precision on whatever thread runs it: a
// thread that starts with 53-bit significands, as 64-bit Windows starts
// them, gives the same record bit for bit.
TEST(RunSession, ExtendedPrecisionOnEveryThread) {
    RunSession plain({.threads = 2});
    plain.Run(Input(kRows, "30.06.2001", "0"));
    RunSession doubled({.threads = 2});
    uint16_t during = 0;
    doubled.Run(Input(kRows, "30.06.2001", "0"), [&](const std::function<void()>& phases) {
        std::thread([&] {
            const uint16_t doublePrecision = 0x027F;
            asm volatile("fldcw %0" : : "m"(doublePrecision));
            phases();
            during = X87ControlWord();
        }).join();
    });
    EXPECT_EQ(during, kCalculationControlWord);
    EXPECT_TRUE(SameRecord(*plain.Record(), *doubled.Record()));
}

// A row's day index is its date-time less day 0, truncated toward zero: its
// time of day never counts, and half a day before day 0 is day 0.
TEST(LoadRunInput, DayIndices) {
    auto store = std::make_unique<WorkStore>();
    LoadRunInput(
        *store, {{{36865, 1}, {36866, 2}, {36864, 3}, {36865.5, 4}, {36864.5, 5}}, 36892.75, -0.5});
    const int32_t days[] = {0, 1, -1, 0, 0};
    EXPECT_EQ(store->InputCount, 5);
    for (int32_t r = 1; r <= 5; ++r) {
        EXPECT_EQ(store->DayIndex[r], days[r - 1]) << r;
        EXPECT_EQ(store->Value[r], r);
    }
    EXPECT_EQ(store->DayOffset[4], 0.5);
    EXPECT_EQ(store->DayOffset[5], -0.5);
    EXPECT_EQ(store->EndDate(), 36892.75);
    EXPECT_EQ(store->EndDay, 27);
    EXPECT_EQ(store->Threshold, -0.5);
}

// Runs that replay the levels of the last completed run on the same rows
// record what runs computing everything record, whatever came between.
TEST(RunSession, ReplayedLevelsRecordWhatFullRunsRecord) {
    RunSession reusing({.threads = 2});
    RunSession full({.threads = 2, .reuseLevels = false});
    const Rows other = {
        {"05.05.2005", "100"}, {"06.07.2006", "-40"}, {"01.01.2007", "7"}, {"01.02.2007", "1"}};
    const RunInput runs[] = {
        Input(kRows, "30.06.2001", "0"),   Input(kRows, "30.06.2001", "2"),
        Input(kRows, "30.09.2001", "-1"),  Input(kRows, "01.04.2001", "0"),
        Input(other, "01.06.2008", "0"),   Input(kRows, "30.09.2001", "1"),
        Input(kRows, "31.12.2001", "0,5"),
    };
    for (const RunInput& input : runs) {
        reusing.Run(input);
        full.Run(input);
        EXPECT_TRUE(SameRecord(*reusing.Record(), *full.Record()));
        EXPECT_EQ(reusing.EventCount(), full.EventCount());
        // Failures in between change nothing of what is kept.
        reusing.MarkRunFailed();
        EXPECT_THROW(reusing.Run(Input({}, "30.06.2001", "0")), CapacityError);
    }
    EXPECT_GT(reusing.ReuseMemoryInUse(), 0u);
    EXPECT_EQ(full.ReuseMemoryInUse(), 0u);
}

TEST(RunSession, Progress) {
    RunSession session;
    EXPECT_EQ(session.Progress().phase, RunPhase::Idle);
    RunProgress seen;
    session.Run(Input(kRows, "30.06.2001", "0"), [&](const std::function<void()>& phases) {
        phases();
        seen = session.Progress();
    });
    EXPECT_EQ(seen.phase, RunPhase::Totals);
    EXPECT_EQ(seen.level, kLevelCount);
}

}  // namespace
}  // namespace torv
