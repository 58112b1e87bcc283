#pragma once

#include "repositories/receipt_repository.h"
#include "repositories/tuition_bill_repository.h"
#include "services/actor.h"
#include "services/bank_account_service.h"
#include "utils/result.h"

#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantora {

// A student's open bills of one month, as a tuition notice lists them.
struct NoticeRecord
{
    struct Line
    {
        QString class_code;
        QString class_name;
        std::int64_t amount = 0;
        std::int64_t discount = 0;
        std::int64_t paid = 0;
    };
    QString student_id;
    QString student_name;
    QString student_code;
    QString parent_name;
    QString month;  // "YYYY-MM"
    QDate due_date; // the earliest of its bills'
    QList<Line> lines;

    std::int64_t left() const;
};

// What the notices of a print job need: the students' pages and the account their QR codes pay.
struct TuitionNotices
{
    QString month;
    std::vector<NoticeRecord> notices;
    std::optional<BankAccount> account;
};

// Tuition notices ("Thông báo học phí") for the parents: read for everyone who may use the tuition
// page, in a fixed number of round trips whatever the number of students.
class TuitionNoticeService
{
public:
    // The student's notice of the month, even when it is all paid.
    ResultWith<TuitionNotices> student_notice(const QString &student_id, const QString &month,
                                              const Actor &actor) const;
    // One notice for every student of the class (empty: of the center) who still owes something
    // on the month's bills, by name.
    ResultWith<TuitionNotices> month_notices(const QString &month, const QString &class_id,
                                             const Actor &actor) const;

private:
    std::vector<NoticeRecord> _records(const std::vector<store::Document> &bills,
                                       const QString &month, const Actor &actor) const;

    TuitionBillRepository bills_;
    ReceiptRepository receipts_;
    BankAccountService accounts_;
};

} // namespace vantora
