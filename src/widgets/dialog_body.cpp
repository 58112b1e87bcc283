#include "widgets/dialog_body.h"

#include <QDialog>
#include <QFrame>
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

} // namespace vantora
