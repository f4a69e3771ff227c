#include "ui/messages/long_text_view.h"

#include <QMimeData>
#include <QTextCursor>
#include <algorithm>

namespace torv {

namespace {

// The length of the line break at `i` as a text document reads one (CR LF,
// LF, CR, the paragraph separator, the frame marks), 0 where there is none.
qsizetype BreakLength(const QString& text, qsizetype i) {
    const char16_t c = text.at(i).unicode();
    if (c == u'\r') return i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n') ? 2 : 1;
    return c == u'\n' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 ? 1 : 0;
}

// Where to cut a piece that would end before `limit`: after the last blank of
// its final stretch, otherwise at the limit, never inside a surrogate pair.
qsizetype PieceEnd(const QString& text, qsizetype start, qsizetype limit) {
    constexpr qsizetype kLookBack = 80;
    for (qsizetype i = limit - 1; i > std::max(start, limit - kLookBack); --i)
        if (text.at(i) == QLatin1Char(' ')) return i + 1;
    if (text.at(limit - 1).isHighSurrogate() && limit - 1 > start) return limit - 1;
    return limit;
}

}  // namespace

LongTextView::LongTextView(const QString& text, QWidget* parent)
    : QPlainTextEdit(parent), original_(text) {
    setReadOnly(true);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    // The view's text: the original with each break as LF and long lines cut.
    QString view;
    view.reserve(text.size() + text.size() / kPieceLength + 1);
    qsizetype delta = 0;
    qsizetype pieceStart = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (const qsizetype breakLength = BreakLength(text, i)) {
            view += QStringView(text).mid(pieceStart, i - pieceStart);
            view += QLatin1Char('\n');
            i += breakLength;
            pieceStart = i;
            if (breakLength != 1) shifts_.push_back({view.size(), delta += breakLength - 1});
        } else if (i - pieceStart == kPieceLength) {
            const qsizetype end = PieceEnd(text, pieceStart, i);
            view += QStringView(text).mid(pieceStart, end - pieceStart);
            view += QLatin1Char('\n');
            pieceStart = i = end;
            shifts_.push_back({view.size(), --delta});
        } else {
            ++i;
        }
    }
    view += QStringView(text).mid(pieceStart);
    setPlainText(view);
}

qsizetype LongTextView::toOriginal(qsizetype viewPos) const {
    const auto after = std::upper_bound(shifts_.begin(), shifts_.end(), viewPos,
                                        [](qsizetype pos, const Shift& s) { return pos < s.at; });
    const qsizetype delta = after == shifts_.begin() ? 0 : std::prev(after)->delta;
    return std::clamp<qsizetype>(viewPos + delta, 0, original_.size());
}

QString LongTextView::originalText(int from, int to) const {
    const qsizetype start = toOriginal(std::min(from, to));
    return original_.mid(start, toOriginal(std::max(from, to)) - start);
}

QMimeData* LongTextView::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(originalText(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

}  // namespace torv
