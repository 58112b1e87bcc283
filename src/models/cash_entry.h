#pragma once

#include "store/document.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace vantora::models {

inline const QString CASH_INCOME = QStringLiteral("income");
inline const QString CASH_EXPENSE = QStringLiteral("expense");
inline const QString ENTRY_VALID = QStringLiteral("valid");
inline const QString ENTRY_VOID = QStringLiteral("void");
inline const QString METHOD_CASH = QStringLiteral("cash");
inline const QString METHOD_TRANSFER = QStringLiteral("transfer");

// The categories of the cash book. "Học phí" comes only from receipts, "Lương giáo viên" only
// from paid payslips and "Lương nhân viên" from paid staff payslips (entries typed by hand
// before that still count); the others are entered by hand.
inline const QString TUITION_CATEGORY = QStringLiteral("Học phí");
inline const QString TEACHER_PAY_CATEGORY = QStringLiteral("Lương giáo viên");
inline const QString STAFF_PAY_CATEGORY = QStringLiteral("Lương nhân viên");
// On both sides: what the counted cash differs from the cash book, recorded by a drawer count.
inline const QString DRAWER_COUNT_CATEGORY = QStringLiteral("Chênh lệch kiểm quỹ");
const QStringList &manual_categories(const QString &kind);
// Every category of a kind in the order the cash book lists them.
const QStringList &all_categories(const QString &kind);

struct CashEntryData
{
    QString kind; // income or expense
    QString category;
    std::int64_t amount = 0;
    QDate date;
    QString description;
    QString method = METHOD_CASH;
};

// A valid manual entry of the cash book.
// created_at and updated_at are at (the server's time).
store::Document build_cash_entry_doc(const QString &center_id, const CashEntryData &data,
                                     const QString &created_by, const QDateTime &at);
// The adjustment of a drawer count: unique per center and key (the day and the book's balance
// counted against) while valid, so that one count is recorded once, whichever installation or
// retry writes it.
store::Document build_count_entry_doc(const QString &center_id, const CashEntryData &data,
                                      const QString &count_key, const QString &created_by,
                                      const QDateTime &at);

} // namespace vantora::models
