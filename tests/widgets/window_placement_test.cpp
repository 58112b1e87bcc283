/*
 * Checks that a window comes back where it was left, through remember_placement on closing and
 * show_where_left on opening. The fixture points the base directory at a temporary folder, so
 * every test starts with no stored placement and the real settings stay untouched. Most cases go
 * through reopened(), which plays both halves with two separate windows.
 */
#include "widgets/window_placement.h"

#include "config/settings.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

// The same name has to be used for saving and for showing, as it is what the stored entry is found
// by.
const QString NAME = u"main_window"_s;

class WindowPlacement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous_ = base_dir();
        set_base_dir(folder_.path());
    }
    // The base directory is shared by the whole process, so the earlier one is put back for later
    // tests.
    void TearDown() override { set_base_dir(previous_); }

    // Closed where `place` leaves it, then opened again in a new window.
    QRect reopened(const std::function<void(QWidget &)> &place)
    {
        {
            QWidget window;
            window.show();
            place(window);
            // Lets the window system deliver the move, resize or state change before it is
            // recorded.
            QApplication::processEvents();
            remember_placement(window, NAME);
        }
        // The first window is already destroyed here, so again_ can learn its place only from what
        // was stored.
        show_where_left(again_, NAME);
        return again_.geometry();
    }

    QTemporaryDir folder_;
    QString previous_;
    QWidget again_;
};

TEST_F(WindowPlacement, NeverClosedHereItOpensMaximized)
{
    show_where_left(again_, NAME);
    EXPECT_TRUE(again_.isMaximized());
}

TEST_F(WindowPlacement, ItReopensAtTheSizeAndPlaceItWasLeft)
{
    // Differs from any default placement, so a match must come from the stored geometry.
    const QRect left(90, 70, 520, 410);
    EXPECT_EQ(reopened([&](QWidget &window) { window.setGeometry(left); }), left);
    EXPECT_FALSE(again_.isMaximized());
}

TEST_F(WindowPlacement, LeftMaximizedItReopensMaximized)
{
    reopened([](QWidget &window) { window.showMaximized(); });
    EXPECT_TRUE(again_.isMaximized());
}

// Left on a screen that is no longer there (a second monitor unplugged).
TEST_F(WindowPlacement, LeftOffEveryScreenItComesBackOntoOne)
{
    const QRect on_screen =
        reopened([](QWidget &window) { window.setGeometry(QRect(20000, 15000, 420, 300)); });
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // It is enough that the top left corner is on the primary screen; the size must come through
    // unchanged.
    EXPECT_TRUE(available.contains(on_screen.topLeft())) << on_screen.x() << "," << on_screen.y();
    EXPECT_EQ(on_screen.size(), QSize(420, 300));
}

TEST_F(WindowPlacement, ASpoiltFileOpensMaximized)
{
    {
        // The inner block matters: the QSettings destructor writes the value to disk before
        // show_where_left reads the file.
        QSettings spoilt(QDir(folder_.path()).filePath(u"vantora_windows.ini"_s),
                         QSettings::IniFormat);
        // The entry exists and is a byte array, but its content cannot be restored as a geometry,
        // which is a different case from no entry at all.
        spoilt.setValue(NAME + u"/geometry"_s, QByteArray("not a geometry"));
    }
    show_where_left(again_, NAME);
    EXPECT_TRUE(again_.isMaximized());
}

} // namespace
} // namespace vantora
