/*
 * Tests how WorkDocument tracks edits to its form against runs and checks. The first test applies
 * each kind of form edit and watches the revision counter rise, then shows that a no-op set leaves
 * it unchanged. The second test types a twelve-row example and brackets each run with RunStarting
 * and RunEnded, and each check with CheckStarting and CheckEnded. It then follows ChangedSinceRun,
 * ChangedSinceCheck and the recorded basis's origin through a completed run, a failed run and
 * another completed run.
 */
#include "form/work_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "calc/base/errors.h"

namespace torv {
namespace {

// A fixed date passed to Run, so results never depend on the clock.
constexpr CivilDate kToday{2024, 6, 15};

/// Twelve events a year apart or less, typed in with the fields.
void TypeExample(RunForm& form) {
    static const char* const kRows[][2] = {
        {"12.01.2022", "14"}, {"03.04.2022", "22,5"}, {"19.06.2022", "9"},  {"28.09.2022", "17"},
        {"15.12.2022", "11"}, {"02.03.2023", "19"},   {"21.05.2023", "8"},  {"30.08.2023", "16"},
        {"11.11.2023", "13"}, {"05.02.2024", "21"},   {"18.04.2024", "10"}, {"25.07.2024", "15"}};
    // The count is confirmed before any cell is set. Cells are then written from row 1, with
    // column 0 taking the date text and column 1 the value.
    form.ConfirmInputCount("12");
    for (int r = 0; r < 12; ++r) {
        form.InputTable().SetCell(0, r + 1, kRows[r][0]);
        form.InputTable().SetCell(1, r + 1, kRows[r][1]);
    }
    form.SetEndDateText("31.12.2025");
    form.SetThresholdText("5");
}

// Brackets one run as the document expects: RunStarting first, then RunEnded told whether Run
// returned without throwing Error. That outcome decides whether the run's inputs become the new
// basis.
bool RunCompleted(WorkDocument& document) {
    document.RunStarting();
    bool completed = true;
    try {
        document.Form().Run(kToday);
    } catch (const Error&) {
        completed = false;
    }
    document.RunEnded(completed);
    return completed;
}

// Every kind of change advances the revision; setting a text to what it is
// does not.
TEST(WorkDocument, EveryChangeAdvancesTheRevision) {
    WorkDocument document(RegionalSettings{}, {.threads = 1});
    RunForm& form = document.Form();
    // Each entry runs once, in order, on the same form, so each must alter something the earlier
    // entries left as it was.
    const std::function<void()> changes[] = {
        [&] { form.ConfirmInputCount("3"); },
        [&] { form.InputTable().SetCell(0, 1, "12.01.2022"); },
        [&] { form.SetEndDateText("31.12.2025"); },
        [&] { form.SetThresholdText("5"); },
        [&] { form.SetCountText("4"); },
        [&] {
            form.SetInputRows({{"01.01.2022", "1"}});
        },
        [&] { form.SetTexts(FormTexts{}); },
    };
    for (const auto& change : changes) {
        const uint64_t before = document.Revision();
        change();
        EXPECT_GT(document.Revision(), before);
    }
    const uint64_t settled = document.Revision();
    // Setting the threshold to its own current text is the no-op that must leave the revision
    // alone.
    form.SetThresholdText(form.ThresholdText());
    EXPECT_EQ(document.Revision(), settled);
}

// A record's basis is the inputs its run started from; a failed run leaves
// the old record's basis, and the inputs typed since count as changed.
TEST(WorkDocument, ResultsKeepTheInputsTheyCameFrom) {
    WorkDocument document(RegionalSettings{}, {.threads = 1});
    document.Form().WriteTableHeaders();
    TypeExample(document.Form());
    document.SetOrigin({InputOrigin::Table, "A.csv"});
    // After a completed run the basis origin is A.csv and nothing counts as changed.
    ASSERT_TRUE(RunCompleted(document));
    EXPECT_FALSE(document.ChangedSinceRun());
    EXPECT_EQ(document.RunBasis()->origin.file, "A.csv");

    document.SetOrigin({InputOrigin::Table, "B.csv"});
    document.Form().InputTable().SetCell(1, 1, "15");
    EXPECT_TRUE(document.ChangedSinceRun());
    // A text that is not a date makes Run throw, so this run fails.
    document.Form().SetEndDateText("не дата");
    EXPECT_FALSE(RunCompleted(document));
    EXPECT_TRUE(document.ChangedSinceRun());
    // The failed run keeps A.csv as the basis, and the edits made since the first run still count
    // as changed.
    EXPECT_EQ(document.RunBasis()->origin.file, "A.csv");

    document.Form().SetEndDateText("31.12.2025");
    ASSERT_TRUE(RunCompleted(document));
    EXPECT_FALSE(document.ChangedSinceRun());
    EXPECT_EQ(document.RunBasis()->origin.file, "B.csv");

    // Straight after a completed run nothing counts as changed since a check, even before any
    // check has been made.
    EXPECT_FALSE(document.ChangedSinceCheck());
    document.CheckStarting();
    document.CheckEnded(true);
    EXPECT_FALSE(document.ChangedSinceCheck());
    document.Form().SetThresholdText("6");
    EXPECT_TRUE(document.ChangedSinceCheck());
    document.CheckStarting();
    document.CheckEnded(false);
    // A failed check does not clear the change made by the threshold edit.
    EXPECT_TRUE(document.ChangedSinceCheck());
}

}  // namespace
}  // namespace torv
