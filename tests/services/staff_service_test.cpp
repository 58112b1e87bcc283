/*
 * Checks how StaffService creates, lists, updates and removes the personnel records of a center,
 * often reading the repository afterwards to judge what was stored and not just what was reported.
 * A record may be linked to a login account, and an account holds at most one record. Updates
 * carry the revision the caller saw; removal deletes a record or, once it has payslips, marks the
 * person as left. Calls are made as the center's administrator unless a test is about rights, and
 * the last test races separate processes over one account.
 */
#include "service_fixture.h"

#include "models/base.h"
#include "models/staff_record.h"
#include "repositories/staff_record_repository.h"
#include "services/staff_service.h"
#include "store/command_counter.h"
#include "support/installation_process.h"
#include "support/test_server.h"
#include "utils/id_text.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

using models::StaffRecordData;

const QString NO_RIGHT = u"Chỉ quản trị trung tâm được quản lý hồ sơ nhân sự."_s;
const QString NOT_FOUND = u"Không tìm thấy hồ sơ nhân sự."_s;
const QString TAKEN = u"Tài khoản này đã có hồ sơ nhân sự."_s;

// A valid record that tests then extend or spoil. The start date of 1 March 2024 is what the end
// dates in the tests are measured against.
StaffRecordData person(const QString &name, const QString &user_id = {})
{
    StaffRecordData data;
    data.user_id = user_id;
    data.full_name = name;
    data.position = u"Lễ tân"_s;
    data.start_on = QDate(2024, 3, 1);
    data.base_salary = 6'000'000;
    return data;
}

class StaffServiceTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        // The order matters: the centers come before the administrator, whose account and actor
        // are made from center_.
        ServiceTest::SetUp();
        center_ = insert_center(u"Trung tâm A"_s, u"TTA"_s);
        other_center_ = insert_center(u"Trung tâm B"_s, u"TTB"_s);
        admin_id_ = insert_user(u"admin.a"_s, UserRole::CENTER_ADMIN, center_, u"Lê Quản Lý"_s);
        admin_ = center_admin_actor(admin_id_, center_);
        service_.emplace();
        records_.emplace();
    }

    QString create(const StaffRecordData &data)
    {
        const auto result = service_->create_record(data, admin_);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that has to give one. After a failure the test goes on, with an
        // empty id if none came back.
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        return result.value.value_or(QString());
    }
    store::Document stored(const QString &id) const
    {
        return records_->find_by_id(id).value_or(store::Document{});
    }

    QString center_;
    QString other_center_;
    QString admin_id_;
    Actor admin_;
    std::optional<StaffService> service_;
    std::optional<StaffRecordRepository> records_;
};

TEST_F(StaffServiceTest, CreatesARecordWithEveryFieldCleanedAndAudits)
{
    StaffRecordData data = person(u"  Nguyễn Văn Bảo  "_s);
    data.id_number = u"001203004567"_s;
    data.phone = u"0912345678"_s;
    data.contract = u"part_time"_s;
    data.end_on = QDate(2024, 3, 1); // the same day is allowed
    const QString id = create(data);
    const store::Document record = stored(id);
    EXPECT_EQ(record.text(u"full_name"_s), u"Nguyễn Văn Bảo"_s);
    EXPECT_EQ(record.text(u"status"_s), u"working"_s);
    EXPECT_EQ(record.get(u"base_salary"_s).as_int64(), 6'000'000);
    // A person with no account is stored with a null user_id, not with an empty text.
    EXPECT_TRUE(record.get(u"user_id"_s).is_null());
    EXPECT_EQ(record.get(u"start_on"_s).as_date()->to_qdate(), QDate(2024, 3, 1));
    EXPECT_EQ(id_text(record.get(u"center_id"_s)), center_);
    EXPECT_EQ(audit_records().back().text(u"action"_s), u"Thêm hồ sơ nhân sự Nguyễn Văn Bảo"_s);
    EXPECT_EQ(audit_records().back().text(u"module"_s), u"staff"_s);

    // A retry with the same chosen id after a lost reply writes nothing more.
    const QString chosen = models::new_id().to_hex();
    // The caller chooses the id, so the second call can be matched to the first and reports
    // success too.
    ASSERT_TRUE(service_->create_record(person(u"Trần Thị Hoa"_s), admin_, chosen).ok);
    ASSERT_TRUE(service_->create_record(person(u"Trần Thị Hoa"_s), admin_, chosen).ok);
    EXPECT_EQ(records_->count({{u"full_name"_s, u"Trần Thị Hoa"_s}}), 1);
}

TEST_F(StaffServiceTest, RefusesWhatARecordCannotHoldAndWritesNothing)
{
    struct Case
    {
        const char *what;
        std::function<void(StaffRecordData &)> change;
        QString message;
    };
    // Each case spoils one field of a valid record, so the message can be put down to that field.
    // The end date of 29 February is one day before the start, and 00120300456A has an allowed
    // length of 12, which leaves the letter as the reason for refusal.
    const std::vector<Case> cases = {
        {"no name", [](StaffRecordData &d) { d.full_name = u"   "_s; },
         u"Vui lòng nhập họ tên nhân viên."_s},
        {"no start", [](StaffRecordData &d) { d.start_on = QDate(); },
         u"Vui lòng nhập ngày bắt đầu làm việc."_s},
        {"end before start", [](StaffRecordData &d) { d.end_on = QDate(2024, 2, 29); },
         u"Ngày nghỉ việc không được trước ngày bắt đầu."_s},
        {"id of 10 digits", [](StaffRecordData &d) { d.id_number = u"0012030045"_s; },
         u"Số CMND/CCCD phải gồm 9 hoặc 12 chữ số."_s},
        {"id with letters", [](StaffRecordData &d) { d.id_number = u"00120300456A"_s; },
         u"Số CMND/CCCD phải gồm 9 hoặc 12 chữ số."_s},
        {"unknown contract", [](StaffRecordData &d) { d.contract = u"daily"_s; },
         u"Loại hợp đồng không hợp lệ."_s},
        {"negative salary", [](StaffRecordData &d) { d.base_salary = -1; },
         u"Mức lương không hợp lệ."_s},
        {"another center's account",
         [this](StaffRecordData &d) {
             // The account exists, but in the other center, and the answer is that it was not
             // found. It is inserted when the case runs, not when the table is built.
             d.user_id = insert_user(u"staff.b"_s, UserRole::STAFF, other_center_);
         },
         u"Không tìm thấy tài khoản."_s},
    };
    for (const Case &c : cases) {
        StaffRecordData data = person(u"Phạm Minh"_s);
        c.change(data);
        const auto result = service_->create_record(data, admin_);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.message, c.message) << c.what;
    }
    // Nine digits are an old identity card.
    StaffRecordData nine = person(u"Phạm Minh"_s);
    nine.id_number = u"123456789"_s;
    EXPECT_TRUE(service_->create_record(nine, admin_).ok);
    EXPECT_EQ(records_->count({}), 1);
}

TEST_F(StaffServiceTest, OnlyTheCenterAdministratorSeesOrChangesRecords)
{
    const QString id = create(person(u"Đỗ Hằng"_s));
    Actor staff = role_actor(UserRole::STAFF, center_);
    // Permissions do not stand in for the administrator's role: this account holds two and is
    // refused all the same.
    staff.permissions = {u"staff"_s, u"finance"_s};
    const std::vector<Actor> refused = {staff, role_actor(UserRole::ACCOUNTANT, center_),
                                        role_actor(UserRole::TEACHER, center_),
                                        role_actor(UserRole::SUPER_ADMIN)};
    for (const Actor &actor : refused) {
        EXPECT_EQ(service_->create_record(person(u"X"_s), actor).message, NO_RIGHT);
        EXPECT_EQ(service_->list(actor).message, NO_RIGHT);
        // Revision 1 is the current one of a new record and person() gives valid data, so the
        // missing right is what causes the refusal.
        EXPECT_EQ(service_->update_record(id, person(u"X"_s), 1, actor).message, NO_RIGHT);
        EXPECT_EQ(service_->remove_record(id, actor).message, NO_RIGHT);
    }
    const Actor other = center_admin_actor(
        insert_user(u"admin.b"_s, UserRole::CENTER_ADMIN, other_center_), other_center_);
    // This administrator has the role but not the center, so the record is reported as not found,
    // and the list below succeeds with no records instead of being refused for lack of rights.
    EXPECT_EQ(service_->get_record(id, other).message, NOT_FOUND);
    EXPECT_EQ(service_->update_record(id, person(u"X"_s), 1, other).message, NOT_FOUND);
    EXPECT_EQ(service_->remove_record(id, other).message, NOT_FOUND);
    EXPECT_TRUE(service_->list(other).value->records.empty());
    EXPECT_EQ(stored(id).text(u"full_name"_s), u"Đỗ Hằng"_s);
}

TEST_F(StaffServiceTest, ListsAccountsWithoutARecordAndFillsOneFromTheAccount)
{
    const QString linked = insert_user(u"le.tan"_s, UserRole::STAFF, center_, u"Vũ Lan"_s);
    const QString free_one =
        insert_user(u"ke.toan"_s, UserRole::ACCOUNTANT, center_, u"Bùi An"_s, u"an@example.com"_s);
    insert_user(u"other"_s, UserRole::STAFF, other_center_, u"Ngoài Trung Tâm"_s);
    create(person(u"Vũ Lan"_s, linked));
    create(person(u"Bảo vệ Tâm"_s));

    store::CommandCounter::reset();
    const auto list = service_->list(admin_);
    EXPECT_EQ(store::CommandCounter::count(), 2u);
    ASSERT_TRUE(list.ok);
    EXPECT_EQ(list.value->records.size(), 2u);
    QStringList without;
    for (const store::Document &user : list.value->accounts_without_record)
        without << user.text(u"full_name"_s);
    // The linked account and the one of the other center are missing. The administrator's own
    // account appears, having no record, and the names run by given name: An before Lý.
    EXPECT_EQ(without, (QStringList{u"Bùi An"_s, u"Lê Quản Lý"_s}));

    const StaffRecordData filled = StaffService::record_from_account(*users_->find_by_id(free_one));
    EXPECT_EQ(filled.user_id, free_one);
    EXPECT_EQ(filled.full_name, u"Bùi An"_s);
    EXPECT_EQ(filled.email, u"an@example.com"_s);
    EXPECT_EQ(filled.start_on, server_today());
}

// A center with more accounts than a page of the users list still lists every one of them.
TEST_F(StaffServiceTest, ListsEveryAccountWithoutARecordOfALargeCenter)
{
    constexpr int ACCOUNTS = 120;
    for (int i = 0; i < ACCOUNTS; ++i)
        insert_user(u"gv%1"_s.arg(i), UserRole::TEACHER, center_, u"Giáo viên %1"_s.arg(i));
    const auto list = service_->list(admin_);
    ASSERT_TRUE(list.ok);
    // The 120 teachers and the administrator made in SetUp, 121 in all.
    EXPECT_EQ(list.value->accounts_without_record.size(), std::size_t{ACCOUNTS + 1});
}

TEST_F(StaffServiceTest, AnAccountHoldsOneRecordAndPeopleWithoutOneNeverConflict)
{
    const QString account = insert_user(u"le.tan"_s, UserRole::STAFF, center_, u"Vũ Lan"_s);
    const QString first = create(person(u"Vũ Lan"_s, account));
    EXPECT_EQ(service_->create_record(person(u"Vũ Lan 2"_s, account), admin_).message, TAKEN);
    // Two records without an account stand side by side: the rule of one record applies to linked
    // accounts, not to an empty link.
    const QString second = create(person(u"Không tài khoản 1"_s));
    create(person(u"Không tài khoản 2"_s));
    // Linking on update is held to the same rule as on creation; otherwise an account could gain a
    // second record by way of an edit.
    EXPECT_EQ(
        service_->update_record(second, person(u"Không tài khoản 1"_s, account), 1, admin_).message,
        TAKEN);
    // The linked record itself keeps its account when saved again.
    EXPECT_TRUE(service_->update_record(first, person(u"Vũ Thị Lan"_s, account), 1, admin_).ok);
    EXPECT_EQ(records_->count({}), 3);
}

TEST_F(StaffServiceTest, AnOutOfDateSaveIsRefused)
{
    const QString id = create(person(u"Đinh Quang"_s));
    // Both saves below pass this same revision, as two screens opened at the same time would. The
    // first makes it old, so the second is refused and the name from the first stays.
    const std::int64_t seen = service_->get_record(id, admin_).value->revision;
    ASSERT_TRUE(service_->update_record(id, person(u"Đinh Văn Quang"_s), seen, admin_).ok);
    EXPECT_EQ(audit_records().back().text(u"action"_s), u"Cập nhật hồ sơ nhân sự Đinh Văn Quang"_s);
    EXPECT_EQ(service_->update_record(id, person(u"Đinh Quang cũ"_s), seen, admin_).message,
              u"Hồ sơ này vừa được cập nhật ở máy khác. Vui lòng tải lại."_s);
    EXPECT_EQ(stored(id).text(u"full_name"_s), u"Đinh Văn Quang"_s);
}

TEST_F(StaffServiceTest, ARecordWithPayslipsIsMarkedLeftInsteadOfDeleted)
{
    const QString unpaid = create(person(u"Mới Vào"_s));
    const QString paid = create(person(u"Đã Lĩnh"_s));
    // Put in through the repository with just center, person and month, which is enough for
    // removal to find it.
    StaffPayslipRepository().insert({{u"center_id"_s, *models::to_object_id(center_)},
                                     {u"staff_id"_s, *models::to_object_id(paid)},
                                     {u"month"_s, u"2024-03"_s}});
    ASSERT_TRUE(service_->remove_record(unpaid, admin_).ok);
    EXPECT_FALSE(records_->find_by_id(unpaid));
    // The call succeeds although nothing is deleted; the message tells the user so, and the record
    // gets the status left and today as its last day.
    const Result kept = service_->remove_record(paid, admin_);
    ASSERT_TRUE(kept.ok);
    EXPECT_EQ(kept.message,
              u"Hồ sơ Đã Lĩnh đã có phiếu lương nên được giữ lại và đánh dấu đã nghỉ."_s);
    EXPECT_EQ(stored(paid).text(u"status"_s), u"left"_s);
    EXPECT_EQ(stored(paid).get(u"end_on"_s).as_date()->to_qdate(), server_today());
}

// Separate installations, each a process with its own client, released together.
TEST_F(StaffServiceTest, TwoInstallationsLinkingOneAccountAtOnceMakeOneRecord)
{
    constexpr int ROUNDS = 10;
    for (int round = 0; round < ROUNDS; ++round) {
        // A new account in each round, because the previous one already has its record.
        const QString account =
            insert_user(u"nv%1"_s.arg(round), UserRole::STAFF, center_, u"Nhân viên"_s);
        const auto results = run_together(
            TestServer::get().uri(database_name_), database_name_, center_, admin_id_,
            {{u"link-staff"_s, account, u"Máy 1"_s}, {u"link-staff"_s, account, u"Máy 2"_s}});
        const auto won =
            std::count_if(results.begin(), results.end(), [](const Result &r) { return r.ok; });
        EXPECT_EQ(won, 1) << "round " << round;
        for (const Result &result : results) {
            if (!result.ok) {
                // Losing the race must look to the user like any other taken account, not like a
                // failure of the database.
                EXPECT_EQ(result.message, TAKEN) << "round " << round;
            }
        }
        // Counts in the database as well, since one reported success would not rule out two stored
        // records.
        EXPECT_EQ(records_->count({{u"user_id"_s, *models::to_object_id(account)}}), 1)
            << "round " << round;
    }
}

} // namespace
} // namespace vantora::testing
