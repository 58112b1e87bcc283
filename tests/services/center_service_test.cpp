/*
 * Checks CenterService through the messages it returns, the documents left in the center and user
 * repositories, and the audit records written along the way. The fixture adds a super
 * administrator and a service on top of the shared service test set-up, and the tests act as that
 * administrator. Refused creations run as a parameter table, while races with another installation
 * are staged by swapping the test clock for a hook that writes a rival document when the service
 * asks for the time. Later tests cover updating, locking, deleting, subscriptions and statistics,
 * and compare the audit trail with what was really stored.
 */
#include "service_fixture.h"

#include "models/file.h"
#include "repositories/file_repository.h"
#include "services/auth_service.h"
#include "services/center_service.h"
#include "utils/clock.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// Expected both for an id that is not well formed and for a well-formed id that matches no center,
// so callers cannot tell the two apart by the message.
const QString NOT_FOUND = u"Không tìm thấy trung tâm."_s;

class CenterServiceTest : public ServiceTest
{
protected:
    // The base set-up runs before anything else here. The service sits in an optional so that it
    // is built at this point and not while the test object is being constructed.
    void SetUp() override
    {
        ServiceTest::SetUp();
        service_.emplace();
        root_ = insert_super_admin();
        actor_ = super_actor(root_);
    }

    // Takes email before phone, whereas the service takes phone before email; the call below swaps
    // them. Two adjacent strings of the same type would be mixed up without a compiler error. The
    // password is a single character and the address has outer spaces.
    ResultWith<QString> create(const QString &name, const QString &code,
                               const QString &admin_username, const QString &email = {},
                               const QString &phone = {})
    {
        return service_->create_center(name, code, admin_username, u"x"_s, u"Quản Trị"_s,
                                       u" 1 Phố Huế "_s, phone, email, actor_);
    }

    // Id of the super administrator. It also serves as the uploader of the file stored in the
    // deletion test.
    QString root_;
    Actor actor_;
    std::optional<CenterService> service_;
};

// One refused creation: the inputs and the single message expected for them. An input may break
// several rules at once, and the message then shows which rule is checked first.
struct CreateRefusal
{
    // Becomes the last part of the generated test name, so it must be unique in the table and hold
    // just letters, digits and underscores.
    const char *name;
    QString center_name;
    QString code;
    QString admin_username;
    QString admin_password;
    QString admin_full_name;
    QString email;
    QString phone;
    QString message;
};

class CreateCenterRefusalTest : public CenterServiceTest,
                                public ::testing::WithParamInterface<CreateRefusal>
{
};

// Runs the rows against a store that already holds one center and one foreign account, then checks
// that center count, user count and audit trail are as before.
TEST_P(CreateCenterRefusalTest, RefusesInPrecedenceOrderAndWritesNothing)
{
    // These two entries are what the rows about a taken code and a taken username collide with.
    // The user count is read after them, so it covers the seeded accounts and a refused call must
    // leave it equal.
    insert_center(u"Có sẵn"_s, u"HN-01"_s);
    insert_user(u"taken.admin"_s, UserRole::TEACHER, {});
    const std::int64_t users_before = users_->count();

    const CreateRefusal &c = GetParam();
    // Phone goes before email here, the reverse of the field order in CreateRefusal. With the two
    // swapped, the email and phone rows would report the wrong message.
    const auto result =
        service_->create_center(c.center_name, c.code, c.admin_username, c.admin_password,
                                c.admin_full_name, {}, c.phone, c.email, actor_);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, c.message);
    EXPECT_FALSE(result.value);
    EXPECT_EQ(centers_->count(), 1);
    EXPECT_EQ(users_->count(), users_before);
    // The fixture's own inserts leave no audit records, so an empty trail means the refused call
    // wrote none.
    EXPECT_TRUE(audit_records().empty());
}

// Valid inputs shared by the rows, so that a row spoils just the fields it spells out. PW is one
// character long: creation asks for a password that is not empty, not for a minimum length.
const QString N = u"Trung tâm Mới"_s;
const QString U = u"new.admin"_s;
const QString PW = u"p"_s;
const QString F = u"Quản Trị"_s;

// The first row leaves name and code empty and expects the name message, so the name is checked
// before the code; "a@b" with "123" likewise puts email before phone. Blank means blank after
// trimming, and a lone no-break space counts as blank. Codes are compared trimmed and in upper
// case: " hn-01 " becomes "HN-01" and meets the seeded center. Usernames are trimmed and lowered:
// " Taken.Admin" meets "taken.admin".
INSTANTIATE_TEST_SUITE_P(
    Cases, CreateCenterRefusalTest,
    ::testing::Values(
        CreateRefusal{"empty_name_and_code",
                      {},
                      {},
                      U,
                      PW,
                      F,
                      {},
                      {},
                      u"Tên trung tâm không được để trống."_s},
        CreateRefusal{
            "blank_code", N, u"  "_s, U, PW, F, {}, {}, u"Mã trung tâm không được để trống."_s},
        CreateRefusal{"empty_admin_username",
                      N,
                      u"NEW"_s,
                      {},
                      PW,
                      F,
                      {},
                      {},
                      u"Tên đăng nhập admin không được để trống."_s},
        CreateRefusal{"empty_admin_password",
                      N,
                      u"NEW"_s,
                      U,
                      {},
                      F,
                      {},
                      {},
                      u"Mật khẩu admin không được để trống."_s},
        CreateRefusal{"empty_admin_full_name",
                      N,
                      u"NEW"_s,
                      U,
                      PW,
                      u"\u00A0"_s,
                      {},
                      {},
                      u"Họ tên admin không được để trống."_s},
        CreateRefusal{"bad_email_before_bad_phone", N, u"NEW"_s, U, PW, F, u"a@b"_s, u"123"_s,
                      u"Email không hợp lệ."_s},
        CreateRefusal{"bad_phone",
                      N,
                      u"NEW"_s,
                      U,
                      PW,
                      F,
                      {},
                      u"84912345678"_s,
                      u"Số điện thoại không hợp lệ."_s},
        CreateRefusal{"inner_space_in_code",
                      N,
                      u"HN 02"_s,
                      U,
                      PW,
                      F,
                      {},
                      {},
                      u"Mã trung tâm chỉ được chứa chữ in hoa, số, _ và -."_s},
        CreateRefusal{"diacritic_in_code",
                      N,
                      u"hnã"_s,
                      U,
                      PW,
                      F,
                      {},
                      {},
                      u"Mã trung tâm chỉ được chứa chữ in hoa, số, _ và -."_s},
        CreateRefusal{"code_taken_other_case",
                      N,
                      u" hn-01 "_s,
                      U,
                      PW,
                      F,
                      {},
                      {},
                      u"Mã trung tâm đã tồn tại."_s},
        CreateRefusal{"admin_username_taken_other_case",
                      N,
                      u"NEW"_s,
                      u" Taken.Admin"_s,
                      PW,
                      F,
                      {},
                      {},
                      u"Tên đăng nhập admin đã tồn tại."_s}),
    [](const auto &info) { return std::string(info.param.name); });

// Follows one successful creation through the center, its administrator account, a login and the
// audit record, with outer spaces and mixed case in the inputs to show where they are cleaned.
TEST_F(CenterServiceTest, CreatesTheCenterWithItsAdministrator)
{
    CenterExtras extras;
    extras.website = u"hn.example.vn"_s;
    extras.tax_code = u"0101"_s;
    const auto result = service_->create_center(
        u" Trung tâm Hà Nội "_s, u" ab-1_x "_s, u" HN.Admin "_s, u"x"_s, u" Quản Trị "_s,
        u" 1 Phố Huế "_s, u"024 3826 1234"_s, u" hn@example.vn "_s, actor_, extras);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    // The message quotes the name as typed, outer spaces included, although the stored name is
    // trimmed. The same holds for the audit text further down.
    EXPECT_EQ(result.message, u"Tạo trung tâm ' Trung tâm Hà Nội ' thành công."_s);

    const auto center = centers_->find_by_id(*result.value);
    ASSERT_TRUE(center);
    EXPECT_EQ(center->get(u"code"_s).as_text(), u"AB-1_X"_s);
    EXPECT_EQ(center->get(u"name"_s).as_text(), u"Trung tâm Hà Nội"_s);
    EXPECT_EQ(center->get(u"website"_s).as_text(), u"hn.example.vn"_s);
    EXPECT_EQ(center->get(u"tax_code"_s).as_text(), u"0101"_s);
    EXPECT_EQ(center->get(u"phone"_s).as_text(), u"024 3826 1234"_s);

    // The administrator is created by the same call and linked by center_id. The email passed once
    // for the center ends up, trimmed, on this account too, and " HN.Admin " is stored as
    // "hn.admin".
    const auto admin = users_->find_center_admin(*result.value);
    ASSERT_TRUE(admin);
    EXPECT_EQ(admin->get(u"username"_s).as_text(), u"hn.admin"_s);
    EXPECT_EQ(admin->get(u"full_name"_s).as_text(), u"Quản Trị"_s);
    EXPECT_EQ(admin->get(u"email"_s).as_text(), u"hn@example.vn"_s);
    EXPECT_EQ(admin->get(u"center_id"_s).as_object_id()->to_hex(), *result.value);

    // The one-character password is accepted and works.
    AuthService auth;
    EXPECT_TRUE(auth.login(u"hn.admin"_s, u"x"_s).ok);

    const auto audits = audit_records();
    // At least one and not exactly one, because a login has run since the creation. The creation
    // came first, so its record is at index 0.
    ASSERT_GE(audits.size(), 1u);
    // Built from the raw arguments: the double spaces come from the untrimmed name, and the code
    // appears as " ab-1_x " although "AB-1_X" was stored.
    EXPECT_EQ(audits[0].get(u"action"_s).as_text(),
              u"Tạo trung tâm  Trung tâm Hà Nội  ( ab-1_x )"_s);
    EXPECT_EQ(audits[0].get(u"module"_s).as_text(), u"centers"_s);
    EXPECT_EQ(audits[0].get(u"data"_s).as_document(),
              (store::Document{{u"center_id"_s, *result.value}}));
    // The new center is named inside data, and the record has no center_id of its own. Updates
    // differ: their record does carry one.
    EXPECT_FALSE(audits[0].contains(u"center_id"_s));
}

// The center is written before its administrator and is not rolled back when the account is
// refused. The result is then still ok, and the message tells the user what is left to do.
TEST_F(CenterServiceTest, ARefusedAdministratorLeavesTheCenterAndSaysSo)
{
    // This account holds the email that the new administrator would get. The center itself is
    // accepted with that email, so the refusal arises at the account step.
    insert_user(u"holder"_s, UserRole::TEACHER, {}, {}, u"hn@example.vn"_s);
    const auto result = create(u"Hà Nội"_s, u"HN"_s, u"hn.admin"_s, u"hn@example.vn"_s);
    EXPECT_TRUE(result.ok);
    // The sentence in the middle is the account refusal itself, set into the longer message. Code
    // that changes the wording of that refusal changes this text as well.
    EXPECT_EQ(result.message,
              u"Đã tạo trung tâm 'Hà Nội' nhưng chưa tạo được tài khoản admin: "
              u"Email đã được sử dụng. Vui lòng thêm admin bằng nút \"+ Admin\"."_s);
    ASSERT_TRUE(result.value);
    EXPECT_TRUE(centers_->find_by_id(*result.value));
    EXPECT_FALSE(users_->find_center_admin(*result.value));
    EXPECT_FALSE(users_->find_by_username(u"hn.admin"_s));
    // The center's creation is recorded, and the account that was refused adds no second record.
    ASSERT_EQ(audit_records().size(), 1u);
    EXPECT_EQ(audit_records()[0].get(u"action"_s).as_text(), u"Tạo trung tâm Hà Nội (HN)"_s);
}

// Stages a rival that takes the code while the creation is under way. The clock is the way in: the
// service asks for the time during the call, and the hook uses that moment to store a center with
// code HN.
TEST_F(CenterServiceTest, ACodeTakenAfterTheCheckIsARefusal)
{
    bool raced = false;
    clock::set_clock_for_tests([&] {
        if (!raced) {
            // Set before the insert, so the rival is stored once even if storing it or a later
            // step reads the clock again.
            raced = true;
            CenterRepository().insert({{u"code"_s, u"HN"_s}});
        }
        return fixed_now();
    });
    const auto result = create(u"Hà Nội"_s, u"hn"_s, u"hn.admin"_s);
    EXPECT_TRUE(raced);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, u"Mã trung tâm đã tồn tại."_s);
    // The one center left is the rival's. The losing call stored neither a center nor an account
    // and left no audit record.
    EXPECT_EQ(centers_->count(), 1);
    EXPECT_FALSE(users_->find_by_username(u"hn.admin"_s));
    EXPECT_TRUE(audit_records().empty());
}

TEST_F(CenterServiceTest, AnAdminNameTakenAfterTheCheckLeavesTheCenterAndSaysSo)
{
    // Once the center is stored, another installation takes the administrator's name.
    bool raced = false;
    clock::set_clock_for_tests([&] {
        // Waiting until the HN center can be found puts the rival after the center write, so the
        // name was still free earlier in the call. Testing raced first spares the lookup once the
        // rival is in.
        if (!raced && CenterRepository().find_by_code(u"HN"_s)) {
            raced = true;
            UserRepository().insert({{u"username"_s, u"hn.admin"_s}});
        }
        return fixed_now();
    });
    const auto result = create(u"Hà Nội"_s, u"HN"_s, u"hn.admin"_s);
    EXPECT_TRUE(raced);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, u"Đã tạo trung tâm 'Hà Nội' nhưng chưa tạo được tài khoản admin: "
                              u"Tên đăng nhập admin đã tồn tại. Vui lòng thêm admin bằng nút "
                              u"\"+ Admin\"."_s);
    // The rival account was stored without a center_id, so it does not count as this center's
    // administrator.
    EXPECT_FALSE(users_->find_center_admin(*result.value));
}

TEST_F(CenterServiceTest, UpdateWritesOnlyEditableKeysUnchanged)
{
    const QString center = insert_center(u"Cũ"_s, u"OLD"_s);
    // Neither code nor is_locked may be changed this way, so nothing remains to write. The id is
    // malformed too, yet the answer is about missing data: the keys are filtered before the center
    // is looked up.
    const Result nothing =
        service_->update_center(u"abc"_s, {{u"code"_s, u"NEW"_s}, {u"is_locked"_s, true}}, actor_);
    EXPECT_FALSE(nothing.ok);
    EXPECT_EQ(nothing.message, u"Không có thông tin cần cập nhật."_s);
    EXPECT_EQ(service_->update_center(u"abc"_s, {{u"name"_s, u"X"_s}}, actor_).message, NOT_FOUND);

    // Update passes editable values through as given: the empty name and the odd email are stored,
    // where creation would refuse them. The code key is dropped silently and OLD stays.
    const Result result = service_->update_center(
        center, {{u"name"_s, u""_s}, {u"code"_s, u"NEW"_s}, {u"email"_s, u"không hợp lệ"_s}},
        actor_);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.message, u"Cập nhật trung tâm thành công."_s);
    const auto stored = centers_->find_by_id(center);
    EXPECT_EQ(stored->get(u"name"_s).as_text(), u""_s);
    EXPECT_EQ(stored->get(u"code"_s).as_text(), u"OLD"_s);
    EXPECT_EQ(stored->get(u"email"_s).as_text(), u"không hợp lệ"_s);

    const auto audits = audit_records();
    ASSERT_EQ(audits.size(), 1u);
    // The audit text uses the name from before the update, since the new one is empty here.
    EXPECT_EQ(audits[0].get(u"action"_s).as_text(), u"Cập nhật trung tâm Cũ"_s);
    // The audited data is what was written: the two editable keys plus the time stamp the service
    // added, without the dropped code.
    EXPECT_EQ(audits[0].get(u"data"_s).as_document(),
              (store::Document{{u"name"_s, u""_s},
                               {u"email"_s, u"không hợp lệ"_s},
                               {u"updated_at"_s, store::DateTime::from_qdatetime(fixed_now())}}));
    EXPECT_EQ(audits[0].get(u"center_id"_s).as_object_id()->to_hex(), center);
}

TEST_F(CenterServiceTest, LockRefusesTheCenterUsersButNotTheSystemAdministrator)
{
    const QString center = insert_center(u"Hà Nội"_s, u"HN"_s);
    insert_user(u"teacher"_s, UserRole::TEACHER, center);
    store::Document inactive{{u"is_active"_s, false}};
    // An account that was inactive before the lock. If locking or unlocking worked by switching
    // accounts off and on, this one would come back active at the end.
    const QString idle = insert_user(u"idle"_s, UserRole::STAFF, center);
    users_->update(idle, inactive);

    const Result locked = service_->toggle_lock(center, actor_);
    EXPECT_TRUE(locked.ok);
    EXPECT_EQ(locked.message, u"Đã khóa trung tâm."_s);
    {
        // The teacher's password is right, so it is the center's lock that refuses the login. The
        // super administrator, named root, belongs to no center and still gets in.
        AuthService auth;
        EXPECT_EQ(auth.login(u"teacher"_s, TEST_PASSWORD).message,
                  u"Trung tâm đã bị khóa. Vui lòng liên hệ quản trị hệ thống."_s);
        EXPECT_TRUE(auth.login(u"root"_s, TEST_PASSWORD).ok);
    }
    // The same call flips the state back, so the message is what tells the caller which way it
    // went.
    const Result unlocked = service_->toggle_lock(center, actor_);
    EXPECT_EQ(unlocked.message, u"Đã mở khóa trung tâm."_s);
    AuthService auth;
    EXPECT_TRUE(auth.login(u"teacher"_s, TEST_PASSWORD).ok);
    // The lock changed no account's own state.
    EXPECT_FALSE(user(idle).get(u"is_active"_s).as_bool());

    // The logins above can leave records as well, so the trail is narrowed to the centers module
    // before it is counted.
    std::vector<store::Document> center_audits;
    for (const auto &record : audit_records())
        if (record.get(u"module"_s).as_text() == u"centers"_s)
            center_audits.push_back(record);
    ASSERT_EQ(center_audits.size(), 2u);
    EXPECT_EQ(center_audits[0].get(u"action"_s).as_text(), u"Khóa trung tâm Hà Nội"_s);
    EXPECT_EQ(center_audits[0].get(u"data"_s).as_document(),
              (store::Document{{u"is_locked"_s, true}}));
    EXPECT_FALSE(center_audits[0].contains(u"center_id"_s));
    EXPECT_EQ(center_audits[1].get(u"action"_s).as_text(), u"Mở khóa trung tâm Hà Nội"_s);
    EXPECT_EQ(center_audits[1].get(u"data"_s).as_document(),
              (store::Document{{u"is_locked"_s, false}}));
}

TEST_F(CenterServiceTest, DeleteRemovesEveryAccountOfTheCenterAndNothingElse)
{
    const QString doomed = insert_center(u"Hà Nội"_s, u"HN"_s);
    const QString kept = insert_center(u"Huế"_s, u"HUE"_s);
    // Writing std::pair in each entry lets the braced list deduce one element type. The four
    // entries cover the roles an account can hold inside a center.
    for (const auto &[name, role] : {std::pair{u"d.admin"_s, UserRole::CENTER_ADMIN},
                                     std::pair{u"d.teacher"_s, UserRole::TEACHER},
                                     std::pair{u"d.accountant"_s, UserRole::ACCOUNTANT},
                                     std::pair{u"d.staff"_s, UserRole::STAFF}})
        insert_user(name, role, doomed);
    insert_user(u"k.teacher"_s, UserRole::TEACHER, kept);
    insert_user(u"k.admin"_s, UserRole::CENTER_ADMIN, kept);
    FileRepository files;
    // The file belongs to the center about to be deleted and is expected to survive: deletion
    // removes accounts, not file documents.
    files.insert(models::build_file_doc(doomed, u"/data/a.pdf"_s, u"a.pdf"_s, u"document"_s, 10,
                                        root_, u"document"_s));

    const Result result = service_->delete_center(doomed, actor_);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.message, u"Đã xóa trung tâm 'Hà Nội' và các tài khoản liên quan."_s);
    EXPECT_FALSE(centers_->find_by_id(doomed));
    EXPECT_TRUE(centers_->find_by_id(kept));
    QStringList left;
    // Sorting by username makes the comparison with the expected list stable. Root has no center
    // and remains along with the two accounts of the other center.
    for (const auto &u : users_->find_all({}, 0, 100, {{u"username"_s, 1}}))
        left << u.get(u"username"_s).as_text();
    EXPECT_EQ(left, (QStringList{u"k.admin"_s, u"k.teacher"_s, u"root"_s}));
    EXPECT_EQ(files.count(), 1);

    const auto audits = audit_records();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].get(u"action"_s).as_text(), u"Xóa trung tâm Hà Nội (HN)"_s);
    EXPECT_EQ(audits[0].get(u"data"_s).as_document(), (store::Document{{u"center_id"_s, doomed}}));
    EXPECT_FALSE(audits[0].contains(u"center_id"_s));
}

TEST_F(CenterServiceTest, MalformedIdsFindNothing)
{
    EXPECT_FALSE(service_->get_center(u"abc"_s));
    EXPECT_EQ(service_->toggle_lock(u"abc"_s, actor_).message, NOT_FOUND);
    EXPECT_EQ(service_->delete_center(u"abc"_s, actor_).message, NOT_FOUND);
    EXPECT_EQ(service_->update_subscription(u"abc"_s, u"pro"_s, 10, actor_).message, NOT_FOUND);
    // This id is well formed, 24 hex digits, but names nothing. It gets the same answer as "abc",
    // and none of these calls leaves an audit record.
    EXPECT_EQ(service_->delete_center(u"0123456789abcdef01234567"_s, actor_).message, NOT_FOUND);
    EXPECT_TRUE(audit_records().empty());
}

TEST_F(CenterServiceTest, SubscriptionChangesPlanAndQuotaOnly)
{
    const QString center = insert_center(u"Hà Nội"_s, u"HN"_s);
    // A copy taken before the change, against which the untouched subscription fields are
    // compared.
    const store::Document before =
        centers_->find_by_id(center)->get(u"subscription"_s).as_document();
    const Result result = service_->update_subscription(center, u"pro"_s, 10, actor_);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.message, u"Cập nhật gói đăng ký thành công."_s);

    const store::Document after =
        centers_->find_by_id(center)->get(u"subscription"_s).as_document();
    EXPECT_EQ(after.get(u"plan"_s).as_text(), u"pro"_s);
    EXPECT_EQ(after.get(u"max_teachers"_s).as_int64(), 10);
    for (const QString &key :
         {u"start_date"_s, u"end_date"_s, u"free_teachers"_s, u"used_teachers"_s})
        EXPECT_EQ(after.get(key), before.get(key)) << key.toStdString();
    // The comparison above would also pass if a field were missing on both sides. Fixed values
    // show that these two exist: 2 free teachers and 0 used.
    EXPECT_EQ(after.get(u"free_teachers"_s).as_int64(), 2);
    EXPECT_EQ(after.get(u"used_teachers"_s).as_int64(), 0);

    const auto audits = audit_records();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].get(u"action"_s).as_text(), u"Cập nhật subscription trung tâm Hà Nội"_s);
    // The audit stores the whole subscription as it stands after the change, not just the plan and
    // the quota.
    EXPECT_EQ(audits[0].get(u"data"_s).as_document(), after);
    EXPECT_EQ(audits[0].get(u"center_id"_s).as_object_id()->to_hex(), center);
}

TEST_F(CenterServiceTest, StatisticsCountTeachersOnly)
{
    const QString center = insert_center(u"Hà Nội"_s, u"HN"_s);
    for (const QString &name : {u"t1"_s, u"t2"_s, u"t3"_s})
        insert_user(name, UserRole::TEACHER, center);
    insert_user(u"k1"_s, UserRole::ACCOUNTANT, center);
    // A teacher without a center must not be counted for an ill-formed id.
    insert_user(u"stray"_s, UserRole::TEACHER, {});

    // An empty or malformed id yields the zero document and not a count over accounts without a
    // center. The stray teacher would make the total 1 if that went wrong.
    for (const QString &id : {u""_s, u"abc"_s}) {
        const store::Document zeros = service_->get_center_stats(id);
        EXPECT_EQ(zeros, CenterService::empty_stats());
    }
    const store::Document stats = service_->get_center_stats(center);
    // Fixes both the keys and their order, and stops the test before the loop reads by position.
    ASSERT_EQ(stats.keys(), std::vector<QString>(CenterService::STATS_KEYS.begin(),
                                                 CenterService::STATS_KEYS.end()));
    // The comparison binds before the conditional, so 3 is expected for total_teachers and 0 for
    // the other keys. The accountant is therefore counted nowhere.
    for (std::size_t i = 0; i < stats.size(); ++i)
        EXPECT_EQ(stats.value_at(i).as_int64(), stats.key_at(i) == u"total_teachers"_s ? 3 : 0);
}

} // namespace
} // namespace vantora::testing
