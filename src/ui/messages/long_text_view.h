#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <vector>

namespace torv {

/// A read-only text area for a text of any length, a megabyte on a single
/// line included, that opens at once: a line longer than kPieceLength is laid
/// out in pieces of at most that length (cut after a blank where one is
/// near), since a text area lays out a whole line whenever it shows any of
/// it. Whatever is copied out of the area is the original text, the cuts
/// left out and its own line breaks kept.
class LongTextView : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr qsizetype kPieceLength = 1000;

    explicit LongTextView(const QString& text, QWidget* parent = nullptr);

    const QString& originalText() const { return original_; }
    /// The part of the original text between two positions of the view.
    QString originalText(int from, int to) const;

protected:
    QMimeData* createMimeDataFromSelection() const override;

private:
    // From view position `at` on, the original text is `delta` characters
    // further along (cuts count -1, a CR LF break +1).
    struct Shift {
        qsizetype at;
        qsizetype delta;
    };
    qsizetype toOriginal(qsizetype viewPos) const;

    QString original_;
    std::vector<Shift> shifts_;
};

}  // namespace torv
