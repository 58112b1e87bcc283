#include "widgets/toolbar_card.h"

#include "widgets/page_title.h"
#include "widgets/styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

ToolbarCard::ToolbarCard(const QString &title, const QString &description, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(u"toolbarCard"_s);
    setStyleSheet(u"#toolbarCard { background-color: %1; border: 1px solid %2; "
                  "border-radius: 12px; }"_s.arg(CARD_BG, BORDER_COLOR));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 16, 20, 16);
    auto *heading = new QVBoxLayout;
    heading->addWidget(make_page_title(title, this));
    // On a narrow window the description wraps rather than pushing the buttons over each other.
    QLabel *subtitle = make_page_subtitle(description, this);
    subtitle->setWordWrap(true);
    heading->addWidget(subtitle);
    // The heading takes the room the buttons leave, so its description wraps only when short of it.
    row->addLayout(heading, 1);
    buttons_ = new QHBoxLayout;
    buttons_->setSpacing(8);
    row->addLayout(buttons_);
}

QPushButton *ToolbarCard::add_button(const QString &text, const QString &object_name,
                                     const QString &variant, int min_width)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(object_name);
    if (variant == u"outline")
        style_outline_button(button, min_width);
    else if (variant == u"primary")
        style_primary_button(button, min_width);
    else {
        button->setMinimumWidth(min_width);
        style_button(button, variant);
    }
    buttons_->addWidget(button);
    return button;
}

} // namespace vantora
