/*
 * Shows the position in a paged list and asks for neighbouring pages. A click only emits
 * page_requested; the page shown stays as it is until the owner answers with set_page, so a load
 * that fails leaves the display correct.
 */
#include "widgets/pager.h"

#include "widgets/styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

Pager::Pager(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    previous_ = new QPushButton(u"‹ Trước"_s, this);
    previous_->setObjectName(u"previousPageButton"_s);
    next_ = new QPushButton(u"Sau ›"_s, this);
    next_->setObjectName(u"nextPageButton"_s);
    label_ = new QLabel(this);
    label_->setObjectName(u"pageLabel"_s);
    label_->setStyleSheet(u"color: %1; font-size: 13px; padding: 0 12px;"_s.arg(TEXT_SECONDARY));
    for (QPushButton *button : {previous_, next_}) {
        style_button(button, u"outline"_s);
        button->setMinimumWidth(90);
    }
    row->addWidget(previous_);
    row->addWidget(label_);
    row->addWidget(next_);
    connect(previous_, &QPushButton::clicked, this,
            [this] { Q_EMIT page_requested(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { Q_EMIT page_requested(page_ + 1); });
    // Gives the label its text and disables both buttons until the first real count arrives.
    set_page(1, 1);
}

void Pager::set_page(int page, int page_count)
{
    // The count is fixed first because clamp needs an upper bound of at least 1: set_page(5, 0)
    // shows page 1 of 1.
    page_count_ = std::max(1, page_count);
    page_ = std::clamp(page, 1, page_count_);
    label_->setText(u"Trang %1/%2"_s.arg(page_).arg(page_count_));
    previous_->setEnabled(page_ > 1);
    next_->setEnabled(page_ < page_count_);
}

int Pager::pages_for(std::int64_t total, int page_size)
{
    if (total <= 0 || page_size <= 0)
        return 1;
    // Rounds up in 64 bits: 51 rows at 25 a page give 75 / 25 = 3, and 50 rows give 74 / 25 = 2.
    return int((total + page_size - 1) / page_size);
}

} // namespace vantora
