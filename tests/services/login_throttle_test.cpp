#include "service_fixture.h"

#include "config/database.h"
#include "services/auth_service.h"
#include "services/server_time.h"
#include "store/command_counter.h"
#include "utils/clock.h"
#include "utils/security.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

const QString WRONG = u"Tên đăng nhập hoặc mật khẩu không đúng."_s;
const QString WRONG_PASSWORD = u"wrong-password"_s;

QString locked_for(int minutes)
{
    return u"Đăng nhập sai quá nhiều lần. Vui lòng thử lại sau %1 phút."_s.arg(minutes);
}

// Logins at a server clock the test moves forward (the test server reports no time of its own),
// from a computer whose own clock is a year ahead: it must decide nothing.
class LoginThrottleTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        now_ = fixed_now();
        set_server_clock_for_tests([this] { return now_; });
        clock::set_clock_for_tests([this] { return local_now_; });
        center_ = insert_center(u"Trung tâm A"_s, u"A"_s);
        teacher_ = insert_user(u"teacher"_s, UserRole::TEACHER, center_);
    }
    void TearDown() override
    {
        set_server_clock_for_tests({});
        clock::set_clock_for_tests(&ServiceTest::fixed_now);
        ServiceTest::TearDown();
    }

    void advance(qint64 seconds) { now_ = now_.addSecs(seconds); }

    // Wrong passwords until one fewer than the limit; each gets the ordinary refusal.
    void fail_until_one_short(const QString &username)
    {
        for (int i = 1; i < LoginThrottle::MAX_FAILURES; ++i) {
            const Result result = AuthService().login(username, WRONG_PASSWORD);
            EXPECT_EQ(result.message, WRONG) << "try " << i;
        }
    }

    std::vector<store::Document> lock_audits() const
    {
        std::vector<store::Document> found;
        for (store::Document &record : audit_records())
            if (record.text(u"action"_s).startsWith(u"Tạm khóa đăng nhập"_s))
                found.push_back(std::move(record));
        return found;
    }

    std::int64_t stored_attempts() const
    {
        return get_database().collection(u"login_checks"_s).count({});
    }

    // The checks of the latest count.
    std::int64_t stored_failures() const
    {
        const auto checks = get_database().collection(u"login_checks"_s).find({});
        std::int64_t round = 0;
        for (const store::Document &check : checks)
            round = std::max(round, check.get(u"round"_s).as_int64());
        return std::count_if(checks.begin(), checks.end(), [&](const store::Document &check) {
            return check.get(u"round"_s).as_int64() == round;
        });
    }

    QDateTime now_;                                  // the server's
    QDateTime local_now_ = fixed_now().addDays(365); // this computer's
    QString center_;
    QString teacher_;
};

TEST_F(LoginThrottleTest, FifthFailureLocksAndTheSixthTryIsRefusedWithoutCheckingThePassword)
{
    fail_until_one_short(u"teacher"_s);
    AuthService auth;
    const Result fifth = auth.login(u" Teacher "_s, WRONG_PASSWORD);
    EXPECT_FALSE(fifth.ok);
    EXPECT_EQ(fifth.message, locked_for(15));

    const auto audits = lock_audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].text(u"action"_s), u"Tạm khóa đăng nhập teacher"_s);
    EXPECT_EQ(audits[0].text(u"module"_s), u"auth"_s);
    EXPECT_TRUE(audits[0].get(u"user_id"_s).is_null());
    EXPECT_EQ(audits[0].text(u"user_name"_s), u""_s);
    EXPECT_FALSE(audits[0].contains(u"center_id"_s));

    advance(30);
    store::CommandCounter::reset();
    const std::uint64_t bcrypt_before = bcrypt_computations();
    const Result sixth = auth.login(u"teacher"_s, TEST_PASSWORD);
    EXPECT_FALSE(sixth.ok);
    EXPECT_EQ(sixth.message, locked_for(15));
    EXPECT_EQ(bcrypt_computations(), bcrypt_before);
    // The server's time and the lookup.
    EXPECT_EQ(store::CommandCounter::count(), 2u);
    EXPECT_FALSE(auth.is_logged_in());
    EXPECT_TRUE(user(teacher_).get(u"last_login"_s).is_null());
    // Refused tries neither count nor audit again.
    EXPECT_EQ(lock_audits().size(), 1u);
}

TEST_F(LoginThrottleTest, TheLockEndsFifteenMinutesAfterTheLastFailure)
{
    fail_until_one_short(u"teacher"_s);
    AuthService().login(u"teacher"_s, WRONG_PASSWORD);
    const struct
    {
        qint64 seconds_after_lock;
        QString message; // empty: the login goes through
    } steps[] = {
        {60, locked_for(14)},     {61, locked_for(14)},         {10 * 60, locked_for(5)},
        {14 * 60, locked_for(1)}, {15 * 60 - 1, locked_for(1)}, {15 * 60, u""_s},
    };
    const QDateTime locked_at = now_;
    for (const auto &step : steps) {
        now_ = locked_at.addSecs(step.seconds_after_lock);
        AuthService auth;
        const Result result = auth.login(u"teacher"_s, TEST_PASSWORD);
        EXPECT_EQ(result.ok, step.message.isEmpty()) << step.seconds_after_lock;
        if (!step.message.isEmpty()) {
            EXPECT_EQ(result.message, step.message) << step.seconds_after_lock;
        }
    }
    EXPECT_EQ(stored_attempts(), 0);
}

TEST_F(LoginThrottleTest, SuccessClearsTheCount)
{
    fail_until_one_short(u"teacher"_s);
    store::CommandCounter::reset();
    ASSERT_TRUE(AuthService().login(u"teacher"_s, TEST_PASSWORD).ok);
    // The server's time, lookup, the check, clearing, center, last login, audit.
    EXPECT_EQ(store::CommandCounter::count(), 7u);
    EXPECT_EQ(stored_attempts(), 0);

    fail_until_one_short(u"teacher"_s);
    EXPECT_EQ(AuthService().login(u"teacher"_s, WRONG_PASSWORD).message, locked_for(15));
}

TEST_F(LoginThrottleTest, OnlyFailuresWithinTheWindowCount)
{
    // Five failures four minutes apart: the fifth comes 16 minutes after the first, so the
    // earlier ones no longer count and the name stays open.
    for (int i = 0; i < LoginThrottle::MAX_FAILURES; ++i) {
        EXPECT_EQ(AuthService().login(u"teacher"_s, WRONG_PASSWORD).message, WRONG) << i;
        advance(4 * 60);
    }
    EXPECT_EQ(stored_failures(), 1);

    // The restarted count locks at its own fifth failure.
    for (int i = 2; i < LoginThrottle::MAX_FAILURES; ++i)
        EXPECT_EQ(AuthService().login(u"teacher"_s, WRONG_PASSWORD).message, WRONG) << i;
    EXPECT_EQ(AuthService().login(u"teacher"_s, WRONG_PASSWORD).message, locked_for(15));
}

TEST_F(LoginThrottleTest, UnknownNamesAreThrottledAlike)
{
    for (int i = 1; i < LoginThrottle::MAX_FAILURES; ++i)
        EXPECT_EQ(AuthService().login(u"nobody"_s, TEST_PASSWORD).message, WRONG);
    EXPECT_EQ(AuthService().login(u"NOBODY"_s, TEST_PASSWORD).message, locked_for(15));
    EXPECT_EQ(AuthService().login(u"nobody"_s, TEST_PASSWORD).message, locked_for(15));
    ASSERT_EQ(lock_audits().size(), 1u);
    EXPECT_EQ(lock_audits()[0].text(u"action"_s), u"Tạm khóa đăng nhập nobody"_s);
    // Another name is not affected.
    EXPECT_TRUE(AuthService().login(u"teacher"_s, TEST_PASSWORD).ok);
}

TEST_F(LoginThrottleTest, InstallationsFailingInTurnShareOneCount)
{
    // Each try comes from its own client, as from another computer on the same database.
    for (int i = 1; i <= LoginThrottle::MAX_FAILURES; ++i) {
        disconnect();
        reconnect();
        const Result result = AuthService().login(u"teacher"_s, WRONG_PASSWORD);
        EXPECT_EQ(result.message, i < LoginThrottle::MAX_FAILURES ? WRONG : locked_for(15)) << i;
        advance(10);
    }
    disconnect();
    reconnect();
    EXPECT_EQ(AuthService().login(u"teacher"_s, TEST_PASSWORD).message, locked_for(15));
    EXPECT_EQ(lock_audits().size(), 1u);
}

TEST_F(LoginThrottleTest, RoundTripsOfAFailedLogin)
{
    // The server's time, lookup and the check; the locking failure also writes its audit record.
    for (int i = 1; i <= LoginThrottle::MAX_FAILURES; ++i) {
        store::CommandCounter::reset();
        AuthService().login(u"teacher"_s, WRONG_PASSWORD);
        EXPECT_EQ(store::CommandCounter::count(), i < LoginThrottle::MAX_FAILURES ? 3u : 4u) << i;
    }
    // A failure after the window starts a new count with its check, and drops the one before.
    now_ = now_.addSecs(LoginThrottle::LOCK_MINUTES * 60);
    store::CommandCounter::reset();
    AuthService().login(u"teacher"_s, WRONG_PASSWORD);
    EXPECT_EQ(store::CommandCounter::count(), 4u);
    EXPECT_EQ(stored_failures(), 1);
    EXPECT_EQ(stored_attempts(), 1);
}

TEST_F(LoginThrottleTest, RefusalsAfterTheRightPasswordNeitherCountNorClear)
{
    store::Document lock{{u"is_active"_s, false}};
    users_->update(insert_user(u"locked"_s, UserRole::TEACHER, center_), lock);
    const QString shut = insert_center(u"Trung tâm Khóa"_s, u"SHUT"_s, true);
    insert_user(u"shut.teacher"_s, UserRole::TEACHER, shut);
    for (const QString &name : {u"locked"_s, u"shut.teacher"_s}) {
        for (int i = 0; i < LoginThrottle::MAX_FAILURES + 1; ++i)
            EXPECT_NE(AuthService().login(name, TEST_PASSWORD).message, locked_for(15));
    }
    EXPECT_EQ(stored_failures(), 0);
    // Empty input is refused before the count too.
    for (int i = 0; i < LoginThrottle::MAX_FAILURES + 1; ++i)
        AuthService().login(u"teacher"_s, u""_s);
    EXPECT_EQ(stored_failures(), 0);
}

// Each computer's own clock once decided the lock: a year ahead locked a name for 525,615
// minutes, 16 minutes ahead logged in through a lock, and moving it before each try gave
// unlimited password checks.
TEST_F(LoginThrottleTest, TheComputersOwnClockDecidesNothing)
{
    const qint64 offsets[] = {365 * 24 * 3600, -365 * 24 * 3600, 16 * 60, 0};
    for (const qint64 offset : offsets) {
        get_database().collection(u"login_checks"_s).delete_many({});
        local_now_ = now_.addSecs(offset);
        fail_until_one_short(u"teacher"_s);
        EXPECT_EQ(AuthService().login(u"teacher"_s, WRONG_PASSWORD).message, locked_for(15))
            << offset;
        advance(14 * 60);
        local_now_ = local_now_.addSecs(16 * 60);
        EXPECT_EQ(AuthService().login(u"teacher"_s, TEST_PASSWORD).message, locked_for(1))
            << offset;
        advance(60);
        EXPECT_TRUE(AuthService().login(u"teacher"_s, TEST_PASSWORD).ok) << offset;
    }

    // The clock moved forward before every try: still five checks, then the lock.
    get_database().collection(u"login_checks"_s).delete_many({});
    const std::uint64_t before = bcrypt_computations();
    for (int i = 0; i < 12; ++i) {
        local_now_ = local_now_.addSecs(20 * 60);
        AuthService().login(u"teacher"_s, WRONG_PASSWORD);
    }
    EXPECT_EQ(bcrypt_computations() - before, std::uint64_t{LoginThrottle::MAX_FAILURES});
}

// An unknown name is checked against a hash of the same cost, so that the time taken does not
// tell which names exist.
TEST_F(LoginThrottleTest, AnUnknownNameCostsOnePasswordCheckLikeAKnownOne)
{
    for (const QString &name : {u"teacher"_s, u"nobody"_s}) {
        const std::uint64_t before = bcrypt_computations();
        EXPECT_EQ(AuthService().login(name, WRONG_PASSWORD).message, WRONG);
        EXPECT_EQ(bcrypt_computations() - before, 1u) << name.toStdString();
    }
}

// Installations trying the same name at the same moment, each its own process with its own
// connection. Each child exits with 1 when it checked the password, plus 2 when it logged in.
class ConcurrentLoginTest : public LoginThrottleTest
{
protected:
    struct Round
    {
        int checks = 0;
        int logins = 0;
    };
    Round try_at_once(const QStringList &passwords)
    {
        disconnect();
        std::vector<pid_t> children;
        for (const QString &password : passwords) {
            const pid_t child = fork();
            if (child == 0) {
                const std::uint64_t before = bcrypt_computations();
                const bool ok = AuthService().login(u"teacher"_s, password).ok;
                const bool checked = bcrypt_computations() > before;
                close_connection();
                _exit((checked ? 1 : 0) + (ok ? 2 : 0));
            }
            children.push_back(child);
        }
        Round round;
        for (const pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
            round.checks += code & 1;
            round.logins += (code & 2) ? 1 : 0;
        }
        reconnect();
        return round;
    }
};

// Each check is a place of the count taken by one insert under the unique index: exactly five
// tries are checked, and exactly one of them locks the name.
TEST_F(ConcurrentLoginTest, AtMostFivePasswordChecksWhateverTheConcurrency)
{
    for (int round = 0; round < 10; ++round) {
        get_database().collection(u"login_checks"_s).delete_many({});
        const std::size_t audits = lock_audits().size();
        const Round twelve = try_at_once(QStringList(12, WRONG_PASSWORD));
        EXPECT_EQ(twelve.checks, LoginThrottle::MAX_FAILURES) << round;
        EXPECT_EQ(lock_audits().size() - audits, 1u) << round;
        EXPECT_EQ(twelve.logins, 0) << round;
        EXPECT_EQ(stored_failures(), LoginThrottle::MAX_FAILURES) << round;
    }
}

TEST_F(ConcurrentLoginTest, WithFourFailuresTheRightPasswordAmongElevenWrongOnesGetsOneCheck)
{
    for (int round = 0; round < 10; ++round) {
        get_database().collection(u"login_checks"_s).delete_many({});
        fail_until_one_short(u"teacher"_s);
        QStringList passwords(11, WRONG_PASSWORD);
        passwords.insert(round % 12, TEST_PASSWORD);
        const std::size_t audits = lock_audits().size();
        const Round at_once = try_at_once(passwords);
        // One check was left. Only when the right password took it does the login clear the
        // count, and the tries still arriving start a new one.
        EXPECT_LE(at_once.logins, 1) << round;
        EXPECT_LE(at_once.checks, at_once.logins == 0 ? 1 : 1 + LoginThrottle::MAX_FAILURES)
            << round;
        EXPECT_LE(lock_audits().size() - audits, 1u) << round;
    }
}

} // namespace
} // namespace vantora::testing
