/*
 * Drives the login screen by key, mouse and direct calls, using an AuthService on a test database
 * with one teacher account. A spy counts the success signal and a presenter records the message
 * boxes. Together they tell a login, which signals and shows no box, from a refusal, which shows
 * one box and does not signal. The last test measures how the two panels share the width.
 */
#include "views/login/login_view.h"

#include "services/auth_service.h"
#include "support/database_test.h"
#include "support/recording_presenter.h"
#include "support/test_accounts.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vantora;
using namespace vantora::testing;

namespace {

class LoginViewTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        insert_account(u"teacher"_s, UserRole::TEACHER, u"Cô Lan"_s);
        auth_ = std::make_unique<AuthService>();
        view_ = std::make_unique<LoginView>(*auth_);
        success_ = std::make_unique<QSignalSpy>(view_.get(), &LoginView::login_success);
    }

    QLineEdit *username() { return view_->findChild<QLineEdit *>(u"usernameInput"_s); }
    QLineEdit *password() { return view_->findChild<QLineEdit *>(u"passwordInput"_s); }

    // Built once the test's database is configured.
    std::unique_ptr<AuthService> auth_;
    // Logs in through the same auth_ object that the tests inspect. Declared after it, so that it
    // is destroyed first.
    std::unique_ptr<LoginView> view_;
    std::unique_ptr<QSignalSpy> success_;
    ScopedPresenter boxes_;
};

TEST_F(LoginViewTest, EnterWithEmptyFieldsShowsTheFailureBox)
{
    QTest::keyClick(username(), Qt::Key_Return);
    ASSERT_EQ(boxes_->boxes.size(), 1);
    EXPECT_EQ(boxes_->boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes_->boxes[0].title, u"Đăng nhập thất bại"_s);
    EXPECT_EQ(boxes_->boxes[0].text, u"Vui lòng nhập tên đăng nhập và mật khẩu."_s);
    EXPECT_EQ(success_->count(), 0);
}

TEST_F(LoginViewTest, WrongPasswordKeepsTheFieldsAndEnterTriesAgain)
{
    // The name is right despite blanks and capitals, so the password alone causes the refusal. The
    // second try leaves this text as it is and succeeds.
    username()->setText(u"  TEACHER  "_s);
    // Blanks in a password are part of it, so the trailing one makes it wrong.
    password()->setText(TEST_PASSWORD + u' ');
    QTest::keyClick(password(), Qt::Key_Return);
    ASSERT_EQ(boxes_->boxes.size(), 1);
    EXPECT_EQ(boxes_->boxes[0].text, u"Tên đăng nhập hoặc mật khẩu không đúng."_s);
    EXPECT_EQ(username()->text(), u"  TEACHER  "_s);
    EXPECT_EQ(password()->text(), TEST_PASSWORD + u' ');
    EXPECT_FALSE(auth_->is_logged_in());

    password()->setText(TEST_PASSWORD);
    QTest::keyClick(password(), Qt::Key_Return);
    EXPECT_EQ(success_->count(), 1);
    EXPECT_EQ(boxes_->boxes.size(), 1) << "the greeting is not shown";
    EXPECT_TRUE(auth_->is_logged_in());
}

TEST_F(LoginViewTest, TheButtonLogsIn)
{
    username()->setText(u"teacher"_s);
    password()->setText(TEST_PASSWORD);
    QTest::mouseClick(view_->findChild<QPushButton *>(u"loginButton"_s), Qt::LeftButton);
    EXPECT_EQ(success_->count(), 1);
    EXPECT_TRUE(boxes_->boxes.isEmpty());
}

TEST_F(LoginViewTest, ClearAndFocusPrepareTheNextLogin)
{
    username()->setText(u"teacher"_s);
    password()->setText(u"x"_s);
    view_->show();
    // Puts the focus on the other field first; otherwise the check could pass without set_focus()
    // doing anything.
    password()->setFocus();
    view_->clear_fields();
    view_->set_focus();
    EXPECT_TRUE(username()->text().isEmpty());
    EXPECT_TRUE(password()->text().isEmpty());
    EXPECT_EQ(view_->focusWidget(), username());
    EXPECT_EQ(password()->echoMode(), QLineEdit::Password);
}

TEST_F(LoginViewTest, PanelsShareTheWidthAndTheCardKeepsItsWidth)
{
    for (const int width : {1280, 1600, 2400}) {
        view_->resize(width, 1000);
        view_->show();
        // Delivers the waiting layout requests, so the widths read below are those for the new
        // size.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int left = view_->findChild<QFrame *>(u"loginLeftPanel"_s)->width();
        const int right = view_->findChild<QFrame *>(u"loginRightPanel"_s)->width();
        EXPECT_EQ(left + right, width);
        // Whole-number division gives 537 for 1280, 672 for 1600 and 1008 for 2400; the layout may
        // round the other way by one pixel.
        EXPECT_NEAR(left, width * 42 / 100, 1) << width;
        EXPECT_EQ(view_->findChild<QFrame *>(u"loginCard"_s)->width(), LoginView::FORM_WIDTH);
    }
}

} // namespace
