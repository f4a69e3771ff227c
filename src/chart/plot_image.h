#pragma once

#include <QSize>
#include <QString>
#include <optional>

class QCustomPlot;
class QWidget;

namespace torv {

enum class ImageFormat { Png, Svg, Pdf };

/// An A4 page in landscape, in points: a PDF of this size is made an A4
/// page, as printers and viewers expect one.
inline constexpr QSize kA4LandscapePoints{842, 595};

/// The format a picture's file name asks for by its extension (any case);
/// nullopt for any other.
std::optional<ImageFormat> ImageFormatOfPath(const QString& path);

/// The message for a file name whose extension names no picture format.
QString UnknownImageFormatMessage(const QString& path);

/// Draws `plot` at `size` pixels into a PNG, SVG or PDF file chosen by the
/// extension (a PDF page of `size` points). The file is replaced only when
/// the whole picture is written; returns the message of what failed.
std::optional<QString> SavePlotImage(QCustomPlot& plot, const QString& path, QSize size);

/// The size a picture of `plot` is saved at: an A4 page for a PDF, which is
/// a page to print; the view's size for a PNG or SVG.
QSize SavedPlotSize(const QCustomPlot& plot, const QString& path);

/// Asks where to save the plot's picture in the save dialog of
/// qt/save_dialog.h (PNG, SVG or PDF, the extension of the chosen filter
/// added to a name without one) and saves it there at SavedPlotSize; the
/// message of what failed, none when saved or cancelled.
std::optional<QString> AskAndSavePlotImage(QWidget* parent, QCustomPlot& plot,
                                           const QString& suggestedName);

/// The plot as it is on screen, onto the clipboard.
void CopyPlotImage(QCustomPlot& plot);

}  // namespace torv
