// torv-cli --plot, run as a program with no display to draw on.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The example input that every run here reads; its table is the one the golden tests check.
const std::string kExample = std::string(TORV_EXAMPLES_DIR) + "/events.tsv";

// status stays -1 when the pipe could not be opened or the program did not exit normally, so no
// real exit code can be mistaken for it.
struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string ReadWhole(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class PlotTest : public ::testing::Test {
protected:
    // mkdtemp replaces the trailing XXXXXX of the array in place, so each test gets a folder of
    // its own and dir_ takes its real name from the changed pattern.
    void SetUp() override {
        char pattern[] = "/tmp/torv-plot-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    // Removes the folder with the stderr file and any picture or report a failed case left behind.
    void TearDown() override { fs::remove_all(dir_); }

    /// torv-cli on the shipped example, with no display and a platform that
    /// would need one: --plot must not care.
    Outcome Run(const std::string& args) const {
        // Standard error goes to a file in the test's folder, so the pipe carries standard output
        // alone and the two can be compared apart.
        const fs::path err = dir_ / "stderr";
        // env -u removes both display variables while QT_QPA_PLATFORM names a platform that needs
        // a display, so a run passes only if --plot draws without one. The arguments are joined as
        // shell words, each separated by a space.
        const std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb " + std::string(TORV_CLI_PATH) +
            " --short-date-format dd.MM.yyyy --decimal-separator , " + args + " 2>" + err.string();
        Outcome outcome;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return outcome;
        char buffer[4096];
        // fread returns 0 at end of output or on error, which ends the loop.
        while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
            outcome.out.append(buffer, n);
        }
        const int status = pclose(pipe);
        // A run ended by a signal gets -1, the same as a pipe that never opened.
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.err = ReadWhole(err);
        return outcome;
    }

    fs::path dir_;
};

// Reads four bytes at `at`, most significant first; the bytes 00 00 02 80 give 2 × 256 + 128 =
// 640. The caller must make sure that at + 4 does not pass the end.
uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

TEST_F(PlotTest, WritesTheForecastViewAndLeavesTheOutputAlone) {
    const std::string run = "--end-date 31.12.2025 --threshold 5 " + kExample;
    // The run without --plot, whose standard output every plotting run must repeat exactly.
    const Outcome plain = Run(run);
    ASSERT_EQ(plain.status, 0) << plain.err;

    struct Case {
        std::string file;
        std::string sizeFlag;
        int width, height;
    };
    const Case cases[] = {
        {"forecast.png", "--plot-size 640x480", 640, 480},
        {"forecast.svg", "--plot-size 800x300", 800, 300},
        // A PDF without a size is an A4 page across.
        {"Forecast.PDF", "", 842, 595},
        {"sized.pdf", "--plot-size 1200x700", 1200, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path picture = dir_ / c.file;
        // An empty sizeFlag leaves two spaces in a row, which the shell reads as one separator.
        const Outcome r = Run("--plot " + picture.string() + " " + c.sizeFlag + " " + run);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, plain.out);
        EXPECT_EQ(r.err, "");
        const std::string bytes = ReadWhole(picture);
        ASSERT_GT(bytes.size(), 1000u);
        const std::string size = std::to_string(c.width) + " " + std::to_string(c.height);
        if (c.file.ends_with(".png")) {
            // A PNG starts with its 8-byte signature, then the first chunk's 4-byte length; the
            // chunk type therefore sits at 12, the width at 16 and the height at 20, as in the 640
            // × 480 case.
            ASSERT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
            EXPECT_EQ(bytes.substr(12, 4), "IHDR");
            EXPECT_EQ(BigEndian32(bytes, 16), uint32_t(c.width));
            EXPECT_EQ(BigEndian32(bytes, 20), uint32_t(c.height));
        } else if (c.file.ends_with(".svg")) {
            EXPECT_EQ(bytes.substr(0, 5), "<?xml");
            EXPECT_NE(bytes.find("viewBox=\"0 0 " + size + "\""), std::string::npos);
            // The legend's texts are in the picture.
            EXPECT_NE(bytes.find("Продолжение ряда"), std::string::npos);
        } else {
            EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
            // One page of the picture's size in points.
            const std::size_t box = bytes.find("/MediaBox [");
            ASSERT_NE(box, std::string::npos);
            // A second /MediaBox would mean a second page.
            EXPECT_EQ(bytes.find("/MediaBox [", box + 1), std::string::npos);
            double x0 = -1, y0 = -1, x1 = -1, y1 = -1;
            ASSERT_EQ(
                std::sscanf(bytes.c_str() + box, "/MediaBox [%lf %lf %lf %lf]", &x0, &y0, &x1, &y1),
                4);
            // The box holds whole numbers, so comparing the doubles exactly is sound.
            EXPECT_EQ(x0, 0);
            EXPECT_EQ(y0, 0);
            EXPECT_EQ(x1, c.width);
            EXPECT_EQ(y1, c.height);
        }
        // Nothing else is left in the folder (no temporary file).
        std::size_t files = 0;
        // The comparison yields a bool, which adds 1 for each entry other than the stderr file.
        for (const auto& entry : fs::directory_iterator(dir_))
            files += entry.path() != dir_ / "stderr";
        EXPECT_EQ(files, 1u);
        // Removed so that the next case again expects exactly one file.
        fs::remove(picture);
    }
}

// The report: A4 pages whose text holds the run's parameters and every
// event's date, continued over pages with the table's header repeated.
TEST_F(PlotTest, TheReportHoldsTheParametersAndEveryEvent) {
    for (const char* threshold : {"5", "-100"}) {
        SCOPED_TRACE(threshold);
        const std::string run =
            std::string("--end-date 31.12.2025 --threshold ") + threshold + " " + kExample;
        const fs::path report = dir_ / "report.pdf";
        const Outcome r = Run("--report " + report.string() + " " + run);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, Run(run).out);
        const std::string pdf = ReadWhole(report);
        ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
        // Every page A4 upright.
        std::size_t pages = 0;
        for (std::size_t at = pdf.find("/MediaBox ["); at != std::string::npos;
             at = pdf.find("/MediaBox [", at + 1)) {
            double x0, y0, x1, y1;
            ASSERT_EQ(
                std::sscanf(pdf.c_str() + at, "/MediaBox [%lf %lf %lf %lf]", &x0, &y0, &x1, &y1),
                4);
            // 595.3 × 841.9 points is A4 upright (210 × 297 mm); the tolerance allows for rounding
            // in the writer.
            EXPECT_NEAR(x1, 595.3, 0.5);
            EXPECT_NEAR(y1, 841.9, 0.5);
            ++pages;
        }
        ASSERT_GE(pages, 1u);
        const fs::path text = dir_ / "report.txt";
        // pdftotext must be installed; -layout keeps each table row on one line of text, so dates
        // and headers can be found as plain strings.
        ASSERT_EQ(
            std::system(("pdftotext -layout " + report.string() + " " + text.string()).c_str()), 0);
        const std::string words = ReadWhole(text);
        EXPECT_NE(words.find("Порог защиты от помех:"), std::string::npos);
        EXPECT_NE(words.find(std::string(threshold)), std::string::npos);
        EXPECT_NE(words.find("31.12.2025"), std::string::npos);
        EXPECT_NE(words.find("events.tsv"), std::string::npos);
        // Every event's date, as the result table has it.
        std::istringstream table(r.out);
        std::string line;
        // Skips the table's header line.
        std::getline(table, line);
        std::size_t events = 0;
        while (std::getline(table, line)) {
            // The date is the row's first tab-separated field; a row with an empty first field is
            // not counted.
            const std::string date = line.substr(0, line.find('\t'));
            if (date.empty()) continue;
            EXPECT_NE(words.find(date), std::string::npos) << date;
            ++events;
        }
        std::size_t headers = 0;
        for (std::size_t at = words.find("Прогноз даты"); at != std::string::npos;
             at = words.find("Прогноз даты", at + 1)) {
            ++headers;
        }
        // One header on each page shows that the table's header is repeated wherever it continues.
        EXPECT_EQ(headers, pages);
        if (std::string(threshold) == "-100") EXPECT_GT(pages, 1u) << events << " events";
        fs::remove(report);
        fs::remove(text);
    }
}

// Each case must fail before anything is drawn: no output, the expected message, and no picture or
// temporary file left behind.
TEST_F(PlotTest, WritesNoFileWhenSomethingFails) {
    struct Case {
        std::string what;
        std::string args;
        int status;
        std::string err;
    };
    const std::string picture = (dir_ / "forecast.png").string();
    const Case cases[] = {
        {"a failed run", "--end-date x --threshold 5 --plot " + picture, 1,
         "'x' is not a valid date and time.\n"},
        {"an unknown picture format",
         "--end-date 31.12.2025 --threshold 5 --plot " + (dir_ / "forecast.jpg").string(), 2,
         "имя файла графика должно оканчиваться на .png, .svg или .pdf"},
        {"a size too small",
         "--end-date 31.12.2025 --threshold 5 --plot-size 50x50 --plot " + picture, 2,
         "от 100 до 8000"},
        {"a size without a height",
         "--end-date 31.12.2025 --threshold 5 --plot-size 1200 --plot " + picture, 2,
         "например 1200x700"},
        {"a folder that does not exist",
         "--end-date 31.12.2025 --threshold 5 --plot " + (dir_ / "none" / "f.png").string(), 2,
         "torv-cli: Не удалось записать файл «f.png»: нет такого файла или папки"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = Run(c.args + " " + kExample);
        // A failed forecast exits with 1, while bad --plot or --plot-size values and an unwritable
        // path exit with 2.
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        std::size_t files = 0;
        for (const auto& entry : fs::directory_iterator(dir_))
            files += entry.path() != dir_ / "stderr";
        // Only the stderr file may be in the folder, since the failed write created nothing.
        EXPECT_EQ(files, 0u);
    }
}

}  // namespace
