#include "app/unlock_login_command.h"

#include "config/database.h"
#include "config/settings.h"
#include "services/auth_service.h"
#include "services/login_throttle.h"
#include "support/database_test.h"
#include "support/test_accounts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

class UnlockLoginCommandTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        insert_account(u"superadmin"_s, UserRole::SUPER_ADMIN, u"Super Admin"_s);
        for (int i = 0; i < LoginThrottle::MAX_FAILURES; ++i)
            AuthService().login(u"superadmin"_s, u"wrong-password"_s);
    }

    bool locked() const
    {
        return !AuthService()
                    .login(u"superadmin"_s, TEST_PASSWORD)
                    .message.startsWith(u"Xin chào"_s);
    }

    // Runs the command with `typed` as what the operator enters; its exit status and output.
    std::pair<int, QString> run(const QString &name, const QString &typed) const
    {
        QString input = typed + u"\n"_s;
        QString output;
        QTextStream in(&input);
        QTextStream out(&output);
        const int status = run_unlock_login(name, in, out);
        return {status, output};
    }

    std::int64_t unlock_audits() const
    {
        return get_database()
            .collection(u"audit_logs"_s)
            .count({{u"action"_s, u"Mở khóa đăng nhập superadmin"_s}});
    }
};

TEST_F(UnlockLoginCommandTest, ReadsTheNameFromTheCommandLine)
{
    const struct
    {
        std::vector<const char *> args;
        std::optional<QString> name;
    } cases[] = {
        {{"vantora"}, std::nullopt},
        {{"vantora", "--unlock-login", "superadmin"}, u"superadmin"_s},
        {{"vantora", "-platform", "offscreen", "--unlock-login", "Boss"}, u"Boss"_s},
        {{"vantora", "--unlock-login"}, u""_s},
    };
    for (const auto &c : cases) {
        std::vector<char *> argv;
        for (const char *arg : c.args)
            argv.push_back(const_cast<char *>(arg));
        EXPECT_EQ(unlock_login_option(static_cast<int>(argv.size()), argv.data()), c.name);
    }
}

TEST_F(UnlockLoginCommandTest, OnlyTheConfiguredConnectionStringLiftsTheLock)
{
    ASSERT_TRUE(locked());
    const auto [refused, refusal] = run(u"superadmin"_s, u"mongodb://127.0.0.1:1/other"_s);
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(refusal.endsWith(u"Chuỗi kết nối không đúng với cấu hình. Không mở khóa.\n"_s))
        << refusal.toStdString();
    EXPECT_TRUE(locked());
    EXPECT_EQ(unlock_audits(), 0);

    const auto [status, output] = run(u" SuperAdmin "_s, u"  "_s + settings().mongodb_uri);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(output.startsWith(u"Mở khóa đăng nhập tài khoản superadmin.\n"_s));
    EXPECT_TRUE(output.endsWith(u"Đã mở khóa đăng nhập tài khoản superadmin.\n"_s));
    EXPECT_EQ(unlock_audits(), 1);
    EXPECT_FALSE(locked());
}

TEST_F(UnlockLoginCommandTest, WithoutANameItSaysHowToUseIt)
{
    const auto [status, output] = run(u"  "_s, settings().mongodb_uri);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(output, u"Cách dùng: vantora --unlock-login <tên đăng nhập>\n"_s);
    EXPECT_TRUE(locked());
}

} // namespace
} // namespace vantora::testing
