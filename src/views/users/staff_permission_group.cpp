/*
 * Builds one check box for each entry of STAFF_PERMISSION_OPTIONS and reads the ticked ones back
 * as keys. A box holds no key itself: its position in boxes_ is the only link to its option.
 */
#include "views/users/staff_permission_group.h"

#include "utils/permissions.h"
#include "widgets/styles.h"

#include <QCheckBox>
#include <QGridLayout>

using namespace Qt::StringLiterals;

namespace vantora {

StaffPermissionGroup::StaffPermissionGroup(const QString &title, const QStringList &checked_keys,
                                           QWidget *parent)
    : QGroupBox(title, parent)
{
    // The boxes take the card's white (transparent would hide their indicators' outline).
    setStyleSheet(u"QCheckBox { background-color: %1; }"_s.arg(CARD_BG));
    auto *grid = new QGridLayout(this);
    for (const StaffPermissionOption &option : STAFF_PERMISSION_OPTIONS) {
        auto *box = new QCheckBox(option.label, this);
        // A key that no option has ticks nothing, and checked_keys() does not return it.
        box->setChecked(checked_keys.contains(option.key));
        grid->addWidget(box, option.row, option.column);
        boxes_.append(box);
    }
}

QStringList StaffPermissionGroup::checked_keys() const
{
    QStringList keys;
    for (qsizetype i = 0; i < boxes_.size(); ++i)
        if (boxes_[i]->isChecked())
            keys << STAFF_PERMISSION_OPTIONS[i].key;
    return keys;
}

} // namespace vantora
