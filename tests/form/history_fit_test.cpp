#include "calc/run/history_fit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "calc/run/run_session.h"
#include "form/run_form.h"

namespace torv {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

/// The fit of the rows' run, computed as a thread that a library started
/// would: on a thread of its own whose control word rounds to double, as
/// every new thread has it on 64-bit Windows.
HistoryFit FitOfRun(const Rows& rows, const std::string& endDate) {
    RunForm form{RegionalSettings{}, {.threads = 1, .trig = TrigKernel::Fast}};
    form.WriteTableHeaders();
    form.ConfirmInputCount(std::to_string(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        form.InputTable().SetCell(0, static_cast<int32_t>(i + 1), rows[i].first);
        form.InputTable().SetCell(1, static_cast<int32_t>(i + 1), rows[i].second);
    }
    form.SetEndDateText(endDate);
    form.SetThresholdText("0");
    form.Run(CivilDate{2024, 6, 15});
    const RunRecord& record = *form.Session().Record();
    HistoryFit fit = PlanHistoryFit(record);
    std::thread([&] {
#if defined(__x86_64__) || defined(__i386__)
        const uint16_t doublePrecision = 0x027F;
        asm volatile("fldcw %0" : : "m"(doublePrecision));
#endif
        FillHistoryFit(record, fit, 0, static_cast<int64_t>(fit.values.size()));
    }).join();
    return fit;
}

/// A fit as text, a line a day: the day and the value's bits in hex.
std::string FitText(const HistoryFit& fit) {
    std::string text;
    char line[64];
    for (std::size_t i = 0; i < fit.values.size(); ++i) {
        std::snprintf(line, sizeof line, "%d\t%016" PRIx64 "\n",
                      fit.firstDay + static_cast<int32_t>(i) * fit.step,
                      std::bit_cast<uint64_t>(fit.values[i]));
        text += line;
    }
    return text;
}

Rows ExampleRows() {
    std::ifstream file(TORV_SOURCE_DIR "/examples/events.tsv");
    Rows rows;
    std::string line;
    while (std::getline(file, line)) {
        const auto tab = line.find('\t');
        rows.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return rows;
}

/// 300 rows over about five years from a fixed seed: gaps of 1 to 12 days,
/// values 0,0 to 9,9.
Rows GeneratedRows() {
    uint64_t state = 300;
    const auto next = [&state](uint64_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % bound;
    };
    Rows rows;
    int year = 2019, month = 1, day = 1;
    const auto daysIn = [](int y, int m) {
        static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        return m == 2 && y % 4 == 0 ? 29 : days[m - 1];
    };
    for (int i = 0; i < 300; ++i) {
        for (auto gap = 1 + next(12); gap > 0; --gap) {
            if (++day > daysIn(year, month)) {
                day = 1;
                if (++month > 12) month = 1, ++year;
            }
        }
        char date[16], value[16];
        std::snprintf(date, sizeof date, "%02d.%02d.%04d", day, month, year);
        const auto tenths = next(100);
        std::snprintf(value, sizeof value, "%d,%d", static_cast<int>(tenths / 10),
                      static_cast<int>(tenths % 10));
        rows.emplace_back(date, value);
    }
    return rows;
}

std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return std::move(text).str();
}

// The fit is the same bits on every platform and on any thread: the golden
// files were written on Linux (TORV_WRITE_GOLDEN=1 writes them again), and
// Windows must reproduce them though its threads start at double precision.
TEST(HistoryFit, EqualsTheGoldenValuesBitForBit) {
    const struct {
        const char* name;
        Rows rows;
        const char* endDate;
    } cases[] = {{"events", ExampleRows(), "31.12.2025"},
                 {"generated-300", GeneratedRows(), "31.12.2024"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.rows.size(), 12u);
        const std::string fit = FitText(FitOfRun(c.rows, c.endDate));
        ASSERT_FALSE(fit.empty());
        const std::string path =
            std::string(TORV_SOURCE_DIR "/tests/golden/history_fit/") + c.name + ".txt";
        if (std::getenv("TORV_WRITE_GOLDEN")) {
            std::ofstream(path, std::ios::binary) << fit;
            continue;
        }
        const std::string golden = ReadText(path);
        ASSERT_FALSE(golden.empty()) << path;
        // The first differing line, not two screens of hex.
        std::istringstream got(fit), want(golden);
        std::string gotLine, wantLine;
        int line = 1;
        while (std::getline(want, wantLine)) {
            ASSERT_TRUE(std::getline(got, gotLine)) << "ends before line " << line;
            ASSERT_EQ(gotLine, wantLine) << "line " << line;
            ++line;
        }
        EXPECT_FALSE(std::getline(got, gotLine)) << "goes on after line " << line - 1;
    }
}

}  // namespace
}  // namespace torv
