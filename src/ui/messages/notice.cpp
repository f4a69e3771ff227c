/*
 * Shows a warning as a tool window that does not take the focus: an icon, a wrapped plain-text
 * message and a Close button that only hides it. tell sets the text, resizes the window to fit and
 * moves it over the owner's lower right corner. It then shows the window and raises an
 * accessibility alert. event hands any activation straight back to the owner's window.
 */
#include "ui/messages/notice.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/messages/error_report.h"

namespace torv {

Notice::Notice(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowDoesNotAcceptFocus), owner_(owner) {
    setObjectName("Notice");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(ApplicationTitleText());
    setAccessibleName(QStringLiteral("Сообщение"));
    if (owner) setFont(owner->font());

    auto* icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side));
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::PlainText);  // a message quotes file names as they are
    text_->setWordWrap(true);
    // Wrapping keeps the text between 40 and 60 average characters wide, so adjustSize in tell
    // gives a short message a narrow box and a long one more lines.
    text_->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    text_->setMaximumWidth(fontMetrics().averageCharWidth() * 60);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    // NoFocus lets Close be clicked without taking the keyboard.
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);

    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(close, 0, Qt::AlignRight);
}

void Notice::tell(const QString& message) {
    text_->setText(message + QLatin1Char('.'));
    // Resized before placing, since placeOverOwner reads width and height.
    adjustSize();
    placeOverOwner();
    show();
    // Read out by a screen reader, which the focus would otherwise have told.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

bool Notice::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && owner_) owner_->window()->activateWindow();
    return QWidget::event(event);
}

QString Notice::text() const {
    return text_->text();
}

void Notice::placeOverOwner() {
    if (!owner_) return;
    // Over the owner's lower right corner, by the window it concerns.
    const int margin = fontMetrics().height();
    const QRect frame = owner_->frameGeometry();
    // std::max keeps the top-left corner inside the owner's frame when the notice is larger than
    // the frame, instead of pushing it past the frame's left or top edge.
    move(std::max(frame.left(), frame.right() - width() - margin),
         std::max(frame.top(), frame.bottom() - height() - margin));
}

}  // namespace torv
