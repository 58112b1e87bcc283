#pragma once

#include "documents/document_builder.h"

#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace vantora::documents {

// One open bill of the month as the notice lists it.
struct NoticeLinePrint
{
    QString class_code;
    QString class_name;
    std::int64_t amount = 0;
    std::int64_t discount = 0;
    std::int64_t paid = 0;

    std::int64_t left() const { return amount - discount - paid; }
};

struct TuitionNoticePrint
{
    QString student_name;
    QString student_code;
    QString parent_name;
    QDate month; // any day of the month
    QDate due_date;
    QList<NoticeLinePrint> lines;
    QString prepared_by; // who prints it, under "Người lập"

    std::int64_t total_left() const;
};

// The center's receiving account as the notice shows it and the QR code pays it.
struct ReceivingAccount
{
    QString bin;
    QString bank_name;
    QString account_number;
    QString account_name;
};

// "THÔNG BÁO HỌC PHÍ" on an A5 page per student, with the VietQR code of what is left when the
// center has a receiving account, else where to pay.
class TuitionNoticeDocument
{
public:
    // Refused (nothing added) when the account cannot be encoded as a QR code.
    static Result add_to(DocumentBuilder &builder, const TuitionNoticePrint &notice,
                         const std::optional<ReceivingAccount> &account);
    static ResultWith<DocumentBuilder> build(const Letterhead &letterhead,
                                             const QList<TuitionNoticePrint> &notices,
                                             const std::optional<ReceivingAccount> &account);
    // "TB_HS00001_12-2026.pdf"; for several students the month alone.
    static QString file_name(const QList<TuitionNoticePrint> &notices);
};

} // namespace vantora::documents
