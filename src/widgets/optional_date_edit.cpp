#include "widgets/optional_date_edit.h"

#include "utils/clock.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

OptionalDateEdit::OptionalDateEdit(const QString &check_text, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    set_ = new QCheckBox(check_text, this);
    edit_ = new QDateEdit(clock::today(), this);
    edit_->setDisplayFormat(u"dd/MM/yyyy"_s);
    edit_->setCalendarPopup(true);
    edit_->setEnabled(false);
    layout->addWidget(set_);
    layout->addWidget(edit_, 1);
    connect(set_, &QCheckBox::toggled, edit_, &QWidget::setEnabled);
}

std::optional<QDate> OptionalDateEdit::date() const
{
    if (!set_->isChecked())
        return std::nullopt;
    return edit_->date();
}

void OptionalDateEdit::set_date(const std::optional<QDate> &date)
{
    set_->setChecked(date.has_value());
    if (date)
        edit_->setDate(*date);
}

void OptionalDateEdit::set_read_only(bool read_only)
{
    set_->setEnabled(!read_only);
    edit_->setReadOnly(read_only);
}

} // namespace vantora
