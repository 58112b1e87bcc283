#pragma once

#include "documents/document_builder.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace vantora::documents {

struct PayslipLinePrint
{
    QString class_code;
    QString class_name;
    std::int64_t lessons = 0;
    std::optional<std::int64_t> rate; // none: the class has no rate yet
    std::int64_t amount = 0;
};

struct PayslipPrint
{
    QString teacher_name;
    QDate month; // any day of the month
    QList<PayslipLinePrint> lines;
    std::int64_t bonus = 0;
    std::int64_t deduction = 0;
    std::int64_t total = 0;
    QString note;
    bool paid = false;
    QDateTime paid_at;
    QString paid_by_name; // under "Người lập phiếu"; empty: written by hand
};

// "PHIẾU LƯƠNG" on an A5 page.
class PayslipDocument
{
public:
    static void add_to(DocumentBuilder &builder, const PayslipPrint &payslip);
    static DocumentBuilder build(const Letterhead &letterhead, const QList<PayslipPrint> &payslips);
    static QString file_name(const PayslipPrint &payslip); // "PL_Nguyen_Van_A_12-2026.pdf"
};

} // namespace vantora::documents
