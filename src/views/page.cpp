#include "views/page.h"

namespace vantora {

Page::Page(QWidget *parent)
    : QWidget(parent)
{
    // A QWidget subclass paints the background its style sheet gives it only when asked to.
    setAttribute(Qt::WA_StyledBackground);
}

} // namespace vantora
