/*
 * Checks the header bar built on a signed-in session: its search field, title, user box and logout
 * button. A test signs in with a role first and then constructs the Header, which reads the user
 * from the session. The header reports searches, logout and password-change requests through
 * signals, which the tests count with spies. Layout is checked at fixed sizes, including a name
 * too long for the narrowest window.
 */
#include "widgets/header.h"

#include "support/printers.h"
#include "support/signed_in_test.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

class HeaderTest : public testing::SignedInTest
{
protected:
    static QLineEdit *search(Header &header)
    {
        // Children are found by object name, so renaming one in the widget makes this give
        // nullptr.
        return header.findChild<QLineEdit *>(u"headerSearch"_s);
    }
    static QLabel *user_label(Header &header)
    {
        return header.findChild<QLabel *>(u"headerUser"_s);
    }
};

TEST_F(HeaderTest, SearchEmitsTheTrimmedKeywordOnEnterOnly)
{
    sign_in(u"TEACHER"_s);
    Header header(*auth_);
    QSignalSpy requested(&header, &Header::search_requested);
    QLineEdit *field = search(header);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->placeholderText(), u"Tìm kiếm học sinh, giáo viên, lớp..."_s);
    EXPECT_EQ(field->width(), 320);

    // Enter on an empty field and then on three spaces must both stay silent, as nothing is left
    // after trimming.
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClicks(field, u"   "_s);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(requested.count(), 0);

    // QTest types ASCII only; insert() edits the field as typing does.
    field->clear();
    field->insert(u"  Toán lớp 6 "_s);
    EXPECT_EQ(requested.count(), 0);
    // Key_Enter is the keypad key, as opposed to the Key_Return pressed above.
    QTest::keyClick(field, Qt::Key_Enter);
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested[0][0].toString(), u"Toán lớp 6"_s);
    // Trimming applies to the emitted keyword; the field keeps its spaces.
    EXPECT_EQ(field->text(), u"  Toán lớp 6 "_s);
}

TEST_F(HeaderTest, TitleStartsOnTheDashboardAndCanBeReplaced)
{
    sign_in(u"SUPER_ADMIN"_s);
    Header header(*auth_);
    EXPECT_EQ(header.objectName(), u"headerBar"_s);
    EXPECT_EQ(header.height(), 64);
    EXPECT_EQ(header.title(), u"Tổng quan"_s);
    header.set_title(u"Tài liệu"_s);
    EXPECT_EQ(header.title(), u"Tài liệu"_s);
}

TEST_F(HeaderTest, LogoutButtonOnlyReports)
{
    sign_in(u"ACCOUNTANT"_s);
    Header header(*auth_);
    QSignalSpy logout(&header, &Header::logout_requested);
    auto *button = header.findChild<QPushButton *>(u"logoutButton"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), u"Đăng xuất"_s);
    EXPECT_EQ(button->property("class").toString(), u"outline"_s);
    EXPECT_EQ(button->width(), 110);
    button->click();
    EXPECT_EQ(logout.count(), 1);
    // The click leaves the session open, so whoever handles the signal has to end it.
    EXPECT_TRUE(auth_->is_logged_in());
}

struct UserBoxCase
{
    const char *name;
    const char *role;
    // A QString, since names hold Vietnamese letters, while the role is converted from Latin-1 in
    // the test.
    QString full_name;
    QString expected;
};

class HeaderUserBoxTest : public HeaderTest, public ::testing::WithParamInterface<UserBoxCase>
{
};

TEST_P(HeaderUserBoxTest, NamesTheUserAndTheRole)
{
    sign_in(QString::fromLatin1(GetParam().role), {}, GetParam().full_name);
    Header header(*auth_);
    ASSERT_NE(user_label(header), nullptr);
    EXPECT_EQ(user_label(header)->text(), GetParam().expected);
}

// The separator stays in both odd cases: an unknown role leaves nothing after it, and a missing
// name leaves nothing before it.
INSTANTIATE_TEST_SUITE_P(
    Users, HeaderUserBoxTest,
    ::testing::Values(UserBoxCase{"CenterAdmin", "CENTER_ADMIN", u"Trần Thị Bình"_s,
                                  u"Trần Thị Bình · Quản trị trung tâm"_s},
                      UserBoxCase{"UnknownRole", "GUEST", u"Khách"_s, u"Khách · "_s},
                      UserBoxCase{"MissingName", "TEACHER", {}, u" · Giáo viên"_s}),
    [](const auto &info) { return std::string(info.param.name); });

// 950 pixels: the header of a window at its minimum width of 1200, beside the sidebar.
TEST_F(HeaderTest, ALongNameGivesWayAtTheWindowsMinimumWidth)
{
    const QString name = u"Nguyễn Thị Phương Thảo Hoàng Lê Minh Khuê Trần Bảo Ngọc Anh"_s;
    sign_in(u"CENTER_ADMIN"_s, {}, name);
    Header header(*auth_);
    header.resize(950, 64);
    header.show();
    // Geometry means nothing until the layout has run; activate() makes it run now instead of at a
    // later event.
    header.layout()->activate();
    QLabel *user = user_label(header);
    QWidget *box = header.findChild<QWidget *>(u"headerUserBox"_s);
    auto *logout = header.findChild<QPushButton *>(u"logoutButton"_s);
    // Keeps 24 pixels free on the right: in a 950 wide header the button may reach 926 at most.
    EXPECT_LE(logout->geometry().right(), header.width() - 24);
    EXPECT_EQ(logout->width(), 110);
    EXPECT_LT(search(header)->geometry().right(), box->geometry().left());
    EXPECT_LT(box->geometry().right(), logout->geometry().left());
    EXPECT_EQ(search(header)->width(), 320);
    EXPECT_TRUE(user->text().startsWith(name));
    // The label is narrower than its text needs while text() still holds the whole of it, so the
    // name is cut on screen only and the tooltip can show it in full.
    EXPECT_LT(user->width(), user->fontMetrics().horizontalAdvance(user->text()));
    EXPECT_EQ(user->toolTip(), user->text());
}

TEST_F(HeaderTest, NoUserBoxWhenNobodyIsLoggedIn)
{
    // There is no sign_in before this, so the session has no user to name.
    Header header(*auth_);
    EXPECT_EQ(user_label(header), nullptr);
}

TEST_F(HeaderTest, ClickingTheUserBoxAsksForThePasswordChange)
{
    sign_in(u"SUPER_ADMIN"_s);
    Header header(*auth_);
    QSignalSpy requested(&header, &Header::change_password_requested);
    auto *box = header.findChild<QPushButton *>(u"headerUserBox"_s);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->toolTip(), u"Đổi mật khẩu"_s);
    // Sized by what it holds, as tall as the pill needs.
    header.resize(1200, 64);
    header.show();
    EXPECT_EQ(box->height(), 40);
    // With 1200 pixels the label gets its full wish, unlike the long name at 950.
    EXPECT_GE(box->width(), user_label(header)->sizeHint().width());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(requested.count(), 1);
}

} // namespace
} // namespace vantora
