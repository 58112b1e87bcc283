/*
 * Draws a label's text cut to the width it has. shown_text computes the visible part: paintEvent
 * draws it, and resizeEvent compares it with the full text to decide on a tool tip.
 */
#include "widgets/elided_label.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    // shown_text cuts by characters, which would break tags if the text were rich.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Room for a few characters and the ellipsis.
    const QSize full = QLabel::minimumSizeHint();
    // A text narrower than the sample keeps its own width and claims no spare room.
    return {std::min(full.width(), fontMetrics().horizontalAdvance(u"Mmm…"_s)), full.height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(),
                          shown_text(), foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    setToolTip(shown_text() == text() ? QString() : text());
}

QString ElidedLabel::shown_text() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

} // namespace vantora
