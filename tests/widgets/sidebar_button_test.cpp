/*
 * Drives one sidebar entry laid over a dark 250 by 40 parent and checks its text, its signal and
 * its two looks. State comes from the entry's getters, signals from a spy, and colours from
 * rendered pixels and the inner label's palette and font. Pixels are grabbed from the parent, not
 * the entry, because an inactive entry paints no background of its own.
 */
#include "widgets/sidebar_button.h"

#include "support/printers.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

class SidebarButtonTest : public ::testing::Test
{
protected:
    SidebarButtonTest()
    {
        // The entry is transparent when inactive: it shows the sidebar's colour.
        column_.setStyleSheet(u"QWidget#column { background-color: #0F172A; }"_s);
        column_.setObjectName(u"column"_s);
        column_.setAttribute(Qt::WA_StyledBackground);
        column_.resize(250, 40);
        entry_ = new SidebarButton(u"dashboard"_s, u"Tổng quan"_s, u"🏠"_s, &column_);
        entry_->setGeometry(0, 0, 250, 40);
    }

    QColor background_at_left_edge()
    {
        // Rendering the parent includes its children, so this pixel is the entry's fill when
        // active and the parent's #0F172A when it is not.
        const QImage image = column_.grab().toImage();
        return image.pixelColor(6, 20);
    }

    QLabel *label() { return entry_->findChild<QLabel *>(); }

    QWidget column_;
    SidebarButton *entry_;
};

TEST_F(SidebarButtonTest, ShowsIconThreeSpacesAndLabel)
{
    EXPECT_EQ(entry_->key(), u"dashboard"_s);
    EXPECT_EQ(entry_->text(), u"🏠   Tổng quan"_s);
    EXPECT_EQ(entry_->height(), 40);
    EXPECT_EQ(entry_->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(entry_->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(entry_->is_active());
}

TEST_F(SidebarButtonTest, FiresOnThePressOfAnyMouseButton)
{
    QSignalSpy clicked(entry_, &SidebarButton::clicked);
    QTest::mousePress(entry_, Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toString(), u"dashboard"_s);
    // The signal belongs to the press, so the release leaves the count at 1 and the right button's
    // press makes it 2.
    QTest::mouseRelease(entry_, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    QTest::mousePress(entry_, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 2);
}

TEST_F(SidebarButtonTest, ActiveAndInactiveLooks)
{
    entry_->set_active(true);
    EXPECT_TRUE(entry_->is_active());
    EXPECT_EQ(background_at_left_edge(), QColor(u"#2563EB"_s));
    // Polishing applies the style sheet to the label, whose palette and font would otherwise be
    // read before it took effect.
    label()->ensurePolished();
    EXPECT_EQ(label()->palette().color(QPalette::WindowText), QColor(u"#FFFFFF"_s));
    EXPECT_EQ(label()->font().weight(), QFont::DemiBold);

    entry_->set_active(false);
    EXPECT_EQ(background_at_left_edge(), QColor(u"#0F172A"_s));
    label()->ensurePolished();
    EXPECT_EQ(label()->palette().color(QPalette::WindowText), QColor(u"#CBD5E1"_s));
    EXPECT_EQ(label()->font().weight(), QFont::Normal);
    EXPECT_EQ(label()->font().pixelSize(), 13);
}

} // namespace
} // namespace vantora
