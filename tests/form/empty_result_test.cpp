/*
 * Checks the text EmptyResultText gives after a run. Each run fills a RunForm with the twelve
 * example events and runs it to a chosen end date and threshold. The text is empty when events
 * were found. It says there is nothing to forecast when the end date is not after the last event,
 * and otherwise names the largest maximum or says the forecast has none.
 */
#include "form/empty_result.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "calc/base/run_limits.h"
#include "form/run_form.h"
#include "text/text_conversions.h"

namespace torv {
namespace {

/// The example's twelve rows (the last on 25.10.2024) run to `endDate`.
struct ExampleRun {
    RunForm form{RegionalSettings{}, {.threads = 1, .trig = TrigKernel::Fast}};

    ExampleRun(const std::string& endDate, const std::string& threshold) {
        form.WriteTableHeaders();
        std::ifstream file(TORV_SOURCE_DIR "/examples/events.tsv");
        std::string line;
        int32_t row = 0;
        // The row count is confirmed before any cell is filled.
        form.ConfirmInputCount("12");
        while (std::getline(file, line)) {
            const auto tab = line.find('\t');
            // Row 0 holds the headers from WriteTableHeaders, so the counter is raised before
            // writing and the first event goes to row 1.
            ++row;
            form.InputTable().SetCell(0, row, line.substr(0, tab));
            form.InputTable().SetCell(1, row, line.substr(tab + 1));
        }
        form.SetEndDateText(endDate);
        form.SetThresholdText(threshold);
        // A fixed current date, so runs do not depend on the day they are made.
        form.Run(CivilDate{2024, 6, 15});
    }
    // Dereferences the session's record, so Run must have left one.
    const RunRecord& record() const { return *form.Session().Record(); }
    std::optional<std::string> text() const { return EmptyResultText(record(), {}); }
};

TEST(EmptyResult, SaysWhyARunFoundNoEvent) {
    EXPECT_EQ(ExampleRun("31.12.2025", "5").text(), std::nullopt);
    EXPECT_EQ(ExampleRun("25.10.2024", "5").text(),
              "Дата окончания прогноза не позже последнего события (25.10.2024): "
              "прогнозировать нечего.");
    // An end date before the last event gets the same message as one equal to it.
    EXPECT_EQ(ExampleRun("01.01.2023", "5").text(),
              "Дата окончания прогноза не позже последнего события (25.10.2024): "
              "прогнозировать нечего.");
    EXPECT_EQ(ExampleRun("26.10.2024", "5").text(),
              "Нет событий выше порога 5: у прогноза до 26.10.2024 нет ни одного максимума. "
              "Продлите прогноз, указав более позднюю дату окончания.");
}

// The largest maximum named is the event a threshold below everything
// finds with the largest level-1 value, on its day.
TEST(EmptyResult, NamesTheLargestMaximumOfTheForecast) {
    const ExampleRun all("31.12.2025", "-1000");
    ASSERT_FALSE(all.record().events.empty());
    RecordedEvent largest = all.record().events.front();
    for (const RecordedEvent& event : all.record().events) {
        // The strict comparison keeps the earliest of equal maxima.
        if (event.Level(1) > largest.Level(1)) largest = event;
    }
    // Rounding up and adding 1 puts the threshold above every maximum: a largest value of 4.37
    // gives 6.
    const double above = std::ceil(largest.Level(1)) + 1;
    const ExampleRun none("31.12.2025", NumberToText(above, {}));
    ASSERT_TRUE(none.record().events.empty());
    // The named maximum is rounded to two decimals, so 4.376 shows as 4.38. Its day count plus
    // kDayEpoch is formatted as the date.
    EXPECT_EQ(none.text(), "Нет событий выше порога " + NumberToText(above, {}) +
                               ": наибольший максимум прогноза " +
                               NumberToText(std::round(largest.Level(1) * 100) / 100, {}) + " (" +
                               DateTimeToText(largest.day + kDayEpoch, {}) +
                               "). Уменьшите порог или откройте «События при пороге».");
}

}  // namespace
}  // namespace torv
