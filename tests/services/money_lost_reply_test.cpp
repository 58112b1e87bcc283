/*
 * Sends cash book and pay writes through a proxy that drops one reply, repeats the same call, and
 * compares the answer of each try with an expected list. In such a list nullopt stands for a try
 * that got no answer and a string for the message returned. Each test then reads the stored
 * documents or the audit trail, because a correct message alone would not show that a write was
 * doubled. Losing the reply to the main write costs the first answer, while losing the reply to an
 * audit insert leaves all three answers as done.
 */
#include "money_fixture.h"
#include "support/printers.h"

#include "models/base.h"
#include "models/cash_entry.h"
#include "models/tuition_bill.h"
#include "repositories/cash_entry_repository.h"
#include "repositories/payslip_repository.h"
#include "services/cash_book_service.h"
#include "services/pay_service.h"
#include "support/lost_reply_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// The server carries out the write of an entry or a payment and its reply is lost, at each of
// its writes in turn: tried again as it was, it is found and said done, never written twice, and
// recorded in the audit trail once.
class MoneyLostReplyTest : public LostReplyFixture<MoneyTest>
{
protected:
    // Four April lessons at 150.000 give Lan 600.000, the base of every pay amount expected below.
    // The base SetUp runs first because it fills lan_ and math_.
    void SetUp() override
    {
        LostReplyFixture::SetUp();
        insert_rate(lan_, math_, 150'000);
        insert_lessons(math_, QDate(2024, 4, 1), 4, lan_);
    }
    int audits_of(const QString &action) const
    {
        int count = 0;
        // The comparison adds 1 for an exact match of the whole action text and 0 otherwise.
        // Records from earlier rounds of the same test are counted too.
        for (const store::Document &record : audit_records())
            count += record.text(u"action"_s) == action;
        return count;
    }
    // Each write tried loses the one reply asked for.
    std::vector<std::optional<QString>> tried(const QString &command, const QString &collection,
                                              const std::function<Result()> &write)
    {
        // The qualified name is needed: this method hides the base one, and a plain call would
        // recurse.
        std::vector<std::optional<QString>> answers =
            LostReplyFixture::tried(command, collection, write);
        // The proxy's count runs on through the test, so the expected number grows by one with
        // each call. A command or collection that the write never touches loses no reply and fails
        // here, instead of passing without having tested anything.
        EXPECT_EQ(proxy_->lost(), ++lost_);
        return answers;
    }

    int lost_ = 0;
};

using Answers = std::vector<std::optional<QString>>;

TEST_F(MoneyLostReplyTest, AnEntryTriedAgainIsStoredOnce)
{
    CashBookService service;
    const QString done = u"Đã thêm khoản chi Thuê mặt bằng: 3.000.000 đ."_s;
    for (const auto &[collection, answers] :
         {std::pair{u"cash_entries"_s, Answers{std::nullopt, done, done}},
          std::pair{u"audit_logs"_s, Answers{done, done, done}}}) {
        SCOPED_TRACE(collection.toStdString());
        CashEntryInput input{models::CASH_EXPENSE, u"Thuê mặt bằng"_s, u"3.000.000"_s,
                             QDate(2024, 4, 20),   u"Tháng 4"_s,       models::METHOD_CASH};
        // One id serves all three tries, since the lambda captures input by reference. A fresh id
        // inside the lambda would make every try a different entry.
        input.id = models::new_id().to_hex(); // as the dialog chooses it, before the first try
        EXPECT_EQ(tried(u"insert"_s, collection, [&] { return service.add_entry(input, admin()); }),
                  answers);
        const auto stored =
            CashEntryRepository().find_all({{u"_id"_s, models::to_object_id(input.id)}});
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored.front().get(u"amount"_s).as_int64(), 3'000'000);
        // Both rounds log the same action text, so the count is 1 after the first round and 1 + 1
        // = 2 after the second.
        EXPECT_EQ(audits_of(u"Thêm khoản chi Thuê mặt bằng: 3.000.000 đ"_s),
                  1 + (collection == u"audit_logs"_s));
    }
    EXPECT_EQ(CashEntryRepository().count(), 2);
}

TEST_F(MoneyLostReplyTest, AVoidTriedAgainIsDoneOnce)
{
    CashBookService service;
    const QString entry =
        insert_entry(models::CASH_EXPENSE, u"Điện nước"_s, 900'000, QDate(2024, 4, 2));
    const auto void_it = [&] { return service.void_entry(entry, u"Ghi trùng"_s, admin()); };
    const QString done = u"Đã hủy khoản chi Điện nước: 900.000 đ."_s;
    EXPECT_EQ(tried(u"update"_s, u"cash_entries"_s, void_it), (Answers{std::nullopt, done, done}));
    // The entry and the actor are the same as in the tries above and only the reason differs. That
    // is enough for the call to count as a second void, which is refused, and not as a repeat of
    // the first.
    EXPECT_EQ(service.void_entry(entry, u"Lý do khác"_s, admin()).message,
              u"Khoản thu chi này đã được hủy."_s);
    EXPECT_EQ(audits_of(u"Hủy khoản chi Điện nước: 900.000 đ"_s), 1);
}

TEST_F(MoneyLostReplyTest, ARateTriedAgainIsSavedAndLoggedOnce)
{
    PayService service;
    const QString done = u"Đã lưu đơn giá của Trần Thị Lan."_s;
    // A new rate, then a change of it, each as the screen showed it before the first try.
    for (const auto &[command, text, shown] :
         {std::tuple{u"insert"_s, u"200.000"_s, std::optional<std::int64_t>{}},
          std::tuple{u"update"_s, u"250.000"_s, std::optional<std::int64_t>{200'000}}}) {
        SCOPED_TRACE(command.toStdString());
        // The shown rate stays as it was before the first try. In the update round the later tries
        // still say 200.000 was shown although 250.000 is already stored, and they must be
        // answered as done, not as a conflict. The class is literature_ because SetUp gives it no
        // rate, so the first round really inserts.
        const QList<RateInput> inputs{{literature_, text, shown}};
        EXPECT_EQ(tried(command, u"pay_rates"_s,
                        [&] { return service.save_rates(lan_, inputs, admin()); }),
                  (Answers{std::nullopt, done, done}));
        EXPECT_EQ(audits_of(u"Đặt đơn giá Trần Thị Lan lớp VAN6A: %1 đ"_s.arg(text)), 1);
    }
}

TEST_F(MoneyLostReplyTest, AClosingTriedAgainFromTheScreenIsNotTakenForAnotherInstallations)
{
    PayService service;
    const QString closed = u"Đã chốt lương Trần Thị Lan tháng 04/2024: 700.000 đ."_s;
    // The first close stores the draft, a later one changes it: each with its reply lost.
    for (const QString &command : {u"insert"_s, u"update"_s}) {
        SCOPED_TRACE(command.toStdString());
        // Read once, before the first try, so the repeats carry a record older than the payslip
        // their own first try stored. The expected 700.000 is 600.000 for the lessons plus the
        // 100.000 bonus.
        const PayslipRecord shown = *service.get_payslip(lan_, u"2024-04"_s, admin()).value;
        EXPECT_EQ(tried(command, u"payslips"_s,
                        [&] {
                            return service.close_month(lan_, u"2024-04"_s, u"100.000"_s, {}, {},
                                                       admin(), &shown);
                        }),
                  (Answers{std::nullopt, closed, closed}));
        if (command == u"insert"_s) {
            const PayslipRecord now = *service.get_payslip(lan_, u"2024-04"_s, admin()).value;
            // Puts the bonus back to zero so that the update round has something to change.
            // Otherwise it would ask for the very draft that is already stored.
            ASSERT_TRUE(service.close_month(lan_, u"2024-04"_s, u"0"_s, {}, {}, admin(), &now).ok);
        }
    }
    EXPECT_EQ(PayslipRepository().find_month(lan_, u"2024-04"_s)->get(u"bonus"_s).as_int64(),
              100'000);
    // The two closes tried again and the one between them: a record each.
    EXPECT_EQ(audits_of(u"Chốt lương Trần Thị Lan tháng 04/2024"_s), 3);
}

TEST_F(MoneyLostReplyTest, APaymentTriedAgainFromTheScreenIsPaidOnce)
{
    PayService service;
    const QString done = u"Đã trả lương Trần Thị Lan tháng 04/2024: 600.000 đ."_s;
    for (const auto &[collection, answers] :
         {std::pair{u"payslips"_s, Answers{std::nullopt, done, done}},
          std::pair{u"audit_logs"_s, Answers{done, done, done}}}) {
        SCOPED_TRACE(collection.toStdString());
        // A paid payslip cannot be paid again, so each round needs a month of its own. March has
        // no lessons from SetUp and gets four here, which again makes 600.000.
        const QString month = collection == u"payslips"_s ? u"2024-04"_s : u"2024-03"_s;
        if (month == u"2024-03"_s)
            insert_lessons(math_, QDate(2024, 3, 1), 4, lan_);
        // Paying is refused for a month that has not been closed, so the draft must exist first.
        ASSERT_TRUE(service.close_month(lan_, month, {}, {}, {}, admin()).ok);
        // The screen as it showed the draft before the first try.
        const PayslipRecord shown = *service.get_payslip(lan_, month, admin()).value;
        // Works on a copy because replace changes the string in place, and done is needed
        // unchanged in the next round.
        const QString paid = QString(done).replace(u"04/2024"_s, models::month_label(month));
        Answers expected = answers;
        for (auto &answer : expected)
            if (answer)
                answer = paid;
        // Paying updates the payslip but inserts its audit record, so the command whose reply is
        // dropped depends on the collection.
        EXPECT_EQ(tried(collection == u"payslips"_s ? u"update"_s : u"insert"_s, collection,
                        [&] { return service.pay_month(lan_, month, admin(), &shown); }),
                  expected);
        const auto payslip = PayslipRepository().find_month(lan_, month);
        EXPECT_EQ(payslip->text(u"status"_s), u"paid"_s);
        EXPECT_EQ(payslip->get(u"total"_s).as_int64(), 600'000);
        EXPECT_EQ(audits_of(u"Trả lương Trần Thị Lan tháng %1: 600.000 đ"_s.arg(
                      models::month_label(month))),
                  1);
    }
    // Another accountant's screen, out of date, is told it was paid already.
    PayslipRecord stale = *service.get_payslip(lan_, u"2024-04"_s, admin()).value;
    // The actor and the record passed both differ from the tries above, and the answer is that the
    // payslip has been paid, not the done message the repeats received.
    EXPECT_EQ(service.pay_month(lan_, u"2024-04"_s, accountant(), &stale).message,
              u"Phiếu lương Trần Thị Lan tháng 04/2024 đã được trả."_s);
}

} // namespace
} // namespace vantora::testing
