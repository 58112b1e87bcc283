#pragma once

#include "models/pay.h"
#include "repositories/base_repository.h"
#include "store/date_time.h"

namespace vantora {

// One payslip per teacher and month (unique index); a paid payslip is never written again.
class PayslipRepository : public BaseRepository
{
public:
    PayslipRepository()
        : BaseRepository(QStringLiteral("payslips"))
    {}

    // The center's payslips of these months ("YYYY-MM"), of every teacher: one query.
    std::vector<store::Document> find_months(const QString &center_id,
                                             const QStringList &months) const;
    std::optional<store::Document> find_month(const QString &teacher_id,
                                              const QString &month) const;
    // What pay is computed from besides the lessons: the rates of the center's teachers and
    // their payslips of these months (only one teacher's when given), in one aggregation.
    struct RatesAndPayslips
    {
        std::vector<store::Document> rates;
        std::vector<store::Document> payslips;
    };
    RatesAndPayslips find_with_rates(const QString &center_id, const QStringList &months,
                                     const QString &teacher_id = {}) const;

    // Writes the fields of the teacher's draft of the month; false when there is no draft (none
    // stored, or it was paid) or it no longer holds the fields as read.
    bool update_draft(const QString &teacher_id, const QString &month,
                      const store::Document &fields, const store::Document &as_read = {}) const;
    // Marks the draft paid with its final lines and total, only while it is still a draft holding
    // the fields as read, so two installations paying at once pay once, and a bonus changed
    // meanwhile is not paid unseen; whether this call paid it.
    bool mark_paid(const QString &payslip_id, const QList<models::PayLine> &lines,
                   std::int64_t total, const QString &method, const store::DateTime &paid_at,
                   const QString &paid_by, const store::Document &as_read) const;
};

} // namespace vantora
