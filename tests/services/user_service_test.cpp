/*
 * Runs the account operations of UserService (creating, updating, password changes, locking, login
 * unlocking and listing) against the store that the inherited fixture provides. Tests seed
 * accounts around two centers, call the service with an Actor standing for the caller, then
 * compare the exact message, the stored document and the audit records. A refusal is judged by its
 * text and also by what stayed as it was, such as the user count, the stored fields and the audit
 * list. Refused creations form a parameterised table whose rows reach the fixture's ids through
 * callables, since those ids exist only after SetUp. Tests that depend on a particular moment
 * install their own clock before calling the service.
 */
#include "service_fixture.h"

#include "config/database.h"
#include "models/base.h"
#include "services/auth_service.h"
#include "services/login_throttle.h"
#include "services/user_service.h"
#include "store/command_counter.h"
#include "support/log_capture.h"
#include "utils/clock.h"
#include "utils/security.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// The starting state for the suite: one system administrator, center A with an administrator, and
// center B with none, so a test that needs an administrator in B inserts one. Seeding goes through
// the fixture's helpers, which leave no audit records behind; that is why tests can assert an
// empty audit list, or exactly one record, after inserting users of their own.
class UserServiceTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        // The inserts below rely on helpers of the base fixture, so its set-up has to run before
        // them.
        ServiceTest::SetUp();
        root_ = insert_super_admin();
        center_ = insert_center(u"Trung tâm A"_s, u"A"_s);
        other_center_ = insert_center(u"Trung tâm B"_s, u"B"_s);
        // This account takes the only administrator place in center A. The second_center_admin row
        // is refused because of it, and the listing tests count on its full name "Admin A".
        admin_ = insert_user(u"admin.a"_s, UserRole::CENTER_ADMIN, center_, u"Admin A"_s);
    }

    // Builds a fresh Actor from the ids on each call, so it is meaningful only after SetUp.
    // Callers get their own copy and may change a field to make a variant, as the self-locking
    // case does with the id.
    Actor admin_actor() const { return center_admin_actor(admin_, center_); }
    // Counts without a filter, so an account written to the wrong center by a refused request
    // would show up too.
    std::int64_t user_count() const { return users_->count(); }

    // Ids are kept as hex text; comparisons with stored ids therefore go through to_hex().
    QString root_;
    QString center_;
    QString other_center_;
    QString admin_;
};

// One refused creation request with the exact message expected. Fields that the service should not
// reach are often left blank on purpose: the expected message then proves which check comes first,
// because the blank field would have produced another one.
struct CreateRefusal
{
    // Becomes the suffix of the generated test name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char *name;
    // A callable and not a ready Actor, because the rows are built before any SetUp has run and
    // the account ids do not exist yet. It is called inside the test body.
    std::function<Actor(const UserServiceTest &)> actor;
    UserRole role;
    bool other_center; // the request names the other center
    bool no_center;
    QString username;
    QString password;
    QString full_name;
    QString email;
    QString message;
};

// Binds the table to the fixture and exposes two actors publicly. The actor lambdas are not
// members, so they could not reach the protected admin_actor() and root_ by themselves.
class CreateUserRefusalTest : public UserServiceTest,
                              public ::testing::WithParamInterface<CreateRefusal>
{
public:
    Actor admin() const { return admin_actor(); }
    Actor root() const { return super_actor(root_); }
};

// Runs once per row. Every row shares the same seeded state, so a row for STAFF meets a full
// teacher quota as well and still has to fail for its own reason.
TEST_P(CreateUserRefusalTest, RefusesInPrecedenceOrderAndWritesNothing)
{
    // The center's teacher quota is used up, one of the two teachers being locked.
    insert_user(u"teacher.one"_s, UserRole::TEACHER, center_);
    // With a limit of two, the quota row is refused only if the locked teacher counts too: one
    // active plus one locked makes two. Locking an account therefore does not free a place.
    store::Document lock{{u"is_active"_s, false}};
    users_->update(insert_user(u"teacher.two"_s, UserRole::TEACHER, center_), lock);
    // Taken after the two teachers are inserted, so that a difference later can come only from the
    // service call.
    const std::int64_t before = user_count();

    const CreateRefusal &c = GetParam();
    UserService service;
    // no_center wins over other_center; with neither set, the request names center A, the
    // administrator's own.
    const QString center = c.no_center ? QString() : c.other_center ? other_center_ : center_;
    const auto result = service.create_user(c.username, c.password, c.full_name, c.role, center,
                                            c.email, {}, c.actor(*this));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, c.message);
    EXPECT_FALSE(result.value.has_value());
    EXPECT_EQ(user_count(), before);
    // A refused creation leaves no trace in the audit list either.
    EXPECT_TRUE(audit_records().empty());
}

// The downcast is unchecked and holds because these callables are invoked with *this from the
// CreateUserRefusalTest body. Using them with another fixture type would be undefined behaviour.
const auto ADMIN = [](const UserServiceTest &t) {
    return static_cast<const CreateUserRefusalTest &>(t).admin();
};
const auto ROOT = [](const UserServiceTest &t) {
    return static_cast<const CreateUserRefusalTest &>(t).root();
};
// The third field is the role and stays empty. The refusal has to come before anything looks at
// the request, whose other values are valid in that row.
const auto NO_ROLE = [](const UserServiceTest &) { return Actor{u"x"_s, u"X"_s, {}, {}}; };
// Paired with a request that names no center, so both sides are empty. The expected refusal shows
// that two empty centers must not pass as "the same center".
const auto ADMIN_WITHOUT_CENTER = [](const UserServiceTest &t) {
    Actor actor = static_cast<const CreateUserRefusalTest &>(t).admin();
    actor.center_id.clear();
    return actor;
};
// Keeps the administrator's id and center and changes the role alone, so the refusal can rest on
// nothing but the role.
const auto TEACHER_ACTOR = [](const UserServiceTest &t) {
    Actor actor = static_cast<const CreateUserRefusalTest &>(t).admin();
    actor.role = UserRole::TEACHER;
    return actor;
};

// Nine characters, above the minimum of six, so rows using it get past the password checks and
// fail for their own reason.
const QString P = u"secret123"_s;

// The rows pin the order of checks: actor's role, role being created, center, existing
// administrator or quota, then the form. quota_before_empty_form sends no username, password or
// name and must still hear about the quota; empty_password_before_full_name lacks both and must
// hear about the password. Limits are tested one below: "ab" has two characters where three are
// needed, "12345" five where six are. " Teacher.One " collides with the seeded teacher.one, so the
// name is trimmed and lower-cased before the lookup.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreateUserRefusalTest,
    ::testing::Values(CreateRefusal{"no_actor_role",
                                    NO_ROLE,
                                    UserRole::STAFF,
                                    false,
                                    false,
                                    u"new.user"_s,
                                    P,
                                    u"Tên"_s,
                                    {},
                                    u"Không xác định được quyền thực hiện."_s},
                      CreateRefusal{"teacher_creates_nothing",
                                    TEACHER_ACTOR,
                                    UserRole::STAFF,
                                    false,
                                    false,
                                    u"new.user"_s,
                                    P,
                                    u"Tên"_s,
                                    {},
                                    u"Bạn không có quyền tạo loại tài khoản này."_s},
                      CreateRefusal{"admin_creates_admin",
                                    ADMIN,
                                    UserRole::CENTER_ADMIN,
                                    false,
                                    false,
                                    u"new.user"_s,
                                    P,
                                    u"Tên"_s,
                                    {},
                                    u"Bạn không có quyền tạo loại tài khoản này."_s},
                      CreateRefusal{"root_creates_teacher",
                                    ROOT,
                                    UserRole::TEACHER,
                                    false,
                                    false,
                                    u"new.user"_s,
                                    P,
                                    u"Tên"_s,
                                    {},
                                    u"Bạn không có quyền tạo loại tài khoản này."_s},
                      CreateRefusal{"admin_other_center",
                                    ADMIN,
                                    UserRole::STAFF,
                                    true,
                                    false,
                                    u"new.user"_s,
                                    P,
                                    u"Tên"_s,
                                    {},
                                    u"Chỉ được tạo tài khoản trong trung tâm của bạn."_s},
                      CreateRefusal{"admin_without_center",
                                    ADMIN_WITHOUT_CENTER,
                                    UserRole::STAFF,
                                    false,
                                    true,
                                    u"new.user"_s,
                                    P,
                                    u"Tên"_s,
                                    {},
                                    u"Chỉ được tạo tài khoản trong trung tâm của bạn."_s},
                      CreateRefusal{"second_center_admin",
                                    ROOT,
                                    UserRole::CENTER_ADMIN,
                                    false,
                                    false,
                                    u"new.user"_s,
                                    P,
                                    u"Tên"_s,
                                    {},
                                    u"Trung tâm này đã có tài khoản admin."_s},
                      CreateRefusal{
                          "quota_before_empty_form",
                          ADMIN,
                          UserRole::TEACHER,
                          false,
                          false,
                          {},
                          {},
                          {},
                          {},
                          u"Đã đạt giới hạn 2 giáo viên. Vui lòng nâng cấp gói đăng ký."_s},
                      CreateRefusal{"empty_username",
                                    ADMIN,
                                    UserRole::STAFF,
                                    false,
                                    false,
                                    {},
                                    {},
                                    {},
                                    {},
                                    u"Tên đăng nhập không được để trống."_s},
                      CreateRefusal{"short_username",
                                    ADMIN,
                                    UserRole::STAFF,
                                    false,
                                    false,
                                    u"ab"_s,
                                    {},
                                    {},
                                    {},
                                    u"Tên đăng nhập phải có ít nhất 3 ký tự."_s},
                      CreateRefusal{"bad_username",
                                    ADMIN,
                                    UserRole::STAFF,
                                    false,
                                    false,
                                    u"an-nguyen"_s,
                                    {},
                                    {},
                                    {},
                                    u"Tên đăng nhập chỉ được chứa chữ, số, dấu _ và dấu ."_s},
                      CreateRefusal{"empty_password_before_full_name",
                                    ADMIN,
                                    UserRole::STAFF,
                                    false,
                                    false,
                                    u"new.user"_s,
                                    {},
                                    {},
                                    {},
                                    u"Mật khẩu không được để trống."_s},
                      CreateRefusal{"short_password",
                                    ADMIN,
                                    UserRole::STAFF,
                                    false,
                                    false,
                                    u"new.user"_s,
                                    u"12345"_s,
                                    {},
                                    {},
                                    u"Mật khẩu phải có ít nhất 6 ký tự."_s},
                      CreateRefusal{"blank_full_name",
                                    ADMIN,
                                    UserRole::STAFF,
                                    false,
                                    false,
                                    u"new.user"_s,
                                    P,
                                    u"  "_s,
                                    {},
                                    u"Họ tên không được để trống."_s},
                      CreateRefusal{"bad_email", ADMIN, UserRole::STAFF, false, false,
                                    u"new.user"_s, P, u"Tên"_s, u"a@b"_s, u"Email không hợp lệ."_s},
                      CreateRefusal{"username_taken_other_case",
                                    ADMIN,
                                    UserRole::STAFF,
                                    false,
                                    false,
                                    u" Teacher.One "_s,
                                    P,
                                    u"Tên"_s,
                                    {},
                                    u"Tên đăng nhập đã tồn tại."_s},
                      CreateRefusal{"root_without_center",
                                    ROOT,
                                    UserRole::CENTER_ADMIN,
                                    false,
                                    true,
                                    u"new.user"_s,
                                    P,
                                    u"Tên"_s,
                                    {},
                                    u"Phải chỉ định trung tâm cho tài khoản này."_s}),
    [](const auto &info) { return std::string(info.param.name); });

// A name that failed logins stays locked for a quarter of an hour; an administrator lifts it.
TEST_F(UserServiceTest, AdministratorsUnlockLoginsTheirRightsReach)
{
    const QString teacher = insert_user(u"teacher.a"_s, UserRole::TEACHER, center_);
    const QString stranger = insert_user(u"teacher.b"_s, UserRole::TEACHER, other_center_);
    const QString other_admin = insert_user(u"admin.b"_s, UserRole::CENTER_ADMIN, other_center_);
    // A teacher acting on their own account; the row using it shows that owning the account gives
    // no right to unlock its login.
    const Actor teacher_actor{.id = teacher,
                              .name = {},
                              .role = UserRole::TEACHER,
                              .center_id = center_,
                              .permissions = {}};
    const QString no_right = u"Bạn không có quyền mở khóa đăng nhập tài khoản này."_s;
    // The rows pair an actor with a target. A center administrator reaches teachers of the own
    // center, while the system administrator reaches all three targets tried here, including
    // itself.
    const struct
    {
        const char *name;
        Actor actor;
        QString target;
        QString username;
        // Doubles as the expected outcome: the loop derives success, the lock state and the audit
        // count from whether this text is empty.
        QString refusal; // empty: unlocked
    } cases[] = {
        {"center administrator, own teacher", admin_actor(), teacher, u"teacher.a"_s, {}},
        {"center administrator, another center's teacher", admin_actor(), stranger, u"teacher.b"_s,
         no_right},
        {"center administrator, the system administrator", admin_actor(), root_, u"root"_s,
         no_right},
        {"teacher", teacher_actor, teacher, u"teacher.a"_s, no_right},
        {"system administrator, another center's teacher",
         super_actor(root_),
         stranger,
         u"teacher.b"_s,
         {}},
        {"system administrator, a center administrator",
         super_actor(root_),
         other_admin,
         u"admin.b"_s,
         {}},
        {"system administrator, itself", super_actor(root_), root_, u"root"_s, {}},
    };
    UserService service;
    // Each round locks the target's login by failing on purpose, checks that the lock is there,
    // asks for the unlock and compares the outcome. The check in between matters: without it a
    // name that never got locked would look like a successful unlock.
    for (const auto &c : cases) {
        const QString username = users_->find_by_id(c.target)->text(u"username"_s);
        for (int i = 0; i < LoginThrottle::MAX_FAILURES; ++i)
            AuthService().login(username, u"wrong-password"_s);
        // The same list is passed to locked_logins() before and after the unlock. The answer has
        // to change although these documents do not, so the lock state is not read from them.
        auto listed = users_->find_all({}, 0, 100);
        ASSERT_TRUE(service.locked_logins(listed).contains(username)) << c.name;
        // Successful rows add audit records that stay for later rows, so each row compares with
        // its own starting count and not with zero.
        const std::size_t audits = audit_records().size();

        const Result result = service.unlock_login(c.target, c.actor);
        EXPECT_EQ(result.ok, c.refusal.isEmpty()) << c.name;
        const bool unlocked = !service.locked_logins(listed).contains(username);
        EXPECT_EQ(unlocked, c.refusal.isEmpty()) << c.name;
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(result.message, u"Đã mở khóa đăng nhập tài khoản %1."_s.arg(username));
            ASSERT_EQ(audit_records().size(), audits + 1) << c.name;
            // The newest record is the last in the list.
            EXPECT_EQ(audit_records().back().text(u"action"_s),
                      u"Mở khóa đăng nhập %1"_s.arg(username));
            // The right password must work at once, so unlocking has to lift the block itself and
            // not merely hide the name from the list of locked logins.
            EXPECT_TRUE(AuthService().login(username, TEST_PASSWORD).ok) << c.name;
        } else {
            EXPECT_EQ(result.message, c.refusal) << c.name;
            EXPECT_EQ(audit_records().size(), audits) << c.name;
            // After a refusal the lock is still in place. Names recur in the table (teacher.b is
            // refused in one row and unlocked in a later one), so the login records are cleared to
            // let every row start from zero failures.
            get_database().collection(u"login_checks"_s).delete_many({});
        }
    }
    // A well-formed id that belongs to no account gets the "not found" message, even for the
    // system administrator.
    EXPECT_EQ(service.unlock_login(u"0123456789abcdef01234567"_s, super_actor(root_)).message,
              u"Không tìm thấy tài khoản."_s);
}

// Follows one successful creation from untidy input to the stored document and its single audit
// record.
TEST_F(UserServiceTest, CreatesStaffWithAssignableKeysOnlyAndAudits)
{
    UserService service;
    // Username, full name and e-mail come with outer spaces that must be stripped, and the
    // username is lower-cased as well. The password is the exception: its spaces are part of the
    // secret, and the check below verifies it with them.
    const auto result = service.create_user(
        u" Staff.One "_s, u" pass word "_s, u"  Lê Thị B "_s, UserRole::STAFF, center_,
        u" b@example.vn "_s, {u"dashboard"_s, u"files"_s, u"users"_s}, admin_actor());
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.message, u"Tạo tài khoản thành công."_s);
    const store::Document stored = user(*result.value);
    EXPECT_EQ(stored.get(u"username"_s).as_text(), u"staff.one"_s);
    EXPECT_EQ(stored.get(u"full_name"_s).as_text(), u"Lê Thị B"_s);
    EXPECT_EQ(stored.get(u"email"_s).as_text(), u"b@example.vn"_s);
    EXPECT_EQ(stored.get(u"role"_s).as_text(), u"STAFF"_s);
    EXPECT_EQ(stored.get(u"center_id"_s).as_object_id()->to_hex(), center_);
    // Of the three requested keys only "files" survives. "dashboard" and "users" are dropped
    // silently and do not make the request fail.
    EXPECT_EQ(stored.get(u"permissions"_s).as_array().to_strings(), QStringList{u"files"_s});
    EXPECT_TRUE(stored.get(u"is_active"_s).as_bool());
    EXPECT_TRUE(stored.get(u"last_login"_s).is_null());
    EXPECT_TRUE(verify_password(u" pass word "_s, stored.get(u"password_hash"_s).as_text()));

    const auto audits = audit_records();
    // Asserted and not merely expected, because the lines below index into the list.
    ASSERT_EQ(audits.size(), 1u);
    // The action text keeps the username as it was typed, with capitals and outer spaces, hence
    // the double spaces; only the stored account has the normalised form.
    EXPECT_EQ(audits[0].get(u"action"_s).as_text(), u"Tạo tài khoản  Staff.One  (STAFF)"_s);
    EXPECT_EQ(audits[0].get(u"module"_s).as_text(), u"users"_s);
    EXPECT_EQ(audits[0].get(u"user_id"_s).as_object_id()->to_hex(), admin_);
    // Differs from the stored full name "Admin A", so the name in the record is not looked up from
    // the administrator's account.
    EXPECT_EQ(audits[0].get(u"user_name"_s).as_text(), u"Admin Trung Tâm"_s);
    // The data identifies the new account, while the record's own user_id above is the
    // administrator who acted.
    EXPECT_EQ(audits[0].get(u"data"_s).as_document(),
              (store::Document{{u"user_id"_s, *result.value}, {u"role"_s, u"STAFF"_s}}));
    EXPECT_EQ(audits[0].get(u"center_id"_s).as_object_id()->to_hex(), center_);
}

TEST_F(UserServiceTest, TeacherQuotaDefaultsToTwoAndOtherRolesStayOpen)
{
    // A center whose subscription has no max_teachers allows two teachers.
    store::Document no_quota{{u"subscription"_s, store::Document{{u"plan"_s, u"basic"_s}}}};
    centers_->update(center_, no_quota);
    insert_user(u"teacher.one"_s, UserRole::TEACHER, center_);

    UserService service;
    // The center already has teacher.one, so this request raises the count from one to two, which
    // the default still allows.
    const auto second = service.create_user(u"teacher.two"_s, P, u"GV 2"_s, UserRole::TEACHER,
                                            center_, {}, {u"files"_s}, admin_actor());
    ASSERT_TRUE(second.ok) << second.message.toStdString();
    // "files" was requested and is a key that staff may hold, yet a teacher is stored with no
    // permissions at all.
    EXPECT_TRUE(user(*second.value).get(u"permissions"_s).as_array().empty());

    // Every field of this request is valid, so the quota is the only ground for refusal: two
    // teachers exist and a third would exceed the limit.
    const auto third = service.create_user(u"teacher.three"_s, P, u"GV 3"_s, UserRole::TEACHER,
                                           center_, {}, {}, admin_actor());
    EXPECT_EQ(third.message, u"Đã đạt giới hạn 2 giáo viên. Vui lòng nâng cấp gói đăng ký."_s);

    // Both accounts without an e-mail address are stored.
    const auto accountant = service.create_user(u"accountant"_s, P, u"KT"_s, UserRole::ACCOUNTANT,
                                                center_, {}, {}, admin_actor());
    // Succeeds in the same center with its teacher quota full, so the limit applies to teachers
    // and not to the other roles.
    EXPECT_TRUE(accountant.ok) << accountant.message.toStdString();
}

// Covers the e-mail conflict on both writing paths, creation and update, which must give the same
// message.
TEST_F(UserServiceTest, ATakenEmailIsARefusalWithoutAudit)
{
    insert_user(u"holder"_s, UserRole::STAFF, center_, {}, u"taken@example.vn"_s);
    const std::int64_t before = user_count();
    UserService service;
    const auto result = service.create_user(u"newcomer"_s, P, u"Mới"_s, UserRole::STAFF, center_,
                                            u"taken@example.vn"_s, {}, admin_actor());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, u"Email đã được sử dụng."_s);
    EXPECT_EQ(user_count(), before);

    const QString staff = insert_user(u"staff"_s, UserRole::STAFF, center_);
    // Sends an acceptable new name together with the taken address. The update has to fail as a
    // whole: the name checked below is still the old one.
    const Result update = service.update_user(
        staff, {{u"full_name"_s, u"Đổi"_s}, {u"email"_s, u"taken@example.vn"_s}}, admin_actor());
    EXPECT_FALSE(update.ok);
    EXPECT_EQ(update.message, u"Email đã được sử dụng."_s);
    EXPECT_EQ(user(staff).get(u"full_name"_s).as_text(), u"staff"_s);
    EXPECT_TRUE(audit_records().empty());
}

TEST_F(UserServiceTest, AUserNameTakenAfterTheCheckIsARefusal)
{
    // The builder reads the clock after the name check and before the insert: another
    // installation takes the name at that moment.
    bool raced = false;
    // The clock serves as a hook into the middle of create_user(): whatever runs here happens
    // between the service's name check and its insert.
    clock::set_clock_for_tests([&] {
        if (!raced) {
            // Set before the insert, so that a further clock reading, even one made during the
            // insert itself, cannot add the rival account twice.
            raced = true;
            UserRepository().insert({{u"username"_s, u"contested"_s}});
        }
        return fixed_now();
    });
    UserService service;
    // Typed with a capital, while the rival stored lower case. The two collide because the service
    // normalises the name before writing it.
    const auto result = service.create_user(u"Contested"_s, P, u"Tên"_s, UserRole::STAFF, center_,
                                            {}, {}, admin_actor());
    // Confirms that the rival insert really took place; without it the name would have been free
    // and the refusal below would prove nothing about the race.
    EXPECT_TRUE(raced);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, u"Tên đăng nhập đã tồn tại."_s);
    // One match means that the rival's account is there and the service added none beside it.
    EXPECT_EQ(users_->count({{u"username"_s, u"contested"_s}}), 1);
    EXPECT_TRUE(audit_records().empty());
}

// Account creation and its audit record are separate writes. When the second fails, the caller
// still gets success and the failure shows up only in the log.
TEST_F(UserServiceTest, AFailingAuditLeavesTheSuccessAndLogsTheError)
{
    // A unique index on the module lets no second "users" record in.
    audits_->collection().create_index({{u"module"_s, 1}}, {{u"unique"_s, true}});
    // Occupies the module value "users", so the record that create_user() tries to write next
    // violates the unique index.
    AuditService().log({}, {}, u"chiếm chỗ"_s, u"users"_s);
    ASSERT_EQ(audit_records().size(), 1u);

    // Starts after the occupying record is written, so the captured lines belong to the service
    // call alone.
    LogCapture capture;
    UserService service;
    const auto result = service.create_user(u"logged.out"_s, P, u"Tên"_s, UserRole::STAFF, center_,
                                            {}, {}, admin_actor());
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, u"Tạo tài khoản thành công."_s);
    EXPECT_TRUE(users_->find_by_username(u"logged.out"_s));
    const QStringList lines = capture.lines(u"services.audit_service"_s);
    ASSERT_EQ(lines.size(), 1);
    // Compares only the fixed beginning, since the rest of the line carries the details of the
    // store's error.
    EXPECT_TRUE(lines[0].startsWith(u"ERROR Failed to write audit log: "_s))
        << lines[0].toStdString();
    // Still just the occupying record.
    EXPECT_EQ(audit_records().size(), 1u);
}

TEST_F(UserServiceTest, UpdateKeepsTheAcceptedFieldsAndAuditsThemWithUpdatedAt)
{
    const QString staff = insert_user(u"staff"_s, UserRole::STAFF, center_);
    UserService service;
    // Mixes fields a center administrator may change with two that are not accepted. The username
    // and role are ignored without an error, the permissions are filtered down to "files", and the
    // remaining fields go through.
    const Result result = service.update_user(
        staff,
        {{u"username"_s, u"hijack"_s},
         {u"full_name"_s, u"Tên Mới"_s},
         {u"role"_s, u"CENTER_ADMIN"_s},
         {u"email"_s, u"new@example.vn"_s},
         {u"permissions"_s, store::Array::from_strings({u"dashboard"_s, u"files"_s})},
         {u"is_active"_s, false}},
        admin_actor());
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.message, u"Cập nhật tài khoản thành công."_s);

    const store::Document stored = user(staff);
    EXPECT_EQ(stored.get(u"username"_s).as_text(), u"staff"_s);
    EXPECT_EQ(stored.get(u"role"_s).as_text(), u"STAFF"_s);
    EXPECT_EQ(stored.get(u"full_name"_s).as_text(), u"Tên Mới"_s);
    EXPECT_EQ(stored.get(u"permissions"_s).as_array().to_strings(), QStringList{u"files"_s});

    const store::DateTime now = store::DateTime::from_qdatetime(fixed_now());
    const auto audits = audit_records();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].get(u"action"_s).as_text(), u"Cập nhật tài khoản staff"_s);
    // The record holds what was actually written: no username or role, the filtered permissions
    // and not the requested ones, and the updated_at stamp added by the service. That stamp is
    // predictable because the test clock is fixed.
    EXPECT_EQ(audits[0].get(u"data"_s).as_document(),
              (store::Document{{u"full_name"_s, u"Tên Mới"_s},
                               {u"email"_s, u"new@example.vn"_s},
                               {u"permissions"_s, store::Array::from_strings({u"files"_s})},
                               {u"is_active"_s, false},
                               {u"updated_at"_s, now}}));
    EXPECT_EQ(audits[0].get(u"center_id"_s).as_object_id()->to_hex(), center_);
}

TEST_F(UserServiceTest, SystemAdministratorMayChangeARoleButNoPermissions)
{
    // A later moment, so that writing the unchanged role still modifies the document.
    clock::set_clock_for_tests([] { return fixed_now().addSecs(1); });
    UserService service;
    // The role sent equals the stored one, and the permissions are aimed at a center
    // administrator. The role is accepted from this actor, whereas the permissions are dropped.
    const Result result = service.update_user(
        admin_, {{u"role"_s, u"CENTER_ADMIN"_s}, {u"permissions"_s, store::Array{u"files"_s}}},
        super_actor(root_));
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_TRUE(user(admin_).get(u"permissions"_s).as_array().empty());
    const store::Document data = audit_records().at(0).get(u"data"_s).as_document();
    // The permissions must be missing from the audit data too, not recorded as an empty list.
    EXPECT_EQ(data.keys(), (std::vector<QString>{u"role"_s, u"updated_at"_s}));
}

TEST_F(UserServiceTest, UpdateRefusals)
{
    const QString teacher = insert_user(u"teacher"_s, UserRole::TEACHER, center_);
    const QString foreign = insert_user(u"foreign"_s, UserRole::TEACHER, other_center_);
    // Rows cover the ways an update can be turned away: unknown actor, unknown target, no right
    // over the target, nothing left to change, and invalid data. In only_role and
    // permissions_on_teacher the request is not empty, but its single field is not accepted, so
    // the service answers that there is nothing to update. The system administrator is refused for
    // a teacher here, although it may unlock a teacher's login.
    const struct
    {
        const char *name;
        QString id;
        store::Document updates;
        Actor actor;
        QString message;
    } cases[] = {
        {"no_actor_role",
         teacher,
         {{u"full_name"_s, u"X"_s}},
         Actor{admin_, {}, {}, center_},
         u"Không xác định được quyền thực hiện."_s},
        {"malformed_id",
         u"abc"_s,
         {{u"full_name"_s, u"X"_s}},
         admin_actor(),
         u"Không tìm thấy tài khoản."_s},
        {"other_center",
         foreign,
         {{u"full_name"_s, u"X"_s}},
         admin_actor(),
         u"Bạn không có quyền cập nhật tài khoản này."_s},
        {"root_on_teacher",
         teacher,
         {{u"full_name"_s, u"X"_s}},
         super_actor(root_),
         u"Bạn không có quyền cập nhật tài khoản này."_s},
        {"only_role",
         teacher,
         {{u"role"_s, u"STAFF"_s}},
         admin_actor(),
         u"Không có thông tin cần cập nhật."_s},
        {"permissions_on_teacher",
         teacher,
         {{u"permissions"_s, store::Array{u"files"_s}}},
         admin_actor(),
         u"Không có thông tin cần cập nhật."_s},
        {"invalid_email",
         teacher,
         {{u"full_name"_s, u"X"_s}, {u"email"_s, u"x@y"_s}},
         admin_actor(),
         u"Email không hợp lệ."_s},
    };
    UserService service;
    for (const auto &c : cases) {
        const Result result = service.update_user(c.id, c.updates, c.actor);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
    }
    // All rows run on the same accounts without a reset, so one look at the end shows that none of
    // them wrote the name "X".
    EXPECT_EQ(user(teacher).get(u"full_name"_s).as_text(), u"teacher"_s);
    EXPECT_TRUE(audit_records().empty());
}

TEST_F(UserServiceTest, ChangePasswordChecksLengthFirstThenAccess)
{
    const QString teacher = insert_user(u"teacher"_s, UserRole::TEACHER, center_);
    const QString foreign = insert_user(u"foreign"_s, UserRole::TEACHER, other_center_);
    UserService service;
    // The second and third rows fix the order. With the malformed id "abc" and a five-character
    // password the answer is about the length; with the same id and a valid password it is "not
    // found". The length is therefore checked before the account is looked up, and the actor's
    // role has a refusal of its own.
    const struct
    {
        QString id;
        QString password;
        Actor actor;
        QString message;
    } refusals[] = {
        {teacher, P, Actor{}, u"Không xác định được quyền thực hiện."_s},
        {u"abc"_s, u"12345"_s, admin_actor(), u"Mật khẩu phải có ít nhất 6 ký tự."_s},
        {u"abc"_s, P, admin_actor(), u"Không tìm thấy tài khoản."_s},
        {foreign, P, admin_actor(), u"Bạn không có quyền đổi mật khẩu tài khoản này."_s},
    };
    for (const auto &c : refusals) {
        const Result result = service.change_password(c.id, c.password, c.actor);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
    }
    EXPECT_TRUE(audit_records().empty());

    // Contains a space and a non-ASCII letter; the stored hash has to match the password exactly
    // as typed.
    const Result changed = service.change_password(teacher, u"mới 123456"_s, admin_actor());
    EXPECT_TRUE(changed.ok);
    EXPECT_EQ(changed.message, u"Đổi mật khẩu thành công."_s);
    EXPECT_TRUE(verify_password(u"mới 123456"_s, user(teacher).get(u"password_hash"_s).as_text()));
    const auto audits = audit_records();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].get(u"action"_s).as_text(), u"Đổi mật khẩu tài khoản teacher"_s);
    // The record tells whose password was changed but carries no data, so neither the password nor
    // its hash ends up in the audit list.
    EXPECT_TRUE(audits[0].get(u"data"_s).as_document().empty());
    EXPECT_EQ(audits[0].get(u"center_id"_s).as_object_id()->to_hex(), center_);
}

// The same call is made twice. The direction comes from the stored flag and not from the caller,
// so the second call reverses the first.
TEST_F(UserServiceTest, ToggleActiveLocksThenUnlocks)
{
    UserService service;
    const Result locked = service.toggle_active(admin_, super_actor(root_));
    EXPECT_TRUE(locked.ok);
    EXPECT_EQ(locked.message, u"Đã khóa tài khoản."_s);
    EXPECT_FALSE(user(admin_).get(u"is_active"_s).as_bool());
    const Result unlocked = service.toggle_active(admin_, super_actor(root_));
    EXPECT_EQ(unlocked.message, u"Đã mở khóa tài khoản."_s);
    EXPECT_TRUE(user(admin_).get(u"is_active"_s).as_bool());

    const auto audits = audit_records();
    ASSERT_EQ(audits.size(), 2u);
    // Records come back oldest first: locking, then unlocking.
    EXPECT_EQ(audits[0].get(u"action"_s).as_text(), u"Khóa tài khoản admin.a"_s);
    EXPECT_EQ(audits[1].get(u"action"_s).as_text(), u"Mở khóa tài khoản admin.a"_s);
    // The actor is made from the system administrator's id alone, so the center in the record is
    // that of the account being changed.
    EXPECT_EQ(audits[1].get(u"center_id"_s).as_object_id()->to_hex(), center_);
}

TEST_F(UserServiceTest, ToggleActiveRefusalsAndTheMissingFlag)
{
    const QString teacher = insert_user(u"teacher"_s, UserRole::TEACHER, center_);
    const QString foreign = insert_user(u"foreign"_s, UserRole::TEACHER, other_center_);
    UserService service;
    // Keeps the administrator's role and center but takes the teacher's id. Such an administrator
    // could otherwise lock this teacher, so the refusal comes purely from actor and target being
    // the same account.
    Actor self = admin_actor();
    self.id = teacher;
    const struct
    {
        QString id;
        Actor actor;
        QString message;
    } refusals[] = {
        {teacher, Actor{}, u"Không xác định được quyền thực hiện."_s},
        {u"0123456789abcdef01234567"_s, admin_actor(), u"Không tìm thấy tài khoản."_s},
        {foreign, admin_actor(), u"Bạn không có quyền thay đổi trạng thái tài khoản này."_s},
        {teacher, self, u"Không thể khóa tài khoản của chính bạn."_s},
    };
    for (const auto &c : refusals) {
        const Result result = service.toggle_active(c.id, c.actor);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
    }
    EXPECT_TRUE(audit_records().empty());

    // An account without the flag counts as active and becomes locked.
    const QString bare = users_->insert({{u"username"_s, u"bare"_s},
                                         {u"role"_s, u"STAFF"_s},
                                         {u"center_id"_s, *models::to_object_id(center_)}});
    EXPECT_EQ(service.toggle_active(bare, admin_actor()).message, u"Đã khóa tài khoản."_s);
}

TEST_F(UserServiceTest, ListAllUsersOrdersByCenterNameThenFullNameWithTwoQueries)
{
    // Its name starts with an accented letter, to show that names are compared by character code
    // and not by Vietnamese alphabet rules.
    const QString c_center = insert_center(u"Ánh Dương"_s, u"C"_s);
    insert_user(u"b.zed"_s, UserRole::TEACHER, other_center_, u"Zed"_s);
    insert_user(u"b.an"_s, UserRole::STAFF, other_center_, u"An"_s);
    insert_user(u"c.one"_s, UserRole::TEACHER, c_center, u"Bình"_s);
    insert_user(u"a.cuong"_s, UserRole::ACCOUNTANT, center_, u"Cường"_s);
    // Two ways of having no center name: an id that matches no center, and in the next insert no
    // center id at all. Both accounts must stay in the list, with an empty center name and code.
    insert_user(u"lost"_s, UserRole::TEACHER, u"0123456789abcdef01234567"_s, u"Lạc"_s);
    users_->insert(
        {{u"username"_s, u"nocenter"_s}, {u"role"_s, u"STAFF"_s}, {u"full_name"_s, u"Không"_s}});

    UserService service;
    // Reset right before the call so that the seeding above is not counted.
    store::CommandCounter::reset();
    const auto users = service.list_all_users();
    // Two commands serve seven listed accounts and three centers, so the center names are not
    // fetched account by account.
    EXPECT_EQ(store::CommandCounter::count(), 2u);

    struct Row
    {
        QString full_name;
        QString center_name;
        QString center_code;
    };
    // "Á" sorts after every plain letter; "Admin A" < "Cường" inside center A.
    const Row expected[] = {
        {u"Không"_s, {}, {}},
        {u"Lạc"_s, {}, {}},
        {u"Admin A"_s, u"Trung tâm A"_s, u"A"_s},
        {u"Cường"_s, u"Trung tâm A"_s, u"A"_s},
        {u"An"_s, u"Trung tâm B"_s, u"B"_s},
        {u"Zed"_s, u"Trung tâm B"_s, u"B"_s},
        {u"Bình"_s, u"Ánh Dương"_s, u"C"_s},
    };
    // Equal sizes are required before the loop, which uses one index for both sequences.
    ASSERT_EQ(users.size(), std::size(expected));
    for (std::size_t i = 0; i < users.size(); ++i) {
        EXPECT_EQ(users[i].get(u"full_name"_s).as_text(), expected[i].full_name) << i;
        EXPECT_EQ(users[i].get(u"_center_name"_s), store::Value(expected[i].center_name)) << i;
        EXPECT_EQ(users[i].get(u"_center_code"_s), store::Value(expected[i].center_code)) << i;
    }
}

// Seeds the accounts out of order and with one name shared by two roles, so that both the
// filtering and the sorting are visible in the result.
TEST_F(UserServiceTest, ManageableUsersPerActor)
{
    insert_user(u"t.b"_s, UserRole::TEACHER, center_, u"Bảo"_s);
    insert_user(u"s.a"_s, UserRole::STAFF, center_, u"An"_s);
    insert_user(u"k.c"_s, UserRole::ACCOUNTANT, center_, u"Châu"_s);
    insert_user(u"t.a"_s, UserRole::TEACHER, center_, u"An"_s);
    insert_user(u"other"_s, UserRole::TEACHER, other_center_);
    const QString other_admin =
        insert_user(u"admin.b"_s, UserRole::CENTER_ADMIN, other_center_, u"Admin B"_s);

    UserService service;
    QStringList names;
    // Ordered by role text first (ACCOUNTANT, STAFF, TEACHER) and then by full name, so "An"
    // precedes "Bảo" among the teachers. The administrator's own account and the teacher of center
    // B are missing.
    for (const auto &u : service.list_manageable_users(UserRole::CENTER_ADMIN, center_))
        names << u.get(u"role"_s).as_text() + u' ' + u.get(u"full_name"_s).as_text();
    EXPECT_EQ(names, (QStringList{u"ACCOUNTANT Châu"_s, u"STAFF An"_s, u"TEACHER An"_s,
                                  u"TEACHER Bảo"_s}));

    // The system administrator sees the two center administrators with their center's name and
    // code attached, but neither itself nor the other accounts.
    const auto admins = service.list_manageable_users(UserRole::SUPER_ADMIN, {});
    ASSERT_EQ(admins.size(), 2u);
    EXPECT_EQ(admins[0].get(u"_center_name"_s).as_text(), u"Trung tâm A"_s);
    EXPECT_EQ(admins[1].get(u"_center_code"_s).as_text(), u"B"_s);

    // A center administrator without a center gets an empty list, not the accounts of every
    // center. The next two lines ask the same of a role that manages nobody and of a missing role.
    EXPECT_TRUE(service.list_manageable_users(UserRole::CENTER_ADMIN, {}).empty());
    EXPECT_TRUE(service.list_manageable_users(UserRole::TEACHER, center_).empty());
    EXPECT_TRUE(service.list_manageable_users(std::nullopt, center_).empty());

    EXPECT_EQ(service.get_center_admin(center_)->get(u"username"_s).as_text(), u"admin.a"_s);
    const auto by_center =
        service.get_center_admins({center_, other_center_, u"0123456789abcdef01234567"_s});
    // Three ids go in and two entries come out: a center without an administrator, here an unknown
    // one, gets no entry at all.
    EXPECT_EQ(by_center.size(), 2);
    EXPECT_EQ(by_center.value(other_center_).get(u"_id"_s).as_object_id()->to_hex(), other_admin);
    // The number fits the roles that a center administrator successfully creates in the tests
    // above: STAFF, TEACHER and ACCOUNTANT.
    EXPECT_EQ(service.get_creatable_roles_for(UserRole::CENTER_ADMIN).size(), 3);
}

} // namespace
} // namespace vantora::testing
