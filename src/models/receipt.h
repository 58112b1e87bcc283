#pragma once

#include "store/document.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace vantora::models {

inline const QString RECEIPT_VALID = QStringLiteral("valid");
inline const QString RECEIPT_VOID = QStringLiteral("void");
inline const QString PAYMENT_CASH = QStringLiteral("cash");
inline const QString PAYMENT_TRANSFER = QStringLiteral("transfer");

// "PT" and six digits, per center; more digits once a center passes PT999999.
QString receipt_number(int number);
// The number of a "PT000123" or "PT1000000" text; nullopt for anything else (a line break or
// blank after it included).
std::optional<int> receipt_number_value(const QString &number);
// The pattern of those texts, for the server's $regex (PCRE there: \A and \z, since $ also
// matches before a final line break).
QString receipt_number_pattern();
// Whether receipt `a` was numbered before `b`, as numbers; a text that is no receipt number
// comes first, so that what it pays is never taken twice.
bool receipt_number_before(const QString &a, const QString &b);

// What one receipt line pays on one bill.
struct ReceiptLine
{
    QString bill_id;
    std::int64_t amount = 0;

    friend bool operator==(const ReceiptLine &, const ReceiptLine &) = default;
};

struct ReceiptData
{
    // The receipt's id, chosen before the first try and passed again with a retry of the same
    // collection, which then finds the receipt that try wrote; empty: a new one.
    QString id;
    QString student_id;
    QString payer_name;
    QString method = PAYMENT_CASH;
    QList<ReceiptLine> lines;
    QString note;

    friend bool operator==(const ReceiptData &, const ReceiptData &) = default;
};

// A whole receipt, total the sum of its lines, paid_at the moment it was made (at, the
// server's time, is also its created_at and updated_at). It is written
// void without a reason or void time (not yet confirmed) and becomes valid once its collection
// is confirmed, so an installation that stops between the two writes leaves a void receipt.
store::Document build_receipt_doc(const QString &center_id, const QString &number,
                                  const ReceiptData &data, const QString &collected_by,
                                  const QDateTime &at);
QList<ReceiptLine> receipt_lines(const store::Value &lines);
// Written and not yet confirmed: void without a void time.
bool is_unconfirmed(const store::Document &receipt);

} // namespace vantora::models
