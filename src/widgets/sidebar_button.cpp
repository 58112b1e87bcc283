/*
 * Draws one clickable menu entry as a frame around a label holding icon and text. Its state shows
 * purely through the style sheet, which set_active swaps whole, and a press reports the entry's
 * key without changing the highlight; that is left to the owner.
 */
#include "widgets/sidebar_button.h"

#include "widgets/styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString INACTIVE_LOOK = uR"(#sidebarButton { background: transparent; border-radius: 8px; }
#sidebarButton:hover { background-color: %1; }
QLabel { color: #CBD5E1; font-size: 13px; font-weight: 400; background: transparent; })"_s.arg(
    SIDEBAR_HOVER);

// Has no hover rule, so the active entry keeps its colour under the pointer.
const QString ACTIVE_LOOK = uR"(#sidebarButton { background-color: %1; border-radius: 8px; }
QLabel { color: #FFFFFF; font-size: 13px; font-weight: 600; background: transparent; })"_s.arg(
    SIDEBAR_ACTIVE);

} // namespace

SidebarButton::SidebarButton(const QString &key, const QString &label, const QString &icon,
                             QWidget *parent)
    : QFrame(parent)
    , key_(key)
    , label_(new QLabel(icon + u"   "_s + label, this))
{
    setObjectName(u"sidebarButton"_s);
    setFixedHeight(40);
    setCursor(Qt::PointingHandCursor);
    // A press leaves the keyboard focus where it was, and Tab skips the entry.
    setFocusPolicy(Qt::NoFocus);
    // Makes the frame repaint as the pointer enters or leaves, which the hover rule needs.
    setAttribute(Qt::WA_Hover);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 0, 14, 0);
    layout->addWidget(label_);
    setStyleSheet(INACTIVE_LOOK);
}

QString SidebarButton::text() const
{
    return label_->text();
}

void SidebarButton::set_active(bool active)
{
    active_ = active;
    setStyleSheet(active ? ACTIVE_LOOK : INACTIVE_LOOK);
}

void SidebarButton::mousePressEvent(QMouseEvent *event)
{
    // Any mouse button, on the press rather than the release, so the menu feels immediate.
    event->accept();
    // Kept last, since a receiver may rebuild the menu and discard this entry.
    Q_EMIT clicked(key_);
}

} // namespace vantora
