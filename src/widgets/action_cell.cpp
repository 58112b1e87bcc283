#include "widgets/action_cell.h"

#include "widgets/styles.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace vantora {

ActionCell::ActionCell(int spacing, QWidget *parent)
    : QWidget(parent)
    , layout_(new QHBoxLayout(this))
{
    layout_->setContentsMargins(4, 2, 4, 2);
    layout_->setSpacing(spacing);
}

QPushButton *ActionCell::add_button(const QString &text, const QString &variant,
                                    std::function<void()> on_clicked)
{
    auto *button = new QPushButton(text, this);
    style_button(button, variant);
    if (on_clicked)
        connect(button, &QPushButton::clicked, this, std::move(on_clicked));
    layout_->addWidget(button);
    return button;
}

} // namespace vantora
