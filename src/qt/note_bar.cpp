/*
 * A bar, hidden at first, with a wrapping label and one button whose click is passed on as the
 * bar's own clicked signal. setText shows the bar for text and hides it for an empty text.
 */
#include "qt/note_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace torv {

NoteBar::NoteBar(const QString& button, QWidget* parent) : QWidget(parent) {
    setStyleSheet(QStringLiteral("background: #fff3c4;"));
    setAutoFillBackground(true);
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    button_ = new QPushButton(button, this);
    connect(button_, &QPushButton::clicked, this, &NoteBar::clicked);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    // Stretch 1 gives the label all the spare width, so the button keeps its own size.
    layout->addWidget(text_, 1);
    layout->addWidget(button_);
    hide();
}

void NoteBar::setText(const QString& text) {
    text_->setText(text);
    setVisible(!text.isEmpty());
}

QString NoteBar::text() const {
    return text_->text();
}

}  // namespace torv
