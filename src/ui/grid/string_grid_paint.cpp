// The drawing of StringGrid: only the rows in view are visited.

#include <QPainter>

#include "ui/grid/string_grid.h"

namespace torv {

namespace {

// The lines between body cells: a quarter of the way from the background to
// the text, so light grey (C0C0C0) on a white table and a dim line on a dark
// one, never louder than the text.
QColor BodyLineColor(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    // A weight of 63/255 with integer division. For white under black, 255 + (0 − 255) × 63 / 255
    // = 192 (C0). For black under white, 0 + 255 × 63 / 255 = 63.
    auto mix = [](int from, int to) { return from + (to - from) * 63 / 255; };
    return QColor(mix(base.red(), text.red()), mix(base.green(), text.green()),
                  mix(base.blue(), text.blue()));
}

}  // namespace

// Fixed header rows are drawn first and do not scroll vertically. Body rows follow from topRow
// under a clip, so a partly shown row cannot cover the header. Drawing stops at the first row or
// column past the viewport.
void StringGrid::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QPalette& pal = palette();
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int32_t fixed = table_->FixedRows();
    const Selection sel = selection();
    const bool focused = hasFocus();
    const int vLine = vertLineWidth();
    const QColor headerLine = pal.color(QPalette::Shadow);
    const QColor bodyLine = BodyLineColor(pal);

    auto drawRow = [&](int32_t row, int y, bool header) {
        // The pitch beyond the row's height is the thickness of the line under the row; zero draws
        // no line.
        const int hLine = (header ? headerPitch() : bodyPitch()) - rowHeight_;
        const bool vertLines = settings_.options.testFlag(header ? FixedVertLine : VertLine);
        int x = 0;
        for (int c = leftCol(); c < table_->ColCount() && x < width; ++c) {
            const QRect r(x, y, colWidth(c), rowHeight_);
            const bool current = c == currentCol() && row == currentRow();
            // The focused current cell is left out of the selection fill; it gets the base fill
            // and a dotted frame instead.
            const bool selected = !header && c >= sel.left && c <= sel.right && row >= sel.top &&
                                  row <= sel.bottom && !(current && focused);
            QColor textColor = pal.color(QPalette::Text);
            if (header) {
                p.fillRect(r, pal.button());
                p.setPen(pal.color(QPalette::Light));
                p.drawLine(r.topLeft(), r.topRight());
                p.drawLine(r.topLeft(), r.bottomLeft());
                p.setPen(pal.color(QPalette::Mid));
                p.drawLine(r.bottomLeft(), r.bottomRight());
                p.drawLine(r.topRight(), r.bottomRight());
                textColor = pal.color(QPalette::ButtonText);
            } else if (selected) {
                p.fillRect(r, pal.highlight());
                textColor = pal.color(QPalette::HighlightedText);
            } else {
                p.fillRect(r, pal.base());
            }
            const std::string& text = table_->Cell(c, row);
            // Empty cells skip the text drawing.
            if (!text.empty()) {
                p.setPen(textColor);
                // The text is inset by padding_ on the left and 1 pixel on the right.
                p.drawText(r.adjusted(padding_, 0, -1, 0),
                           Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                           QString::fromStdString(text));
            }
            // No focus frame while editing, since the line edit covers the cell.
            if (current && focused && !editing_) {
                QPen pen(pal.color(QPalette::Text), 1, Qt::DotLine);
                pen.setCosmetic(true);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawRect(r.adjusted(0, 0, -1, -1));
            }
            const QColor line = header ? headerLine : bodyLine;
            // The vertical line runs down through the horizontal line and the horizontal one runs
            // across the vertical, so their crossing is filled.
            if (vLine && vertLines) p.fillRect(x + r.width(), y, vLine, rowHeight_ + hLine, line);
            if (hLine) p.fillRect(x, y + rowHeight_, r.width() + vLine, hLine, line);
            x += colPitch(c);
        }
    };

    // Header rows scroll with leftCol, like the body.
    for (int32_t row = 0; row < fixed; ++row) drawRow(row, row * headerPitch(), true);
    int y = headerHeight();
    p.setClipRect(0, y, width, height - y);
    // Each row advances y by bodyPitch, so the loop ends at the viewport's bottom or at the last
    // row, whichever comes first.
    for (int64_t row = topRow(); row < table_->RowCount() && y < height; ++row) {
        drawRow(static_cast<int32_t>(row), y, false);
        y += bodyPitch();
    }
    // The note is drawn word-wrapped half a row below the last body row, only when it starts
    // inside the viewport.
    if (!note_.isEmpty() && y < height) {
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(QRect(padding_, y + rowHeight_ / 2, width - 2 * padding_, height - y),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, note_);
    }
}

}  // namespace torv
