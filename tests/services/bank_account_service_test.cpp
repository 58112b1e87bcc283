/*
 * Tests saving and reading a center's bank account for receiving money, running the service
 * against a test database. The fixture creates one center with its admin, then builds the service,
 * and the tests read results back through the same service and through the audit records.
 * Revisions tie the tests together: a save passes the revision it last read, with 0 meaning no
 * account was found, and succeeds only if that is still current. One test writes to the collection
 * directly over a second connection, playing another computer that saves in between.
 */
#include "services/bank_account_service.h"

#include "models/base.h"
#include "service_fixture.h"
#include "store/client.h"
#include "support/printers.h"
#include "support/test_server.h"

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// The one answer expected for both kinds of stale save: an account that appeared after none was
// read, and a revision that has since moved on.
const QString CHANGED_ELSEWHERE =
    u"Tài khoản nhận tiền vừa được thay đổi trên máy khác. Vui lòng mở lại để xem thông tin mới."_s;

class BankAccountServiceTest : public ServiceTest
{
protected:
    // The base SetUp runs first because the inserts below need its database. The admin is built
    // from the new center's id, so the center must exist before the actor.
    void SetUp() override
    {
        ServiceTest::SetUp();
        center_ = insert_center(u"Ánh Dương"_s, u"AD"_s);
        admin_ =
            center_admin_actor(insert_user(u"admin"_s, UserRole::CENTER_ADMIN, center_), center_);
        service_.emplace();
    }

    // Reaches the collection without the service, so a write made here skips its checks and its
    // audit. The caller chooses the client, which lets a test write over a connection of its own.
    store::Collection raw(store::Client &client) const
    {
        return client.database(database_name_).collection(u"bank_accounts"_s);
    }

    QString center_;
    Actor admin_;
    std::optional<BankAccountService> service_;
};

TEST_F(BankAccountServiceTest, SavedOncePerCenterAndReadBack)
{
    EXPECT_FALSE(service_->get_account(admin_));
    // The input is deliberately untidy. The bank code loses its outer spaces, the number loses its
    // inner ones ("0071 0001 23456" becomes "0071000123456"), and the name is trimmed with its
    // double space reduced to one. The bank name is not passed in; the service finds it from the
    // code.
    const auto saved = service_->save_account(
        {u" 970436 "_s, u"0071 0001 23456"_s, u"  Trung  tâm Ánh Dương "_s}, 0, admin_);
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    EXPECT_EQ(saved.message, u"Đã lưu tài khoản nhận tiền."_s);
    const auto read = service_->get_account(admin_);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->bin, u"970436"_s);
    EXPECT_EQ(read->bank_name, u"Vietcombank"_s);
    EXPECT_EQ(read->account_number, u"0071000123456"_s);
    EXPECT_EQ(read->account_name, u"Trung tâm Ánh Dương"_s);
    EXPECT_EQ(read->revision, 1);

    // Passing the revision just read, 1, is what allows the change; the stored revision then
    // becomes 2.
    const auto changed =
        service_->save_account({u"970422"_s, u"123"_s, u"TT AD"_s}, read->revision, admin_);
    ASSERT_TRUE(changed.ok) << changed.message.toStdString();
    EXPECT_EQ(changed.value->revision, 2);
    EXPECT_EQ(service_->get_account(admin_)->bank_name, u"MB"_s);

    // Another center sees none.
    const QString other = insert_center(u"Khác"_s, u"KH"_s);
    // The same user id is used with a different center, so an empty result shows that the account
    // is looked up by center and not by user.
    EXPECT_FALSE(service_->get_account(center_admin_actor(admin_.id, other)));

    const auto audits = audit_records();
    // Two successful saves leave one audit record each. The size is asserted because audits[1] is
    // read next.
    ASSERT_EQ(audits.size(), 2u);
    EXPECT_EQ(audits[1].text(u"action"_s), u"Sửa tài khoản nhận tiền: MB 123"_s);
    EXPECT_EQ(audits[1].text(u"module"_s), u"tuition"_s);
}

TEST_F(BankAccountServiceTest, TypedTextIsStoredInComposedForm)
{
    // Form D splits "Á" into "A" and a combining accent. QString compares code units, so the check
    // below would fail if the name were stored as typed.
    const QString decomposed = u"Ánh Dương"_s.normalized(QString::NormalizationForm_D);
    ASSERT_TRUE(service_->save_account({u"970436"_s, u"1"_s, decomposed}, 0, admin_).ok);
    EXPECT_EQ(service_->get_account(admin_)->account_name, u"Ánh Dương"_s);
}

TEST_F(BankAccountServiceTest, RefusalsWriteNothing)
{
    // The actors share the admin's user id and center, so only the role and the staff member's key
    // can change the outcome.
    const Actor accountant{admin_.id, u"Kế toán"_s, UserRole::ACCOUNTANT, center_};
    const Actor staff{admin_.id, u"Nhân viên"_s, UserRole::STAFF, center_, {u"tuition"_s}};
    const Actor teacher{admin_.id, u"GV"_s, UserRole::TEACHER, center_};
    struct Case
    {
        models::BankAccountData data;
        Actor actor;
        QString message;
    };
    // Each case breaks one rule and keeps the other values valid, so the message shows which check
    // refused it. The lengths sit just past the limits: 20 digits against 19, and 51 characters
    // against 50. A name of two spaces counts as missing.
    const Case cases[] = {
        {{u""_s, u"123"_s, u"A"_s}, admin_, u"Vui lòng chọn ngân hàng."_s},
        {{u"999999"_s, u"123"_s, u"A"_s}, admin_, u"Ngân hàng không có trong danh sách."_s},
        {{u"970436"_s, u"12A3"_s, u"A"_s}, admin_, u"Số tài khoản chỉ gồm chữ số, tối đa 19 số."_s},
        {{u"970436"_s, u""_s, u"A"_s}, admin_, u"Số tài khoản chỉ gồm chữ số, tối đa 19 số."_s},
        {{u"970436"_s, u"12345678901234567890"_s, u"A"_s},
         admin_,
         u"Số tài khoản chỉ gồm chữ số, tối đa 19 số."_s},
        {{u"970436"_s, u"123"_s, u"  "_s}, admin_, u"Vui lòng nhập tên chủ tài khoản."_s},
        {{u"970436"_s, u"123"_s, QString(51, u'A')},
         admin_,
         u"Tên chủ tài khoản tối đa 50 ký tự."_s},
        {{u"970436"_s, u"123"_s, u"A"_s}, staff, u"Bạn không có quyền sửa tài khoản nhận tiền."_s},
        {{u"970436"_s, u"123"_s, u"A"_s},
         teacher,
         u"Bạn không có quyền sửa tài khoản nhận tiền."_s},
    };
    for (const Case &c : cases) {
        // Revision 0 is correct while no account exists, so none of these refusals can come from
        // an outdated reading.
        const auto saved = service_->save_account(c.data, 0, c.actor);
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.message, c.message) << c.data.account_number.toStdString();
    }
    EXPECT_FALSE(service_->get_account(admin_));
    EXPECT_TRUE(audit_records().empty());
    // An accountant may save, and success with revision 0 confirms again that the refused cases
    // left no account behind.
    EXPECT_TRUE(service_->save_account({u"970436"_s, u"123"_s, u"A"_s}, 0, accountant).ok);
    // Staff holding the key read it for printing; a teacher does not.
    EXPECT_TRUE(service_->get_account(staff));
    EXPECT_FALSE(service_->get_account(teacher));
}

TEST_F(BankAccountServiceTest, ASaveFromAnOutdatedReadingNeverOverwritesAnotherComputers)
{
    store::Client other(TestServer::get().uri(database_name_));
    // Both computers find no account; the other one stores its own first.
    raw(other).insert_one(
        models::build_bank_account_doc(center_, {u"970418"_s, u"555"_s, u"MAY KHAC"_s}, u"BIDV"_s));
    // Revision 0 says that no account was found, which stopped being true when the other computer
    // inserted its own, so the save must be refused and not replace that account.
    const auto first = service_->save_account({u"970436"_s, u"111"_s, u"MAY NAY"_s}, 0, admin_);
    EXPECT_FALSE(first.ok);
    EXPECT_EQ(first.message, CHANGED_ELSEWHERE);

    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        // Read before the other computer's update, so this value is current now and one behind
        // when the late save uses it.
        const std::int64_t read = service_->get_account(admin_)->revision;
        // The other computer saves from the same reading first.
        ASSERT_TRUE(raw(other).find_one_and_update(
            {{u"center_id"_s, *models::to_object_id(center_)}, {u"revision"_s, read}},
            {{u"$set"_s, store::Document{{u"account_number"_s, u"9%1"_s.arg(round)}}},
             {u"$inc"_s, store::Document{{u"revision"_s, 1}}}},
            {.upsert = false, .return_new = true}));
        // If the round starts at revision r, the update above has made it r + 1. This save still
        // carries r and has to fail.
        const auto late =
            service_->save_account({u"970436"_s, u"111"_s, u"MAY NAY"_s}, read, admin_);
        EXPECT_FALSE(late.ok);
        EXPECT_EQ(late.message, CHANGED_ELSEWHERE);
        const BankAccount now = *service_->get_account(admin_);
        // The other computer's number must survive the refused save: in round 0 it is "90", not
        // "111".
        EXPECT_EQ(now.account_number, u"9%1"_s.arg(round));
        // Reopened, the save goes through.
        const auto again = service_->save_account({u"970436"_s, u"1%1"_s.arg(round), u"MAY NAY"_s},
                                                  now.revision, admin_);
        ASSERT_TRUE(again.ok) << again.message.toStdString();
        // Each round therefore ends two revisions higher than it began, one step from each
        // computer, and the next round reads that new value.
        EXPECT_EQ(again.value->revision, now.revision + 1);
    }
}

} // namespace
} // namespace vantora::testing
