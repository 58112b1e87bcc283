/*
 * Makes the heading and subtitle labels of a page, styled alike everywhere and findable by object
 * name.
 */
#include "widgets/page_title.h"

#include "widgets/styles.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace vantora {

// Sets no colour of its own, unlike the subtitle; without a parent, the caller must place the
// label in a layout or own it.
QLabel *make_page_title(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(u"pageTitle"_s);
    label->setStyleSheet(u"font-size: 20px; font-weight: 700; background: transparent;"_s);
    return label;
}

QLabel *make_page_subtitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(u"pageSubtitle"_s);
    label->setStyleSheet(
        u"color: %1; font-size: 13px; background: transparent;"_s.arg(TEXT_SECONDARY));
    return label;
}

} // namespace vantora
