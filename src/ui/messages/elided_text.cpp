#include "ui/messages/elided_text.h"

#include <algorithm>

namespace torv {

namespace {

const QChar kEllipsis(0x2026);

// A cut before `pos` that keeps a character and its combining marks whole.
bool CutsACharacter(const QString& text, qsizetype pos) {
    if (pos <= 0 || pos >= text.size()) return false;
    return (text.at(pos - 1).isHighSurrogate() && text.at(pos).isLowSurrogate()) ||
           text.at(pos).isMark();
}

}  // namespace

ElidedText ElideMiddle(const QString& text, const ElisionLimits& limits) {
    const qsizetype lines = text.count(QLatin1Char('\n')) + 1;
    if (text.size() <= limits.headChars + limits.tailChars &&
        lines <= limits.headLines + limits.tailLines)
        return {text, false};

    // The beginning: up to headChars, ended early by the headLines-th break.
    qsizetype headEnd = std::min(limits.headChars, text.size());
    bool headAtBreak = false;
    for (qsizetype i = 0, seen = 0; i < headEnd; ++i) {
        if (text.at(i) == QLatin1Char('\n') && ++seen == limits.headLines) {
            headEnd = i;
            headAtBreak = true;
        }
    }
    while (CutsACharacter(text, headEnd)) --headEnd;
    QString head = text.left(headEnd);
    if (headAtBreak && head.endsWith(QLatin1Char('\r'))) head.chop(1);

    // The end: up to tailChars, started late after the tailLines-th break
    // from the end (a final break ends the last line, it starts none).
    qsizetype tailStart = std::max(headEnd, text.size() - limits.tailChars);
    bool tailAtBreak = false;
    const qsizetype lastChar = text.endsWith(QLatin1Char('\n')) ? text.size() - 2 : text.size() - 1;
    for (qsizetype i = lastChar, seen = 0; i >= tailStart; --i) {
        if (text.at(i) == QLatin1Char('\n') && ++seen == limits.tailLines) {
            tailStart = i + 1;
            tailAtBreak = true;
            break;
        }
    }
    while (CutsACharacter(text, tailStart)) ++tailStart;

    QString shown = head;
    if (headAtBreak) shown += QLatin1Char('\n');
    shown += kEllipsis;
    if (tailAtBreak) shown += QLatin1Char('\n');
    shown += QStringView(text).mid(tailStart);
    return {shown, true};
}

QString WithLineBreakChances(const QString& text, int run) {
    QString broken;
    broken.reserve(text.size() + text.size() / run);
    int stretch = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (stretch >= run && !c.isSpace() && !CutsACharacter(text, i)) {
            broken += QChar(0x200B);
            stretch = 0;
        }
        broken += c;
        stretch = c.isSpace() ? 0 : stretch + 1;
    }
    return broken;
}

}  // namespace torv
