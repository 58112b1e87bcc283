#pragma once

#include "documents/document_builder.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>

namespace vantora::documents {

struct ReceiptLinePrint
{
    QString class_code;
    QDate month; // any day of the month
    std::int64_t amount = 0;
};

// A receipt as it is printed.
struct ReceiptPrint
{
    QString number; // "PT000123"
    QDateTime paid_at;
    QString payer_name;
    QString student_name;
    QString student_code;
    QList<ReceiptLinePrint> lines;
    std::int64_t total = 0;
    QString method; // "cash" or "transfer"
    QString note;
    QString collector_name;
    bool voided = false;
    QString void_reason;
};

// "PHIẾU THU" on an A5 page; a voided receipt carries "ĐÃ HỦY" across it.
class ReceiptDocument
{
public:
    static void add_to(DocumentBuilder &builder, const ReceiptPrint &receipt);
    // One receipt, or several, one page each.
    static DocumentBuilder build(const Letterhead &letterhead, const QList<ReceiptPrint> &receipts);
    static QString file_name(const ReceiptPrint &receipt); // "PT000123.pdf"
    static QString method_label(const QString &method);
};

} // namespace vantora::documents
