#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace torv {

/// A line above a window's views that says what the user should know of
/// what they show (that the inputs changed since, say), with one button
/// that acts on it; hidden while it has nothing to say.
class NoteBar : public QWidget {
    Q_OBJECT

public:
    NoteBar(const QString& button, QWidget* parent);

    /// Shows the line with `text`; an empty text hides it.
    void setText(const QString& text);
    QString text() const;
    QPushButton* button() const { return button_; }

signals:
    void clicked();

private:
    QLabel* text_;
    QPushButton* button_;
};

}  // namespace torv
