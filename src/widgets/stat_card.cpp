#include "widgets/stat_card.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

StatCard::StatCard(const QString &title, const QString &value, const QString &icon,
                   const QString &color, QWidget *parent)
    : QFrame(parent)
    , heading_(new QLabel(icon.isEmpty() ? title : icon + u"  "_s + title, this))
    , value_(new QLabel(value, this))
{
    setObjectName(u"statCard"_s);
    setStyleSheet(u"#statCard { background-color: %1; border: 1px solid %2; border-radius: 12px;"
                  " border-left: 4px solid %3; }"_s.arg(CARD_BG, BORDER_COLOR, color));
    setMinimumHeight(108);

    heading_->setStyleSheet(
        u"color: %1; font-size: 13px; background: transparent;"_s.arg(TEXT_SECONDARY));
    value_->setStyleSheet(
        u"color: %1; font-size: 28px; font-weight: 800; background: transparent;"_s.arg(color));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(6);
    layout->addWidget(heading_);
    layout->addWidget(value_);
    layout->addStretch();
}

void StatCard::set_value(const QString &value)
{
    value_->setText(value);
}

QString StatCard::heading() const
{
    return heading_->text();
}

QString StatCard::value() const
{
    return value_->text();
}

} // namespace vantora
