/*
 * Checks a card that shows a heading over a figure: how the heading is composed, the defaults, the
 * figure's colour, and how the figure adapts to the card's width. The sizing test sets a long
 * value, resizes and shows the card, and then measures the text with the font the label ended up
 * with.
 */
#include "widgets/stat_card.h"

#include "support/printers.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

// Relies on the heading label being created before the value label. With any other number of
// labels it gives nullptr, so a changed card does not lead to the wrong label being read.
QLabel *value_label(StatCard &card)
{
    const auto labels = card.findChildren<QLabel *>();
    return labels.size() == 2 ? labels[1] : nullptr;
}

TEST(StatCard, HeadingJoinsIconAndTitleWithTwoSpaces)
{
    StatCard card(u"Tổng trung tâm"_s, u"5"_s, u"🏫"_s, u"#2563EB"_s);
    EXPECT_EQ(card.heading(), u"🏫  Tổng trung tâm"_s);
    EXPECT_EQ(card.value(), u"5"_s);
    EXPECT_EQ(card.objectName(), u"statCard"_s);
    EXPECT_EQ(card.minimumHeight(), 108);
}

TEST(StatCard, WithoutIconTheHeadingIsTheTitleAndTheValueDefaultsToZero)
{
    StatCard card(u"HS mới"_s);
    EXPECT_EQ(card.heading(), u"HS mới"_s);
    EXPECT_EQ(card.value(), u"0"_s);
}

TEST(StatCard, ValueIsDrawnInTheCardsColourAndCanBeReplaced)
{
    StatCard card(u"Đã khóa"_s, u"2"_s, u"🔒"_s, u"#DC2626"_s);
    QLabel *value = value_label(card);
    ASSERT_NE(value, nullptr);
    value->ensurePolished();
    EXPECT_EQ(value->palette().color(QPalette::WindowText), QColor(u"#DC2626"_s));
    card.set_value(u"1.234.567 đ"_s);
    EXPECT_EQ(card.value(), u"1.234.567 đ"_s);
    EXPECT_EQ(value->text(), u"1.234.567 đ"_s);
}

// A money figure in a narrow card is drawn smaller instead of widening the card; in a wide
// card at its full size.
TEST(StatCard, AValueWiderThanTheCardIsDrawnSmaller)
{
    StatCard card(u"HP còn thu"_s, u"0 đ"_s, u"⏳"_s, u"#D97706"_s);
    card.set_value(u"125.200.000 đ"_s);
    QLabel *value = value_label(card);
    for (const int width : {170, 600}) {
        card.resize(width, 108);
        card.show();
        // The resize and layout events have to be delivered before the label's width and font are
        // read.
        QApplication::processEvents();
        value->ensurePolished();
        SCOPED_TRACE(width);
        EXPECT_LE(QFontMetrics(value->font()).horizontalAdvance(value->text()), value->width());
        // One line covers both widths: at 170 the font must be below 28 pixels, at 600 it must
        // not.
        EXPECT_EQ(value->font().pixelSize() < 28, width == 170);
    }
    EXPECT_LT(card.minimumSizeHint().width(), 170);
}

} // namespace
} // namespace vantora
