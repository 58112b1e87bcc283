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

// A staff member's month: the base (with the days or hours it stands for), allowance, bonus and
// deduction.
struct StaffPayslipPrint
{
    QString name;
    QString position;
    QDate month;    // any day of the month
    QString worked; // "16/30 ngày", "37,5 giờ × 40.000 đ"
    std::int64_t base = 0;
    std::int64_t allowance = 0;
    std::int64_t bonus = 0;
    std::int64_t deduction = 0;
    std::int64_t total = 0;
    QString note;
    bool paid = false;
    QDateTime paid_at;
    QString paid_by_name;
};

// "PHIẾU LƯƠNG" on an A5 page, of a teacher or of a staff member.
class PayslipDocument
{
public:
    static void add_to(DocumentBuilder &builder, const PayslipPrint &payslip);
    static void add_to(DocumentBuilder &builder, const StaffPayslipPrint &payslip);
    static DocumentBuilder build(const Letterhead &letterhead, const StaffPayslipPrint &payslip);
    static QString file_name(const StaffPayslipPrint &payslip); // "PL_Nguyen_Van_A_12-2026.pdf"
    static DocumentBuilder build(const Letterhead &letterhead, const QList<PayslipPrint> &payslips);
    static QString file_name(const PayslipPrint &payslip); // "PL_Nguyen_Van_A_12-2026.pdf"
};

} // namespace vantora::documents
