#pragma once

#include "repositories/class_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/pay_rate_repository.h"
#include "repositories/payslip_repository.h"
#include "repositories/user_repository.h"
#include "services/actor.h"
#include "services/audit_service.h"
#include "utils/period.h"
#include "utils/result.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantora {

struct PayslipLineRecord
{
    QString class_id;
    QString class_code;
    QString class_name;
    std::int64_t lessons = 0;
    std::optional<std::int64_t> rate; // none: "Chưa có đơn giá"
    std::int64_t amount = 0;
};

// A teacher's pay of a month as shown and printed: computed from the lessons until paid, the
// stored payslip once paid.
struct PayslipRecord
{
    QString payslip_id; // empty until closed
    QString teacher_id;
    QString teacher_name;
    QString month; // "YYYY-MM"
    QList<PayslipLineRecord> lines;
    std::int64_t lessons = 0;
    std::int64_t bonus = 0;
    std::int64_t deduction = 0;
    std::int64_t total = 0;
    QString note;
    QString status; // empty (not closed), "draft" or "paid"
    QString method; // how it was paid: "cash", "transfer", or empty (paid before it was recorded)
    std::optional<QDateTime> paid_at;
    // Paid, and the month's stored lessons now count differently (a lesson saved or corrected
    // later): what they would pay now. The paid payslip stays as it was.
    bool changed_since_paid = false;
    std::int64_t lessons_now = 0;
    std::int64_t amount_now = 0;
    // The days of the teacher's scheduled lessons of the month, up to today, with no attendance
    // saved: lessons that count nothing until they are marked. A day twice for two lessons.
    QList<QDate> unmarked;

    bool has_missing_rate() const;
};

// "Chưa chốt", "Đã chốt", "Đã trả".
QString pay_status_label(const QString &status);

struct PaySheet
{
    QString month;
    std::vector<PayslipRecord> teachers; // by name
    std::int64_t total = 0;
};

// A teacher's rates as the rate dialog edits them.
struct TeacherRates
{
    QString teacher_id;
    QString teacher_name;
    std::optional<std::int64_t> default_rate;
    struct ClassRate
    {
        QString class_id;
        QString code;
        QString name;
        std::optional<std::int64_t> rate;
    };
    QList<ClassRate> classes; // by code
};

// One rate as typed: an empty class is the teacher's default; a blank text removes the rate.
struct RateInput
{
    QString class_id;
    QString text;
    // The rate the screen showed for it: a rate left as shown is not written over one stored
    // since by another installation, and a rate changed here is written only over the one shown.
    std::optional<std::int64_t> shown = std::nullopt;
};

// Teacher pay: the lessons each teacher taught (the teacher stored on each lesson) times the
// rate, a bonus and a deduction, closed as a draft payslip and then paid. Center administrators
// and accountants only; another center's teacher is not found.
class PayService
{
public:
    // Two round trips whatever the number of teachers, classes and lessons (and the server's day
    // when it is due to be read again).
    ResultWith<PaySheet> month_sheet(const QString &month, const Actor &actor) const;
    ResultWith<PayslipRecord> get_payslip(const QString &teacher_id, const QString &month,
                                          const Actor &actor) const;

    // Stores the draft (again): the lines from the lessons, the bonus and the deduction as typed
    // (blank is 0). From a screen (`shown`: the month's record it showed), only while the stored
    // payslip is still as shown, so that another installation's draft is not overwritten unseen.
    Result close_month(const QString &teacher_id, const QString &month, const QString &bonus,
                       const QString &deduction, const QString &note, const Actor &actor,
                       const PayslipRecord *shown = nullptr);
    // The draft recomputed and frozen as paid: it then enters the cash book and never changes.
    // From a screen, only while the draft and its total are as shown (and confirmed).
    // method: how it was paid ("cash" or "transfer"), which puts it in that book.
    Result pay_month(const QString &teacher_id, const QString &month, const Actor &actor,
                     const PayslipRecord *shown = nullptr,
                     const QString &method = QStringLiteral("cash"));
    // Whether the month is over by the server's day: paying before its end is asked first.
    bool month_has_ended(const QString &month) const;

    // The extra classes (for instance those of the teacher's lessons this month) are listed
    // besides the classes the teacher teaches and those with a rate.
    ResultWith<TeacherRates> get_rates(const QString &teacher_id,
                                       const QStringList &extra_class_ids,
                                       const Actor &actor) const;
    // Every input checked first; only the changed rates are written.
    Result save_rates(const QString &teacher_id, const QList<RateInput> &inputs,
                      const Actor &actor);

    Result export_month(const QString &month, const QString &path, const Actor &actor) const;

private:
    static bool _can_manage(const Actor &actor);
    std::optional<store::Document> _teacher(const QString &teacher_id, const Actor &actor) const;
    // The first refusal of the actor, the month and the teacher; nothing when all are fine.
    // now: the server's time that the month was judged by.
    std::optional<QString> _check(const QString &teacher_id, const QString &month,
                                  const Actor &actor, std::optional<store::Document> &teacher,
                                  std::optional<Period> &period, QDateTime &now) const;

    UserRepository users_;
    ClassRepository classes_;
    LessonRepository lessons_;
    PayRateRepository rates_;
    PayslipRepository payslips_;
    AuditService audit_;
};

} // namespace vantora
