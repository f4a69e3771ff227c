/*
 * Paints a run's report onto a paged device and writes it as a PDF. The first page holds the run's
 * parameters, the forecast chart and a table of events, and a further page covers the check on the
 * history when that check used the same rows. Pages keeps the vertical position y in points and
 * starts each new page with its footer. The helper functions draw at y and then move it down.
 * WriteRunReportPdf paints into memory first and writes the bytes atomically through
 * WriteFileBytes.
 */
#include "report/run_report.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <atomic>
#include <filesystem>

#include "calc/base/run_limits.h"
#include "chart/chart_style.h"
#include "chart/forecast_plot.h"
#include "chart/hindcast_diagram.h"
#include "chart/history_fit.h"
#include "form/hindcast_text.h"
#include "qt/write_file.h"
#include "text/text_conversions.h"

namespace torv {

namespace {

// Sizes in points: the painter is scaled so that one unit is a point.
constexpr double kTitleSize = 16;
// Body text size, the height of a parameter's line and the height of a table row, all in points.
constexpr double kTextSize = 9.5;
constexpr double kLine = 14;
constexpr double kRowLine = 13;

// Reads the calculation's text as UTF-8.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

/// Draws page after page; `y` is the height used on the current page.
class Pages {
public:
    Pages(QPagedPaintDevice& device, QPainter& painter) : device_(device), painter_(painter) {
        const QPageLayout layout = device.pageLayout();
        const QRectF paint = layout.paintRectPoints();
        width_ = paint.width();
        height_ = paint.height();
        // Units of a point, from the page's paintable corner.
        const double scale = device.logicalDpiX() / 72.0;
        painter.scale(scale, scale);
        fontScale_ = 1 / scale;
    }
    double width() const { return width_; }
    double height() const { return height_; }
    /// A font of `points`, sized for the device under the painter's scale.
    QFont Font(double points, bool bold = false) const {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setStyleHint(QFont::SansSerif);
        font.setPointSizeF(points * fontScale_);
        font.setBold(bold);
        return font;
    }
    double y = 0;
    // Whether `height` more points still fit below y on this page.
    bool fits(double height) const { return y + height <= height_; }
    void next() {
        device_.newPage();
        y = 0;
        ++page_;
        // Each new page gets its footer at once; PaintRunReport draws the first page's footer
        // itself.
        footer();
    }
    void footer() {
        painter_.setFont(Font(7.5));
        painter_.setPen(Qt::gray);
        // A strip 10 points high at the page's foot, right-aligned.
        painter_.drawText(QRectF(0, height_ - 10, width_, 10), Qt::AlignRight,
                          QStringLiteral("Прогноз torv · страница %1").arg(page_));
        // Otherwise later text would be drawn gray.
        painter_.setPen(Qt::black);
    }

private:
    QPagedPaintDevice& device_;
    QPainter& painter_;
    double fontScale_ = 1;
    double width_ = 0;
    double height_ = 0;
    int page_ = 1;
};

void TableHeader(QPainter& painter, Pages& pages, const double columns[4]) {
    painter.setFont(pages.Font(kTextSize, true));
    const QString headers[] = {QStringLiteral("Прогноз даты"),
                               QStringLiteral("Прогноз величины события"),
                               QStringLiteral("Вклад последнего уровня")};
    for (int c = 0; c < 3; ++c) {
        // Each cell is 6 points narrower than its column, which leaves a gap. The date is
        // left-aligned and the numbers right-aligned.
        painter.drawText(QRectF(columns[c], pages.y, columns[c + 1] - columns[c] - 6, kRowLine),
                         c == 0 ? Qt::AlignLeft : Qt::AlignRight, headers[c]);
    }
    // The rule falls 1 point above the new y, just under the header's text.
    pages.y += kRowLine + 2;
    painter.drawLine(QPointF(0, pages.y - 1), QPointF(pages.width(), pages.y - 1));
    // Rows drawn after the header use the regular font.
    painter.setFont(pages.Font(kTextSize));
}

/// `plot`, drawn as vectors at the page's width and `height` points high
/// where the page's space begins.
void DrawPlot(QPainter& painter, Pages& pages, QCustomPlot& plot, double height) {
    // The plot is laid out 1.6 times larger than its place and scaled back down. A place of 500 by
    // 275 points gives an 800 by 440 plot, drawn at a scale of 0.625.
    const QSize size(static_cast<int>(pages.width() * 1.6), static_cast<int>(height * 1.6));
    plot.resize(size);
    painter.save();
    painter.translate(0, pages.y);
    painter.scale(pages.width() / size.width(), height / size.height());
    QCPPainter plotPainter;
    // Drawn through the report's painter: QCPPainter needs its own
    // device, so the plot is rendered to a picture first.
    QPicture picture;
    plotPainter.begin(&picture);
    // Both modes tell QCustomPlot that it paints for a vector device and must cache nothing in
    // pixmaps.
    plotPainter.setMode(QCPPainter::pmVectorized);
    plotPainter.setMode(QCPPainter::pmNoCaching);
    plot.toPainter(&plotPainter, size.width(), size.height());
    plotPainter.end();
    // A picture plays back scaled from its own resolution to the device's.
    const double playback =
        static_cast<double>(picture.logicalDpiX()) / painter.device()->logicalDpiX();
    painter.scale(playback, playback);
    painter.drawPicture(0, 0, picture);
    painter.restore();
    // Leaves 10 points of space below the plot.
    pages.y += height + 10;
}

/// A paragraph that wraps at the page's width; the height it took.
void Paragraph(QPainter& painter, Pages& pages, const QString& text, const QFont& font) {
    painter.setFont(font);
    // The 1000-point room keeps the wrapped text from being cut. Its measured height then moves y
    // down, with 6 points after it.
    const QRectF room(0, pages.y, pages.width(), 1000);
    const QRectF used = painter.boundingRect(room, Qt::AlignLeft | Qt::TextWordWrap, text);
    painter.drawText(room, Qt::AlignLeft | Qt::TextWordWrap, text);
    pages.y += used.height() + 6;
}

/// The page of the check on the history.
void CheckPage(QPainter& painter, Pages& pages, const HindcastResult& check,
               const RegionalSettings& settings) {
    // The check always begins on a page of its own.
    pages.next();
    painter.setFont(pages.Font(kTitleSize, true));
    painter.drawText(QRectF(0, 0, pages.width(), 24), Qt::AlignLeft,
                     QStringLiteral("Проверка на истории"));
    pages.y = 30;
    Paragraph(painter, pages, Text(HindcastCheckParameters(check, settings)),
              pages.Font(kTextSize));
    Paragraph(painter, pages, Text(HindcastVerdict(check, settings)) + '.',
              pages.Font(kTextSize + 1, true));
    Paragraph(painter, pages, Text(HindcastSummary(check, check.toleranceDays, settings)) + '.',
              pages.Font(kTextSize));
    // Drawn only when HindcastShortfall has something to say for the plan.
    if (const std::string shortfall = HindcastShortfall(check.plan); !shortfall.empty()) {
        Paragraph(painter, pages, Text(shortfall) + '.', pages.Font(kTextSize - 0.5));
    }
    // torv's row and the baselines'.
    const HindcastTable table = HindcastBaselinesTable(check, settings);
    const double w = pages.width();
    // Seven edges for up to six columns. At a width of 500 points they lie at 0, 140, 200, 260,
    // 330, 390 and 500.
    const double columns[] = {0, w * 0.28, w * 0.40, w * 0.52, w * 0.66, w * 0.78, w};
    const auto row = [&](const std::vector<std::string>& cells, bool bold) {
        painter.setFont(pages.Font(kTextSize - 0.5, bold));
        double height = kRowLine;
        // Cells past the sixth have no column and are left out.
        for (std::size_t c = 0; c < cells.size() && c + 1 < std::size(columns); ++c) {
            // A cell may wrap over three rows' height. The row takes the height of its tallest
            // cell, and at least one row.
            const QRectF cell(columns[c], pages.y, columns[c + 1] - columns[c] - 6, 3 * kRowLine);
            const int align = (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::TextWordWrap;
            height = std::max(height, painter.boundingRect(cell, align, Text(cells[c])).height());
            painter.drawText(cell, align, Text(cells[c]));
        }
        pages.y += height + 2;
    };
    row(table.headers, true);
    painter.drawLine(QPointF(0, pages.y - 1), QPointF(w, pages.y - 1));
    for (const auto& cells : table.rows) row(cells, false);
    pages.y += 8;
    QCustomPlot plot;
    QCPTextElement* title = PreparePlot(&plot);
    DrawErrorDiagram(&plot, title, check, settings);
    // The error diagram is 0.8 of the width high. When the height left on the page less 24 points
    // is smaller, it takes that instead.
    DrawPlot(painter, pages, plot, std::min(w * 0.8, pages.height() - pages.y - 24));
}

}  // namespace

// True only when the check's input rows and the run's rows match in count and, one by one, in date
// and value, compared exactly.
bool CheckedOnRunRows(const HindcastResult& check, const RunRecord& record) {
    const auto& rows = check.input.rows;
    if (rows.size() != record.rows.size()) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].dateTime != record.rows[i].dateTime || rows[i].value != record.rows[i].value) {
            return false;
        }
    }
    return true;
}

void PaintRunReport(QPagedPaintDevice& device, std::shared_ptr<const RunRecord> record,
                    const RegionalSettings& settings, const files::RunFacts& facts,
                    const HindcastResult* check) {
    // A4 portrait with 18 mm side margins and 16 mm top and bottom margins, set before the painter
    // opens the device.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(18, 16, 18, 16), QPageLayout::Millimeter));
    QPainter painter(&device);
    // From here on the painter's units are points, counted from the paintable corner.
    Pages pages(device, painter);
    pages.footer();

    painter.setFont(pages.Font(kTitleSize, true));
    painter.drawText(QRectF(0, 0, pages.width(), 24), Qt::AlignLeft,
                     QStringLiteral("Прогноз torv"));
    pages.y = 30;
    painter.setFont(pages.Font(kTextSize));
    // Each parameter gets its bold name in a 160-point column and its value to the right.
    for (const files::RunParameter& p : files::RunParameters(*record, settings, facts)) {
        painter.setFont(pages.Font(kTextSize, true));
        painter.drawText(QRectF(0, pages.y, 160, kLine), Qt::AlignLeft, Text(p.name) + ':');
        painter.setFont(pages.Font(kTextSize));
        painter.drawText(QRectF(160, pages.y, pages.width() - 160, kLine), Qt::AlignLeft,
                         Text(p.value));
        pages.y += kLine;
    }
    pages.y += 8;

    // The Forecast view, drawn as vectors at the page's width.
    {
        QCustomPlot plot;
        ForecastPlot forecast(&plot, settings);
        // A cancel flag that is never set, so the fit runs to its end here.
        const std::atomic<bool> never{false};
        const std::optional<HistoryFit> fit = ComputeHistoryFit(*record, never);
        forecast.setRecord(record);
        // Without a fit the chart is drawn with the record alone.
        if (fit) forecast.setHistoryFit(*fit);
        DrawPlot(painter, pages, plot, pages.width() * 0.55);
    }

    painter.setFont(pages.Font(kTextSize - 0.5));
    const QRectF note(0, pages.y, pages.width(), 2 * kLine);
    painter.drawText(note, Qt::AlignLeft | Qt::TextWordWrap, Text(files::kLastLevelExplanation));
    // y moves down by two lines whatever the explanation's length.
    pages.y += 2 * kLine + 4;

    const double w = pages.width();
    const double columns[4] = {0, w * 0.30, w * 0.65, w};
    // A check made on other rows than this run's gets no page in this report.
    const bool withCheck = check && CheckedOnRunRows(*check, *record);
    // With no events, one line replaces the table, and the check's page still follows.
    if (record->events.empty()) {
        painter.setFont(pages.Font(kTextSize));
        painter.drawText(QRectF(0, pages.y, w, kLine), Qt::AlignLeft,
                         QStringLiteral("Событий выше порога нет."));
        if (withCheck) CheckPage(painter, pages, *check, settings);
        return;
    }
    // The header moves to a new page unless three rows fit where it would go, so it does not stand
    // alone at a page's foot.
    if (!pages.fits(3 * kRowLine)) pages.next();
    TableHeader(painter, pages, columns);
    for (const RecordedEvent& event : record->events) {
        // A row needs its own height and 12 more points; each new page repeats the header.
        if (!pages.fits(kRowLine + 12)) {
            pages.next();
            TableHeader(painter, pages, columns);
        }
        // The date comes from the event's day counted from kDayEpoch, followed by its total and
        // event.Level(kLevelCount).
        const QString cells[] = {Text(DateTimeToText(event.day + kDayEpoch, settings)),
                                 Text(NumberToText(event.total, settings)),
                                 Text(NumberToText(event.Level(kLevelCount), settings))};
        for (int c = 0; c < 3; ++c) {
            painter.drawText(QRectF(columns[c], pages.y, columns[c + 1] - columns[c] - 6, kRowLine),
                             c == 0 ? Qt::AlignLeft : Qt::AlignRight, cells[c]);
        }
        pages.y += kRowLine;
    }
    if (withCheck) CheckPage(painter, pages, *check, settings);
}

files::Result<files::Done> WriteRunReportPdf(const QString& path,
                                             std::shared_ptr<const RunRecord> record,
                                             const RegionalSettings& settings,
                                             const files::RunFacts& facts,
                                             const HindcastResult* check) {
    // Nothing reaches the file until the whole PDF is made.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The painter inside PaintRunReport and this writer both end within this scope, which
        // finishes the PDF in bytes before they are written.
        QPdfWriter pdf(&buffer);
        pdf.setCreator(QStringLiteral("torv"));
        pdf.setTitle(QStringLiteral("Прогноз torv"));
        // At 288 dpi, Pages scales the painter by 4.
        pdf.setResolution(288);
        PaintRunReport(pdf, std::move(record), settings, facts, check);
    }
    return WriteFileBytes(path, bytes);
}

}  // namespace torv
