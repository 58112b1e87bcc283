/*
 * Builds a fixed-width column with a brand strip above a scrolling menu, and fills the menu from
 * MENU_ITEMS according to the role and permissions of the current user. A press on an entry moves
 * the highlight first and then goes out as menu_clicked. The active key is stored apart from the
 * entries, so it survives a rebuild and is applied again to the new ones. Call refresh after the
 * user or the permissions change, since nothing here watches for that.
 */
#include "widgets/sidebar.h"

#include "services/auth_service.h"
#include "utils/constants.h"
#include "widgets/sidebar_button.h"
#include "widgets/styles.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

// Only a reference to auth is kept, so it must outlive the sidebar.
Sidebar::Sidebar(const AuthService &auth, QWidget *parent)
    : QWidget(parent)
    , auth_(auth)
{
    setObjectName(u"sidebarRoot"_s);
    // A plain QWidget subclass paints its style-sheet background only when asked to.
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(250);

    auto *brand = new QFrame(this);
    brand->setObjectName(u"sidebarBrand"_s);
    brand->setFixedHeight(64);
    brand->setStyleSheet(
        u"#sidebarBrand { background-color: %1; border: none; }"_s.arg(SIDEBAR_BG));
    auto *brand_row = new QHBoxLayout(brand);
    brand_row->setContentsMargins(20, 0, 20, 0);
    auto *brand_label = new QLabel(u"📚  Vantora"_s, brand);
    brand_label->setStyleSheet(
        u"color: #FFFFFF; font-size: 17px; font-weight: 700; background: transparent;"_s);
    brand_row->addWidget(brand_label, 0, Qt::AlignVCenter);

    // Needs no parent, as setWidget below hands it to the scroll area.
    auto *menu = new QWidget;
    menu->setObjectName(u"sidebarMenu"_s);
    menu_layout_ = new QVBoxLayout(menu);
    menu_layout_->setContentsMargins(10, 8, 10, 8);
    menu_layout_->setSpacing(4);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"sidebarScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(u"#sidebarScroll, #qt_scrollarea_viewport, #sidebarMenu"
                          " { background-color: %1; border: none; }"_s.arg(SIDEBAR_BG));
    scroll->setWidget(menu);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(brand);
    layout->addWidget(scroll, 1);

    // Must follow the creation of menu_layout_, which it empties and fills.
    refresh();
}

void Sidebar::set_active(const QString &key)
{
    active_key_ = key;
    for (SidebarButton *entry : std::as_const(entries_))
        entry->set_active(entry->key() == key);
}

void Sidebar::refresh()
{
    // takeAt hands over the layout item but not its widget, so each is disposed of separately; the
    // trailing stretch has no widget.
    while (QLayoutItem *item = menu_layout_->takeAt(0)) {
        // Later, not now: the entry being rebuilt may be the one whose press got us here.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    entries_.clear();

    // With nobody logged in the role is empty and compares unequal, so such a user counts as not
    // being the system administrator.
    const std::optional<UserRole> role = auth_.get_role();
    const bool super_admin = role == UserRole::SUPER_ADMIN;
    for (const MenuItem &item : MENU_ITEMS) {
        // Whatever the permission lists say: the system administrator has no center of its own,
        // and only the system administrator manages centers.
        if (super_admin && item.key == u"center_info"_s)
            continue;
        if (!super_admin && item.key == u"centers"_s)
            continue;
        if (!auth_.has_permission(item.permission))
            continue;
        auto *entry = new SidebarButton(item.key, item.label, item.icon);
        // If the active key's item is no longer permitted, no entry lights up, yet the key stays
        // stored for a later rebuild.
        entry->set_active(item.key == active_key_);
        connect(entry, &SidebarButton::clicked, this, &Sidebar::_on_entry_pressed);
        menu_layout_->addWidget(entry);
        entries_.append(entry);
    }
    // Takes up the spare height so that the entries stay together at the top; the next refresh
    // removes it with them.
    menu_layout_->addStretch();
}

void Sidebar::_on_entry_pressed(const QString &key)
{
    set_active(key);
    Q_EMIT menu_clicked(key);
}

} // namespace vantora
