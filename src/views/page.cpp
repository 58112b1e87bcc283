/*
 * Gives pages their shared look and two ways to set up their layout. The constructor names and
 * colours the page, then a subclass calls either make_page_layout() or make_scrolled_content().
 * Both install a layout on the page itself, and a QWidget accepts just one, so a page must not
 * call both.
 */
#include "views/page.h"

#include "widgets/styles.h"

#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {
void make_page_container(QWidget *widget)
{
    widget->setObjectName(u"pageContainer"_s);
    // A QWidget subclass paints the background its style sheet gives it only when asked to.
    widget->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the colour from spreading to the child widgets.
    widget->setStyleSheet(u"#pageContainer { background-color: %1; }"_s.arg(CONTENT_BG));
}
} // namespace

Page::Page(QWidget *parent)
    : QWidget(parent)
{
    make_page_container(this);
}

QWidget *Page::make_scrolled_content()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *scroll = new QScrollArea(this);
    // Lets the content follow the width of the viewport.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(u"QScrollArea { background-color: %1; border: none; }"_s.arg(CONTENT_BG));
    outer->addWidget(scroll);

    auto *content = new QWidget(scroll);
    make_page_container(content);
    scroll->setWidget(content);
    return content;
}

QVBoxLayout *Page::make_page_layout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    return layout;
}

} // namespace vantora
