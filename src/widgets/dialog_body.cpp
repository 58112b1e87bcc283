/*
 * Lays out and sizes dialogs whose content can outgrow the window. Fields go into the layout that
 * add_scrolled_dialog_body returns, and size_within_window limits the dialog so that the overflow
 * scrolls.
 */
#include "widgets/dialog_body.h"

#include <QDialog>
#include <QFrame>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

QVBoxLayout *add_scrolled_dialog_body(QDialog *dialog, const QString &content_name)
{
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *scroll = new QScrollArea(dialog);
    // The content follows the viewport's width, which matters because there is no horizontal bar
    // to reach anything cut off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(u"QScrollArea { border: none; background: transparent; }"
                          "QScrollArea > #qt_scrollarea_viewport { background: transparent; }"
                          "#%1 { background: transparent; }"_s.arg(content_name));
    auto *content = new QWidget;
    content->setObjectName(content_name);
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(24, 24, 24, 16);
    body->setSpacing(16);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
    return body;
}

void size_within_window(QDialog *dialog, const QSize &preferred)
{
    // A margin around it, so that the window's edge shows it is the window's dialog.
    constexpr int MARGIN = 10;
    QSize room = dialog->screen()->availableGeometry().size();
    if (const QWidget *parent = dialog->parentWidget())
        room = room.boundedTo(parent->window()->size());
    room -= QSize(2 * MARGIN, 2 * MARGIN);
    // The minimum size is applied last and so wins over the room. With a preferred 800x900 and a
    // 1024x768 window on a larger screen, the room is 1004x748 and the dialog becomes 800x748,
    // unless its minimum is larger.
    dialog->resize(preferred.boundedTo(room).expandedTo(dialog->minimumSize()));
}

} // namespace vantora
