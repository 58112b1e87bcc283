#include "widgets/month_total_row.h"

#include "widgets/filter_row.h"
#include "widgets/month_edit.h"
#include "widgets/styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

MonthTotalRow::MonthTotalRow(const QDate &today, const QString &name, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *filters = new QWidget(this);
    row_ = new QHBoxLayout(filters);
    row_->setContentsMargins(0, 0, 0, 0);
    month_ = new MonthEdit(today);
    month_->setObjectName(name + u"MonthEdit"_s);
    add_captioned(filters, row_, u"Tháng"_s, month_);
    row_->addStretch();
    total_ = new QLabel(filters);
    total_->setObjectName(name + u"TotalLabel"_s);
    total_->setStyleSheet(
        u"font-size: 15px; font-weight: 700; color: %1; background: transparent;"_s.arg(
            TEXT_PRIMARY));
    row_->addWidget(total_);
    layout->addWidget(filters);

    empty_ = new QLabel(this);
    empty_->setObjectName(name + u"EmptyState"_s);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setStyleSheet(
        u"color: #64748B; font-size: 14px; padding: 8px; background: transparent;"_s);
    empty_->hide();
    layout->addWidget(empty_);
}

void MonthTotalRow::show_total(const QString &total)
{
    empty_->hide();
    total_->setText(total);
}

void MonthTotalRow::show_empty(const QString &message)
{
    empty_->setText(message);
    empty_->show();
    total_->clear();
}

} // namespace vantora
