/*
 * Exercises sign-in, sign-out, permissions, creation of the first system administrator and
 * password change through AuthService, judging each by the returned message, the stored user
 * document and the audit records. Tests build accounts with the inherited helpers on top of one
 * open and one locked center, then drive one or more AuthService objects, each holding its own
 * session from login to logout. Refusals are written as tables whose rows also pin the order of
 * the checks. Two tests deal with simultaneous password changes: one slips a write in through the
 * replaceable clock, the other races two forked processes.
 */
#include "service_fixture.h"

#include "config/database.h"
#include "models/base.h"
#include "models/user.h"
#include "services/auth_service.h"
#include "services/server_time.h"
#include "store/client.h"
#include "store/command_counter.h"
#include "utils/clock.h"
#include "utils/id_text.h"
#include "utils/security.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// One text serves an unknown name, a wrong password and an account without a hash, so the message
// does not tell which of them it was.
const QString WRONG = u"Tên đăng nhập hoặc mật khẩu không đúng."_s;
const QString ACCOUNT_LOCKED = u"Tài khoản đã bị khóa. Vui lòng liên hệ quản trị viên."_s;
// Expected once the password has matched: the administrator of the locked center gets WRONG when
// the password is wrong too.
const QString CENTER_LOCKED = u"Trung tâm đã bị khóa. Vui lòng liên hệ quản trị hệ thống."_s;

class AuthServiceTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because the inserts below use inherited helpers.
        ServiceTest::SetUp();
        open_center_ = insert_center(u"Trung tâm Mở"_s, u"OPEN"_s);
        locked_center_ = insert_center(u"Trung tâm Khóa"_s, u"SHUT"_s, true);
    }

    // Ids are kept as hex text. Audit records hold them as object ids, so the tests compare
    // through to_hex().
    QString open_center_;
    QString locked_center_;
};

// One row of the refusal table. The name becomes part of the generated test's name, so it must be
// unique and made of letters, digits and underscores.
struct LoginRefusal
{
    const char *name;
    QString username;
    QString password;
    QString message;
};

// Joins the two centers of AuthServiceTest with a table row. GoogleTest builds a new fixture for
// each row, so no row sees what another stored.
class LoginRefusalTest : public AuthServiceTest, public ::testing::WithParamInterface<LoginRefusal>
{
};

TEST_P(LoginRefusalTest, RefusesAndChangesNothing)
{
    // All accounts are made for every row, and the row picks one by its username. The teacher's id
    // is kept for the last check below.
    const QString teacher = insert_user(u"teacher"_s, UserRole::TEACHER, open_center_);
    store::Document locked_fields{{u"is_active"_s, false}};
    users_->update(insert_user(u"locked"_s, UserRole::TEACHER, open_center_), locked_fields);
    insert_user(u"shut.teacher"_s, UserRole::TEACHER, locked_center_);
    insert_user(u"shut.admin"_s, UserRole::CENTER_ADMIN, locked_center_);
    // Written straight to the collection, so the document really lacks password_hash. The row
    // "no_password_hash" then expects the ordinary wrong-password answer rather than an error of
    // its own.
    users_->collection().insert_one(
        {{u"username"_s, u"nohash"_s}, {u"role"_s, u"TEACHER"_s}, {u"is_active"_s, true}});

    AuthService auth;
    const Result result = auth.login(GetParam().username, GetParam().password);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, GetParam().message);
    EXPECT_FALSE(auth.is_logged_in());
    EXPECT_TRUE(audit_records().empty());
    // Several rows aim at this teacher with a bad password, so a last_login written before the
    // password check would show here.
    EXPECT_TRUE(user(teacher).get(u"last_login"_s).is_null());
}

// Pairs of rows fix the order of the checks. A locked account with a wrong password still gets
// ACCOUNT_LOCKED, so that lock is tested before the password; the administrator of a locked center
// with a wrong password gets WRONG, so the center is tested after it. The row with a space before
// the password shows that passwords are not trimmed.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginRefusalTest,
    ::testing::Values(
        LoginRefusal{"empty_username", u""_s, TEST_PASSWORD,
                     u"Vui lòng nhập tên đăng nhập và mật khẩu."_s},
        LoginRefusal{"empty_password", u"teacher"_s, u""_s,
                     u"Vui lòng nhập tên đăng nhập và mật khẩu."_s},
        LoginRefusal{"unknown_user", u"nobody"_s, TEST_PASSWORD, WRONG},
        LoginRefusal{"wrong_password", u"teacher"_s, u"wrong-password"_s, WRONG},
        LoginRefusal{"password_spaces_count", u"teacher"_s, u" "_s + TEST_PASSWORD, WRONG},
        LoginRefusal{"locked_account_right_password", u"locked"_s, TEST_PASSWORD, ACCOUNT_LOCKED},
        LoginRefusal{"locked_account_before_password", u"locked"_s, u"wrong-password"_s,
                     ACCOUNT_LOCKED},
        LoginRefusal{"no_password_hash", u"nohash"_s, u"anything"_s, WRONG},
        LoginRefusal{"teacher_of_locked_center", u"shut.teacher"_s, TEST_PASSWORD, CENTER_LOCKED},
        LoginRefusal{"admin_of_locked_center", u"shut.admin"_s, TEST_PASSWORD, CENTER_LOCKED},
        LoginRefusal{"center_lock_after_password", u"shut.admin"_s, u"wrong-password"_s, WRONG}),
    [](const auto &info) { return std::string(info.param.name); });

// Stored documents may come from elsewhere: only true or no flag at all lets the account in.
TEST_F(AuthServiceTest, OnlyTrueOrAnAbsentActiveFlagLogsIn)
{
    // std::nullopt stands for a document without the field, which is a different case from a
    // stored null: the first logs in, the second is refused.
    const std::pair<const char *, std::optional<store::Value>> cases[] = {
        {"absent", std::nullopt},
        {"true", store::Value(true)},
        {"false", store::Value(false)},
        {"text no", store::Value(u"no"_s)},
        {"text true", store::Value(u"true"_s)},
        {"number 1", store::Value(1)},
        {"null", store::Value(store::Null{})},
    };
    for (const auto &[name, flag] : cases) {
        // Gives each case its own account: "text no" becomes the username flag.text.no.
        const QString username = u"flag.%1"_s.arg(QString::fromLatin1(name).replace(u' ', u'.'));
        store::Document account = models::build_user_doc(username, TEST_PASSWORD_HASH, username,
                                                         u"TEACHER"_s, open_center_);
        // Takes out whatever flag the builder set, so that the "absent" case has none at all.
        account.remove(u"is_active"_s);
        if (flag)
            account.set(u"is_active"_s, *flag);
        users_->insert(account);
        // A new object for each case, so a session opened by an earlier case cannot affect this
        // one.
        AuthService auth;
        const Result result = auth.login(username, TEST_PASSWORD);
        // Compares the case's name, not the stored value: "text true" and "number 1" are expected
        // to fail. The std::string makes it a comparison of characters instead of pointers.
        const bool active = !flag || std::string(name) == "true";
        EXPECT_EQ(result.ok, active) << name;
        if (!active) {
            EXPECT_EQ(result.message, ACCOUNT_LOCKED) << name;
        }
    }
}

// Follows one session from login to logout and checks the three places it leaves traces: the
// object's snapshot of the user, the stored document and the audit records.
TEST_F(AuthServiceTest, LoginHoldsTheSnapshotWritesLastLoginAndAudits)
{
    const QString id =
        insert_user(u"an.nguyen"_s, UserRole::TEACHER, open_center_, u"Nguyễn Văn An"_s);

    AuthService auth;
    // Typed with outer spaces and capitals, yet it finds an.nguyen: the username is trimmed and
    // compared without regard to case.
    const Result result = auth.login(u"  AN.Nguyen "_s, TEST_PASSWORD);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.message, u"Xin chào, Nguyễn Văn An!"_s);
    ASSERT_TRUE(auth.is_logged_in());
    // The snapshot shows the user as read before this login was recorded, so it has no last_login,
    // while the stored document below has one.
    EXPECT_TRUE(auth.current_user()->get(u"last_login"_s).is_null());
    EXPECT_EQ(auth.get_center_id(), open_center_);
    EXPECT_EQ(auth.get_role(), UserRole::TEACHER);

    const store::DateTime now = store::DateTime::from_qdatetime(fixed_now());
    // Exact equality works because the tests run on a fixed clock.
    EXPECT_EQ(user(id).get(u"last_login"_s).as_datetime(), now);

    const auto audits = audit_records();
    // An ASSERT, since the lines below index the first record and must not run on an empty list.
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].get(u"user_id"_s).as_object_id()->to_hex(), id);
    EXPECT_EQ(audits[0].get(u"user_name"_s).as_text(), u"Nguyễn Văn An"_s);
    EXPECT_EQ(audits[0].get(u"action"_s).as_text(), u"Đăng nhập"_s);
    EXPECT_EQ(audits[0].get(u"module"_s).as_text(), u"auth"_s);
    // The field is there and holds an empty document; it is not left out.
    EXPECT_TRUE(audits[0].get(u"data"_s).as_document().empty());
    EXPECT_EQ(audits[0].get(u"center_id"_s).as_object_id()->to_hex(), open_center_);

    const Actor actor = auth.current_actor();
    EXPECT_EQ(actor.id, id);
    EXPECT_EQ(actor.name, u"Nguyễn Văn An"_s);
    EXPECT_EQ(actor.role, UserRole::TEACHER);
    EXPECT_EQ(actor.center_id, open_center_);

    auth.logout();
    EXPECT_FALSE(auth.is_logged_in());
    // Read again because audits was fetched before logout and does not grow with the collection.
    const auto after = audit_records();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].get(u"action"_s).as_text(), u"Đăng xuất"_s);
    // The logout record still carries the user's name and center, although the session is over
    // when logout returns.
    EXPECT_EQ(after[1].get(u"user_name"_s).as_text(), u"Nguyễn Văn An"_s);
    EXPECT_EQ(after[1].get(u"center_id"_s).as_object_id()->to_hex(), open_center_);
}

TEST_F(AuthServiceTest, LoginCostsOneBcryptAndAtMostSevenRoundTrips)
{
    insert_user(u"teacher"_s, UserRole::TEACHER, open_center_);
    AuthService auth;
    // Reset after the account is inserted, so the count covers the login alone.
    store::CommandCounter::reset();
    // This counter keeps running through the process, so the test compares the difference and not
    // the value.
    const std::uint64_t bcrypt_before = bcrypt_computations();
    ASSERT_TRUE(auth.login(u"teacher"_s, TEST_PASSWORD).ok);
    EXPECT_EQ(bcrypt_computations() - bcrypt_before, 1u);
    // The server's time, the lookup, the check and its clearing, center, last login, audit.
    EXPECT_LE(store::CommandCounter::count(), 7u);
}

TEST_F(AuthServiceTest, CenterLockNeverStopsTheSystemAdministratorNorAMissingCenter)
{
    // A system administrator carrying a locked center's id still gets in.
    users_->insert(models::build_user_doc(u"root"_s, TEST_PASSWORD_HASH, u"Root"_s,
                                          u"SUPER_ADMIN"_s, locked_center_));
    // A well-formed id that belongs to neither center of the fixture. An account pointing at a
    // center that cannot be found is let in, unlike one whose center is locked.
    insert_user(u"orphan"_s, UserRole::TEACHER, u"0123456789abcdef01234567"_s);
    for (const QString &name : {u"root"_s, u"orphan"_s}) {
        AuthService auth;
        EXPECT_TRUE(auth.login(name, TEST_PASSWORD).ok) << name.toStdString();
    }
}

TEST_F(AuthServiceTest, MissingActiveFlagAndFullNameStillLogIn)
{
    // Inserted directly to leave out is_active, full_name and center_id together.
    users_->collection().insert_one({{u"username"_s, u"bare"_s},
                                     {u"password_hash"_s, TEST_PASSWORD_HASH},
                                     {u"role"_s, u"ACCOUNTANT"_s}});
    AuthService auth;
    const Result result = auth.login(u"BARE"_s, TEST_PASSWORD);
    ASSERT_TRUE(result.ok);
    // Without a full name the greeting uses the username as typed: the document holds "bare", the
    // message says "BARE".
    EXPECT_EQ(result.message, u"Xin chào, BARE!"_s);
    EXPECT_EQ(audit_records().at(0).get(u"user_name"_s).as_text(), u"BARE"_s);
    // An account without a center leaves the field out of its audit record instead of storing null
    // or an empty text.
    EXPECT_FALSE(audit_records().at(0).contains(u"center_id"_s));
    auth.logout();
    // The typed name serves the login record only. At logout the same account is recorded with an
    // empty name.
    EXPECT_EQ(audit_records().at(1).get(u"user_name"_s).as_text(), u""_s);
}

// Compares has_permission with the expected set for each menu item, so a permission too many fails
// as surely as one missing.
TEST_F(AuthServiceTest, PermissionsComeFromTheRoleExceptForStaff)
{
    insert_user(u"staffer"_s, UserRole::STAFF, open_center_, {}, {}, {u"files"_s, u"reports"_s});
    // A stored list on a teacher is ignored.
    insert_user(u"teacher"_s, UserRole::TEACHER, open_center_, {}, {}, {u"centers"_s});
    insert_super_admin();
    // The role GUEST is outside the known ones. Its stored "files" must not count, because a
    // stored list is honoured for staff alone.
    users_->collection().insert_one({{u"username"_s, u"odd"_s},
                                     {u"password_hash"_s, TEST_PASSWORD_HASH},
                                     {u"role"_s, u"GUEST"_s},
                                     {u"permissions"_s, store::Array{u"files"_s}}});

    AuthService auth;
    for (const MenuItem &item : MENU_ITEMS)
        EXPECT_FALSE(auth.has_permission(item.key));
    // Tests that no role is present, not that a role has some value.
    EXPECT_FALSE(auth.get_role());
    EXPECT_TRUE(auth.get_center_id().isEmpty());

    struct Expectation
    {
        QString username;
        QStringList held;
    };
    // Staff are expected to hold exactly their stored list, teacher and administrator the table of
    // their role, and the unknown role nothing.
    const Expectation expectations[] = {
        {u"staffer"_s, {u"files"_s, u"reports"_s}},
        {u"teacher"_s, ROLE_PERMISSIONS.value(UserRole::TEACHER)},
        {u"root"_s, ROLE_PERMISSIONS.value(UserRole::SUPER_ADMIN)},
        {u"odd"_s, {}},
    };
    // One AuthService serves all four accounts in turn, so permissions surviving a logout would
    // show up in the next account's checks.
    for (const Expectation &e : expectations) {
        ASSERT_TRUE(auth.login(e.username, TEST_PASSWORD).ok);
        for (const MenuItem &item : MENU_ITEMS)
            EXPECT_EQ(auth.has_permission(item.key), e.held.contains(item.key))
                << e.username.toStdString() << " " << item.key.toStdString();
        // Of these only the system administrator reads the audit trail.
        EXPECT_EQ(auth.has_permission(u"audit"_s), e.username == u"root");
        auth.logout();
    }
}

TEST_F(AuthServiceTest, LogoutWithNobodyWritesNothing)
{
    AuthService auth;
    auth.logout();
    EXPECT_TRUE(audit_records().empty());
}

TEST_F(AuthServiceTest, SeedingCreatesTheFirstSystemAdministratorOnce)
{
    AuthService auth;
    // The name is given with spaces and capitals and is stored as "superadmin".
    const Result created = auth.seed_super_admin(u" SuperAdmin "_s, u"Admin@123"_s);
    EXPECT_TRUE(created.ok);
    EXPECT_EQ(created.message, u"Đã tạo tài khoản Super Admin."_s);
    const auto stored = users_->find_by_username(u"superadmin"_s);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->get(u"username"_s).as_text(), u"superadmin"_s);
    EXPECT_EQ(stored->get(u"full_name"_s).as_text(), u"Super Admin"_s);
    EXPECT_EQ(stored->get(u"role"_s).as_text(), u"SUPER_ADMIN"_s);
    EXPECT_FALSE(stored->contains(u"center_id"_s));
    EXPECT_TRUE(stored->get(u"is_active"_s).as_bool());
    EXPECT_TRUE(verify_password(u"Admin@123"_s, stored->get(u"password_hash"_s).as_text()));
    // Nobody is logged in while seeding, and no audit record is written for it.
    EXPECT_TRUE(audit_records().empty());

    // A locked system administrator counts as present.
    store::Document lock{{u"is_active"_s, false}};
    users_->update(stored->get(u"_id"_s).as_object_id()->to_hex(), lock);
    const Result again = auth.seed_super_admin(u"other"_s, u"Other@123"_s);
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.message, u"Super admin đã tồn tại."_s);
    // An administrator already present is reported as success, so the count is what shows that
    // "other" was not created.
    EXPECT_EQ(users_->count(), 1);
}

TEST_F(AuthServiceTest, SeedingRefusesBadInputAndATakenNameWithoutFailing)
{
    // Takes the wanted name without being a system administrator. Seeding therefore gets past the
    // check for an existing one and meets the name conflict.
    insert_user(u"superadmin"_s, UserRole::TEACHER, open_center_);
    AuthService auth;
    // The rows fix the order of the checks. "ab" with an empty password is refused for its name,
    // "superadmin" with an empty password for the password although the name is taken, and
    // "SuperAdmin" collides once its capitals are ignored.
    const struct
    {
        QString username;
        QString password;
        QString message;
    } cases[] = {
        {u"ab"_s, u""_s, u"Tên đăng nhập phải có ít nhất 3 ký tự."_s},
        {u"superadmin"_s, u""_s, u"Mật khẩu phải có ít nhất 6 ký tự."_s},
        {u"SuperAdmin"_s, u"Admin@123"_s, u"Tên đăng nhập đã tồn tại."_s},
    };
    for (const auto &c : cases) {
        const Result result = auth.seed_super_admin(c.username, c.password);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
    }
    EXPECT_EQ(users_->count(), 1);
}

TEST_F(AuthServiceTest, PasswordChangeRefusesAndKeepsTheOldPassword)
{
    const QString id = insert_user(u"teacher"_s, UserRole::TEACHER, open_center_);
    AuthService auth;
    // Before any login there is no account to change, so even matching new passwords are refused
    // for lack of an actor.
    EXPECT_EQ(auth.change_own_password(TEST_PASSWORD, u"newpass1"_s, u"newpass1"_s).message,
              u"Không xác định được quyền thực hiện."_s);
    ASSERT_TRUE(auth.login(u"teacher"_s, TEST_PASSWORD).ok);
    const QString wrong_current = u"Mật khẩu hiện tại không đúng."_s;
    // "12345" is one character short of the minimum of six, and "newpass1 " differs from
    // "newpass1" by its last space, since passwords are compared untrimmed. Further rows with a
    // wrong current password would bring the session nearer to LoginThrottle::MAX_FAILURES, where
    // the lockout message takes over.
    const struct
    {
        QString current;
        QString password;
        QString confirmation;
        QString message;
    } refusals[] = {
        {u""_s, u"newpass1"_s, u"newpass1"_s, wrong_current},
        {u"wrong-password"_s, u"newpass1"_s, u"newpass1"_s, wrong_current},
        // The current password is checked first, whatever else was typed.
        {u"wrong-password"_s, u"abc"_s, u"abd"_s, wrong_current},
        {TEST_PASSWORD, u"12345"_s, u"12345"_s, u"Mật khẩu phải có ít nhất 6 ký tự."_s},
        {TEST_PASSWORD, u"newpass1"_s, u"newpass2"_s, u"Mật khẩu xác nhận không khớp."_s},
        {TEST_PASSWORD, u"newpass1"_s, u"newpass1 "_s, u"Mật khẩu xác nhận không khớp."_s},
    };
    for (const auto &c : refusals) {
        const Result result = auth.change_own_password(c.current, c.password, c.confirmation);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message)
            << c.current.toStdString() << " " << c.password.toStdString();
    }
    // Comparing the stored hash itself shows that no refusal rewrote it, not even with a new hash
    // of the same password.
    EXPECT_EQ(user(id).text(u"password_hash"_s), TEST_PASSWORD_HASH);
    EXPECT_EQ(audit_records().size(), 1u); // the login
}

TEST_F(AuthServiceTest, EveryRoleChangesItsOwnPassword)
{
    // The leading space and the accented letter must both survive, or the login with it after the
    // loop would fail.
    const QString new_password = u" mới 1234"_s;
    // Declared outside the loop because the checks after it use the account of the last role.
    QString name;
    for (const UserRole role : {UserRole::SUPER_ADMIN, UserRole::CENTER_ADMIN, UserRole::TEACHER,
                                UserRole::ACCOUNTANT, UserRole::STAFF}) {
        name = role_value(role).toLower();
        const QString center = role == UserRole::SUPER_ADMIN ? QString() : open_center_;
        const QString id = insert_user(name, role, center, u"Người %1"_s.arg(name));
        AuthService auth;
        ASSERT_TRUE(auth.login(name, TEST_PASSWORD).ok);
        const Result changed = auth.change_own_password(TEST_PASSWORD, new_password, new_password);
        EXPECT_TRUE(changed.ok) << name.toStdString();
        EXPECT_EQ(changed.message, u"Đổi mật khẩu thành công."_s);

        // The login of this round wrote a record too, so the change is the last one.
        const store::Document audit = audit_records().back();
        EXPECT_EQ(audit.text(u"action"_s), u"Đổi mật khẩu"_s);
        EXPECT_EQ(audit.text(u"module"_s), u"auth"_s);
        EXPECT_EQ(audit.get(u"user_id"_s).as_object_id()->to_hex(), id);
        EXPECT_EQ(audit.text(u"user_name"_s), u"Người %1"_s.arg(name));
        // For the system administrator both sides are empty text. The next line then tells a
        // missing field from an empty one.
        EXPECT_EQ(id_text(audit.get(u"center_id"_s)), center);
        EXPECT_EQ(audit.contains(u"center_id"_s), !center.isEmpty());
    }

    AuthService auth;
    EXPECT_EQ(auth.login(name, TEST_PASSWORD).message, WRONG);
    ASSERT_TRUE(auth.login(name, new_password).ok);
    // A second change in the same session checks against the stored, new password.
    EXPECT_EQ(auth.change_own_password(TEST_PASSWORD, u"third-1"_s, u"third-1"_s).message,
              u"Mật khẩu hiện tại không đúng."_s);
}

const QString CHANGED_ELSEWHERE = u"Mật khẩu vừa được đổi ở máy khác. Vui lòng thử lại."_s;

// The same account changing its password on another installation between this one's check of
// the current password and its write: only the stored hash that was checked is replaced.
TEST_F(AuthServiceTest, APasswordChangedMeanwhileElsewhereIsNotOverwritten)
{
    const QString id = insert_user(u"teacher"_s, UserRole::TEACHER, open_center_);
    AuthService auth;
    ASSERT_TRUE(auth.login(u"teacher"_s, TEST_PASSWORD).ok);
    store::Client other(TestServer::get().uri(database_name_));
    // Hashed beforehand, so the clock callback only has to write.
    const QString elsewhere_hash = hash_password(u"elsewhere-1"_s);
    // The server's time must not read this computer's clock below.
    set_server_clock_for_tests(&ServiceTest::fixed_now);
    bool changed = false;
    // The write stamps updated_at: the other installation changes the password just before.
    clock::set_clock_for_tests([&] {
        // The clock may be read more than once, but the other installation changes the password a
        // single time, at the first reading.
        if (!changed) {
            changed = true;
            other.database(database_name_)
                .collection(u"users"_s)
                .update_one(*models::to_object_id(id), {{u"password_hash"_s, elsewhere_hash}});
        }
        return ServiceTest::fixed_now();
    });
    // Counted after the login, so the comparison below shows that the refused change added no
    // record.
    const std::size_t audits = audit_records().size();
    EXPECT_EQ(auth.change_own_password(TEST_PASSWORD, u"mine-123"_s, u"mine-123"_s).message,
              CHANGED_ELSEWHERE);
    // The callback refers to local variables of this test, so it must be replaced before they go
    // out of scope.
    clock::set_clock_for_tests(&ServiceTest::fixed_now);
    set_server_clock_for_tests({});
    // Proves that the injected write took place; without it the test would not have covered the
    // conflict.
    EXPECT_TRUE(changed);
    EXPECT_EQ(audit_records().size(), audits);
    auth.logout();
    EXPECT_FALSE(AuthService().login(u"teacher"_s, u"mine-123"_s).ok);
    EXPECT_TRUE(AuthService().login(u"teacher"_s, u"elsewhere-1"_s).ok);
}

// Two installations changing the same account's password at once, each its own process: one
// succeeds, the other is told so, and the password that works is the one that succeeded.
TEST_F(AuthServiceTest, TwoInstallationsChangingOnePasswordAtOnceLeaveOneWinner)
{
    insert_user(u"teacher"_s, UserRole::TEACHER, open_center_);
    // Carries the winning password from one round into the next.
    QString current = TEST_PASSWORD;
    for (int round = 0; round < 10; ++round) {
        // Done before forking, because a child inherits its parent's open sockets and processes
        // sharing one connection would mix up their traffic.
        disconnect();
        std::vector<pid_t> children;
        for (int side = 0; side < 2; ++side) {
            const pid_t child = fork();
            // The child leaves through _exit on each path, so it never returns into the test
            // runner or runs the parent's exit handlers.
            if (child == 0) {
                AuthService auth;
                // Codes 8 and 9 lie above the 2 that the parent accepts, so an unexpected outcome
                // in a child fails the round.
                if (!auth.login(u"teacher"_s, current).ok)
                    _exit(9);
                // Each side picks a different password, so the one that works afterwards tells
                // whose change was stored.
                const QString next = u"round%1-side%2"_s.arg(round).arg(side);
                const Result result = auth.change_own_password(current, next, next);
                // Closed by hand, as _exit runs no destructors.
                close_connection();
                // 0: changed; 1: told another installation changed it; 2: its check already
                // saw the other's new password.
                _exit(result.ok                                              ? 0
                      : result.message == CHANGED_ELSEWHERE                  ? 1
                      : result.message == u"Mật khẩu hiện tại không đúng."_s ? 2
                                                                             : 8);
            }
            children.push_back(child);
        }
        // The parent connects again only when both children exist, so neither inherits the new
        // connection.
        reconnect();
        int winners = 0;
        int winner = -1;
        for (int side = 0; side < 2; ++side) {
            int status = 0;
            waitpid(children[static_cast<std::size_t>(side)], &status, 0);
            // A child ended by a signal has no exit status. It counts as 99, which fails the check
            // below.
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 99;
            EXPECT_LE(code, 2) << "round " << round << " side " << side;
            if (code == 0) {
                ++winners;
                winner = side;
            }
        }
        // Must stop the test here: with no winner, winner is still -1 and the names built below
        // would be meaningless.
        ASSERT_EQ(winners, 1) << "round " << round;
        // With two sides, 1 - winner is the other one: winner 0 gives loser 1.
        const QString loser = u"round%1-side%2"_s.arg(round).arg(1 - winner);
        current = u"round%1-side%2"_s.arg(round).arg(winner);
        EXPECT_FALSE(AuthService().login(u"teacher"_s, loser).ok) << round;
        AuthService auth;
        EXPECT_TRUE(auth.login(u"teacher"_s, current).ok) << round;
        auth.logout();
    }
}

TEST_F(AuthServiceTest, WrongCurrentPasswordsCountAsFailedLogins)
{
    insert_user(u"teacher"_s, UserRole::TEACHER, open_center_);
    AuthService auth;
    ASSERT_TRUE(auth.login(u"teacher"_s, TEST_PASSWORD).ok);
    // Runs MAX_FAILURES - 1 times, and those attempts get the ordinary message. The attempt after
    // the loop reaches the limit and is the first to be answered with the lockout.
    for (int i = 1; i < LoginThrottle::MAX_FAILURES; ++i)
        EXPECT_EQ(auth.change_own_password(u"guess"_s, u"newpass1"_s, u"newpass1"_s).message,
                  u"Mật khẩu hiện tại không đúng."_s);
    const QString locked = u"Đăng nhập sai quá nhiều lần. Vui lòng thử lại sau 15 phút."_s;
    EXPECT_EQ(auth.change_own_password(u"guess"_s, u"newpass1"_s, u"newpass1"_s).message, locked);
    // While the lockout lasts, the right password is refused as well.
    EXPECT_EQ(auth.change_own_password(TEST_PASSWORD, u"newpass1"_s, u"newpass1"_s).message,
              locked);
    auth.logout();
    // Ending the session does not help: login and password change share the same count for the
    // account.
    EXPECT_EQ(auth.login(u"teacher"_s, TEST_PASSWORD).message, locked);
}

} // namespace
} // namespace vantora::testing
