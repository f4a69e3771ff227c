#include "calc/run/run_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calc/run/errors.h"
#include "calc/text/text_conversions.h"

namespace torv {
namespace {

const TextContext kText{RegionalSettings{}, CivilDate{2024, 6, 15}};

void SetRows(RunSession& session, const std::vector<std::pair<std::string, std::string>>& rows) {
    session.ConfirmInputCount(std::to_string(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        session.InputTable().SetCell(0, static_cast<int32_t>(i + 1), rows[i].first);
        session.InputTable().SetCell(1, static_cast<int32_t>(i + 1), rows[i].second);
    }
}

const std::vector<std::pair<std::string, std::string>> kRows = {
    {"01.01.2001 06:00", "3"}, {"20.01.2001", "-1"},      {"11.02.2001", "4"},
    {"02.03.2001", "1,5"},     {"25.03.2001 18:30", "5"}, {"04.12.2000 12:00", "2"}};

// The record holds what the run read and found, as the tables show it.
TEST(RunSession, RecordHoldsWhatTheRunReadAndFound) {
    RunSession session({.threads = 2});
    session.WriteTableHeaders();
    EXPECT_EQ(session.Record(), nullptr);
    SetRows(session, kRows);
    session.Run({"30.06.2001", "-0,5"}, kText);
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
    const CellTable& result = session.ResultTable();
    for (std::size_t p = 0; p < r.events.size(); ++p) {
        const RecordedEvent& e = r.events[p];
        const auto row = static_cast<int32_t>(p + 1);
        EXPECT_EQ(result.Cell(0, row), DateTimeToText(e.day + kDayEpoch, kText.settings));
        EXPECT_EQ(result.Cell(1, row), NumberToText(e.total, kText.settings));
        EXPECT_EQ(result.Cell(2, row), NumberToText(e.Level(kLevelCount), kText.settings));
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
    session.WriteTableHeaders();
    SetRows(session, kRows);
    session.Run({"30.06.2001", "0"}, kText);
    const auto good = session.Record();

    EXPECT_THROW(session.Run({"31.02.2001", "0"}, kText), ConvertError);
    EXPECT_EQ(session.Record(), good);
    EXPECT_FALSE(session.RecordIsLatest());

    // A runner that cancels before the phases start.
    auto cancelling = [&](const std::function<void()>& phases) {
        session.RequestCancel();
        phases();
    };
    EXPECT_THROW(session.Run({"30.06.2001", "0"}, kText, cancelling), RunCancelled);
    EXPECT_EQ(session.Record(), good);
    EXPECT_FALSE(session.RecordIsLatest());

    // The next run works and replaces it.
    session.Run({"30.06.2001", "1"}, kText);
    EXPECT_NE(session.Record(), good);
    EXPECT_TRUE(session.RecordIsLatest());
    EXPECT_EQ(session.Record()->threshold, 1.0);
    EXPECT_EQ(good->threshold, 0.0);  // the old record never changes
    session.Run({"30.06.2001", "2"}, kText);
    session.Run({"30.06.2001", "3"}, kText);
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
    SetRows(used, {{"05.05.2005", "100"},
                   {"06.07.2006", "-40"},
                   {"01.01.2007", "7"},
                   {"01.02.2007", "1"},
                   {"09.09.2007", "2"},
                   {"10.10.2008", "9"},
                   {"11.11.2008", "3"}});
    used.Run({"01.06.2010", "-100"}, kText);
    used.Run({"01.06.2011", "-100"}, kText);
    ASSERT_GT(used.Record()->events.size(), 20u);
    SetRows(used, kRows);
    used.Run({"30.06.2001", "0"}, kText);

    RunSession fresh({.threads = 1});
    SetRows(fresh, kRows);
    fresh.Run({"30.06.2001", "0"}, kText);
    EXPECT_TRUE(SameRecord(*used.Record(), *fresh.Record()));
}

TEST(RunSession, CountConfirmationAndProgress) {
    RunSession session;
    session.WriteTableHeaders();
    EXPECT_EQ(session.InputCount(), 0);
    EXPECT_THROW(session.ConfirmInputCount("12 "), ConvertError);
    EXPECT_EQ(session.InputCount(), 0);
    session.ConfirmInputCount("$1F");
    EXPECT_EQ(session.InputCount(), 31);
    EXPECT_EQ(session.InputTable().RowCount(), 32);
    EXPECT_EQ(session.Progress().phase, RunPhase::Idle);

    SetRows(session, kRows);
    RunProgress seen;
    session.Run({"30.06.2001", "0"}, kText, [&](const std::function<void()>& phases) {
        phases();
        seen = session.Progress();
    });
    EXPECT_EQ(seen.phase, RunPhase::Totals);
    EXPECT_EQ(seen.level, kLevelCount);
}

}  // namespace
}  // namespace torv
