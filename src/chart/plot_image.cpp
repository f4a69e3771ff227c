/*
 * Saves or copies a QCustomPlot as a picture. The format follows the path's suffix, and SVG exists
 * only when built with TORV_SVG. SavePlotImage draws the whole picture into memory and only then
 * writes the bytes through WriteFileBytes, so a failed drawing writes no file. AskAndSavePlotImage
 * asks for a path, adds the chosen filter's suffix when the name has no known one, and takes the
 * size from SavedPlotSize.
 */
#include "chart/plot_image.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#ifdef TORV_SVG
#include <QSvgGenerator>
#endif

#include "qt/save_dialog.h"
#include "qt/write_file.h"

namespace torv {

namespace {

const QString kPictureTitle = QStringLiteral("Прогноз torv");

#ifdef TORV_SVG
const QString kSuffixesText = QStringLiteral(".png, .svg или .pdf");
#else
const QString kSuffixesText = QStringLiteral(".png или .pdf");
#endif

/// Draws the plot as vectors, as QCustomPlot's own PDF export does.
void DrawVectorized(QCustomPlot& plot, QPaintDevice& device, QSize size) {
    QCPPainter painter(&device);
    // Vectorized mode keeps lines and text as vector drawing rather than one pixmap, and no
    // caching stops layers from being painted into the output as bitmaps.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    plot.toPainter(&painter, size.width(), size.height());
    painter.end();
}

bool WritePicture(QCustomPlot& plot, ImageFormat format, QIODevice& file, QSize size) {
    switch (format) {
        case ImageFormat::Png: {
            // PNG is a raster of exactly `size` pixels; a null pixmap counts as a failure.
            const QPixmap pixmap = plot.toPixmap(size.width(), size.height());
            return !pixmap.isNull() && pixmap.save(&file, "PNG");
        }
        case ImageFormat::Svg: {
#ifdef TORV_SVG
            QSvgGenerator svg;
            svg.setOutputDevice(&file);
            svg.setSize(size);
            svg.setViewBox(QRect(QPoint(0, 0), size));
            svg.setTitle(kPictureTitle);
            DrawVectorized(plot, svg, size);
            return true;
#else
            return false;
#endif
        }
        case ImageFormat::Pdf: {
            QPdfWriter pdf(&file);
            pdf.setCreator(QStringLiteral("torv"));
            pdf.setTitle(kPictureTitle);
            // At 72 dots per inch one device unit is one PDF point, so `size` in points maps one
            // to one onto the margin-free page.
            pdf.setResolution(72);
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            // The A4 landscape size gets the named A4 page; any other size becomes a custom page
            // of exactly that many points.
            if (size == kA4LandscapePoints) {
                pdf.setPageSize(QPageSize(QPageSize::A4));
                pdf.setPageOrientation(QPageLayout::Landscape);
            } else {
                pdf.setPageSize(
                    QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch));
            }
            DrawVectorized(plot, pdf, size);
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<ImageFormat> ImageFormatOfPath(const QString& path) {
    // The suffix is compared in lower case, so "Chart.PNG" is PNG; a name with no suffix or
    // another suffix gives nullopt.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) return ImageFormat::Png;
#ifdef TORV_SVG
    if (suffix == QLatin1String("svg")) return ImageFormat::Svg;
#endif
    if (suffix == QLatin1String("pdf")) return ImageFormat::Pdf;
    return std::nullopt;
}

QString UnknownImageFormatMessage(const QString& path) {
    return QStringLiteral(
               "Не понятно, в каком виде сохранить «%1»: имя файла должно оканчиваться на %2")
        .arg(path, kSuffixesText);
}

files::Result<files::Done> SavePlotImage(QCustomPlot& plot, const QString& path, QSize size) {
    const std::optional<ImageFormat> format = ImageFormatOfPath(path);
    // An unknown suffix fails before anything is drawn.
    if (!format) return files::Failure{UnknownImageFormatMessage(path).toStdString()};
    // Drawn whole first, then written as every file of the program is.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!WritePicture(plot, *format, buffer, size)) {
        return files::Failure{
            QStringLiteral("Не удалось нарисовать изображение для «%1»").arg(path).toStdString()};
    }
    // Closed before the bytes are handed on, once the drawing has finished.
    buffer.close();
    return WriteFileBytes(path, bytes);
}

QSize SavedPlotSize(const QCustomPlot& plot, const QString& path) {
    // A PDF gets an A4 landscape page whatever the widget's size; PNG and SVG take the widget's
    // current size.
    return ImageFormatOfPath(path) == ImageFormat::Pdf ? kA4LandscapePoints : plot.size();
}

files::Result<files::Done> AskAndSavePlotImage(QWidget* parent, QCustomPlot& plot,
                                               const QString& suggestedName) {
    const QString png = QStringLiteral("Изображение PNG (*.png)");
    const QString svg = QStringLiteral("Рисунок SVG (*.svg)");
    const QString pdf = QStringLiteral("Документ PDF (*.pdf)");
    QString filter = png;
#ifdef TORV_SVG
    const QString filters = png + QStringLiteral(";;") + svg + QStringLiteral(";;") + pdf;
#else
    const QString filters = png + QStringLiteral(";;") + pdf;
#endif
    QString path = AskSaveFileName(parent, QStringLiteral("Сохранить изображение"), suggestedName,
                                   filters, &filter);
    // An empty path means the dialog was cancelled; this counts as done, with nothing written.
    if (path.isEmpty()) return files::Done{};
    // A name without a known suffix gets the chosen filter's: "chart" with the PDF filter becomes
    // "chart.pdf", and "chart.txt" with the PNG filter becomes "chart.txt.png".
    if (!ImageFormatOfPath(path)) {
        path += filter == svg   ? QStringLiteral(".svg")
                : filter == pdf ? QStringLiteral(".pdf")
                                : QStringLiteral(".png");
    }
    return SavePlotImage(plot, path, SavedPlotSize(plot, path));
}

void CopyPlotImage(QCustomPlot& plot) {
    // Copied as a raster at the widget's current size.
    QGuiApplication::clipboard()->setImage(plot.toPixmap().toImage());
}

}  // namespace torv
