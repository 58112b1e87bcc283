#include "widgets/optional_date_edit.h"

#include "utils/clock.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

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
    connect(set_, &QCheckBox::toggled, this, &OptionalDateEdit::changed);
    connect(edit_, &QDateEdit::dateChanged, this, [this] {
        if (set_->isChecked())
            Q_EMIT changed();
    });
    set_->installEventFilter(this);
    // The text takes the clicks; the field itself its arrow and calendar button.
    edit_->installEventFilter(this);
    if (auto *text = edit_->findChild<QLineEdit *>())
        text->installEventFilter(this);
}

bool OptionalDateEdit::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the unticked field ticks it and takes the typing there, as a click on any field.
    if (watched != set_ && event->type() == QEvent::MouseButtonPress && !set_->isChecked() &&
        set_->isEnabled()) {
        set_->setChecked(true);
        edit_->setFocus(Qt::MouseFocusReason);
        return false;
    }
    // Tabbing in lands on the tick box: a date typed there ticks it and goes into the field.
    if (watched == set_ && event->type() == QEvent::KeyPress && set_->isEnabled() &&
        !edit_->isReadOnly()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->text().size() == 1 && key->text().at(0).isDigit()) {
            set_->setChecked(true);
            edit_->setFocus(Qt::TabFocusReason);
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(edit_, &copy);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

std::optional<QDate> OptionalDateEdit::date() const
{
    if (!set_->isChecked())
        return std::nullopt;
    return edit_->date();
}

// With no date only the tick goes; the field keeps its old day, which returns if the box is ticked
// again.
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
