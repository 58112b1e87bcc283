/*
 * Builds the widgets of a filter row: each caption and field pair gets its own box, and the combo
 * variant makes its field first and then passes it through the captioning step.
 */
#include "widgets/filter_row.h"

#include "widgets/styles.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace vantora {

QWidget *add_captioned(QWidget *parent, QHBoxLayout *row, const QString &caption, QWidget *field)
{
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(8);
    auto *label = new QLabel(caption, box);
    label->setStyleSheet(
        u"color: %1; font-size: 13px; background: transparent;"_s.arg(TEXT_SECONDARY));
    // Lets a mnemonic in the caption, such as "&S", move the focus to the field.
    label->setBuddy(field);
    layout->addWidget(label);
    layout->addWidget(field);
    row->addWidget(box);
    return box;
}

QComboBox *add_filter_combo(QWidget *parent, QHBoxLayout *row, const QString &caption,
                            const QString &object_name, int min_width)
{
    auto *combo = new QComboBox;
    combo->setObjectName(object_name);
    combo->setMinimumWidth(min_width);
    // The first item added to an empty combo box becomes current, so the filter starts on no
    // restriction.
    combo->addItem(u"Tất cả"_s, QString());
    add_captioned(parent, row, caption, combo);
    return combo;
}

} // namespace vantora
