#pragma once

#include <QString>

namespace torv {

/// How much of a long text a box shows: at most so many characters and lines
/// of its beginning and of its end.
struct ElisionLimits {
    qsizetype headChars = 400;
    qsizetype tailChars = 150;
    int headLines = 10;
    int tailLines = 4;
};

struct ElidedText {
    QString text;
    bool elided = false;
};

/// A text short enough to be laid out at once: the text itself when it has
/// at most headChars + tailChars characters and headLines + tailLines lines,
/// otherwise its beginning and its end with an ellipsis between them (on a
/// line of its own where a cut falls at a line break). A cut never splits a
/// surrogate pair or separates a combining mark from its letter.
ElidedText ElideMiddle(const QString& text, const ElisionLimits& limits = {});

/// The text with a chance to break the line (a zero-width space) after every
/// `run` characters of a stretch without blanks, so that a label can wrap a
/// long number or path instead of running it off its edge.
QString WithLineBreakChances(const QString& text, int run = 40);

}  // namespace torv
