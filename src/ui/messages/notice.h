#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace torv {

/// A failure told while the user may be typing (the autosave's): a small
/// window of its own over the corner of the window it concerns, shown without
/// taking the focus, so every key still goes where it went. A modal box would
/// take the keyboard in the middle of a word, and the keys typed until it is
/// closed would be lost. It stays until closed or no longer true. Where the
/// platform activates it all the same (the offscreen one, or a window manager
/// that ignores the request), it hands the activation straight back.
class Notice : public QWidget {
    Q_OBJECT

public:
    explicit Notice(QWidget* owner);

    /// Shows `message` (its period added), or puts it in place of the one
    /// shown; the focus stays where it is.
    void tell(const QString& message);
    QString text() const;

protected:
    bool event(QEvent* event) override;

private:
    void placeOverOwner();

    QWidget* owner_;
    QLabel* text_;
};

}  // namespace torv
