#include "files/file_result.h"
#pragma once
#include <QSize>
#include <QString>
#include <optional>

#include "files/file_result.h"
class QCustomPlot;
#include "files/file_result.h"
class QWidget;
#include "files/file_result.h"
namespace torv {
#include "files/file_result.h"
enum class ImageFormat { Png, Svg, Pdf };
#include "files/file_result.h"
/// An A4 page in landscape, in points: a PDF of this size is made an A4
#include "files/file_result.h"
/// page, as printers and viewers expect one.
#include "files/file_result.h"
inline constexpr QSize kA4LandscapePoints{842, 595};
#include "files/file_result.h"
/// The format a picture's file name asks for by its extension (any case);
#include "files/file_result.h"
/// nullopt for any other.
#include "files/file_result.h"
std::optional<ImageFormat> ImageFormatOfPath(const QString& path);
#include "files/file_result.h"
/// The message for a file name whose extension names no picture format.
#include "files/file_result.h"
QString UnknownImageFormatMessage(const QString& path);
#include "files/file_result.h"
/// Draws `plot` at `size` pixels into a PNG, SVG or PDF file chosen by the
#include "files/file_result.h"
/// extension (a PDF page of `size` points). The file is replaced only when
#include "files/file_result.h"
/// the whole picture is written; refused with the message of what failed.
#include "files/file_result.h"
files::Result<files::Done> SavePlotImage(QCustomPlot& plot, const QString& path, QSize size);
#include "files/file_result.h"
/// The size a picture of `plot` is saved at: an A4 page for a PDF, which is
#include "files/file_result.h"
/// a page to print; the view's size for a PNG or SVG.
#include "files/file_result.h"
QSize SavedPlotSize(const QCustomPlot& plot, const QString& path);
#include "files/file_result.h"
/// Asks where to save the plot's picture in the save dialog of
#include "files/file_result.h"
/// qt/save_dialog.h (PNG, SVG or PDF, the extension of the chosen filter
#include "files/file_result.h"
/// added to a name without one) and saves it there at SavedPlotSize; the
#include "files/file_result.h"
/// failure of the save; done when saved or cancelled.
#include "files/file_result.h"
files::Result<files::Done> AskAndSavePlotImage(QWidget* parent, QCustomPlot& plot,
#include "files/file_result.h"
                                               const QString& suggestedName);
#include "files/file_result.h"
/// The plot as it is on screen, onto the clipboard.
#include "files/file_result.h"
void CopyPlotImage(QCustomPlot& plot);
#include "files/file_result.h"
}  // namespace torv
