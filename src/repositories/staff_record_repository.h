#pragma once

#include "repositories/base_repository.h"

#include <QDate>

namespace vantora {

class StaffRecordRepository : public BaseRepository
{
public:
    static inline const QString REVISION = QStringLiteral("revision");

    StaffRecordRepository()
        : BaseRepository(QStringLiteral("staff_records"))
    {}

    // The center's records, working ones first, then by name.
    std::vector<store::Document> find_by_center(const QString &center_id) const;
    std::optional<store::Document> find_by_user(const QString &user_id) const;
    // The record stops working on the day, whatever its revision (nothing typed is lost).
    bool mark_left(const QString &record_id, const QDate &end_on) const;
};

// A person's pay of a month: a draft while it may change, paid once.
class StaffPayslipRepository : public BaseRepository
{
public:
    static inline const QString REVISION = QStringLiteral("revision");

    StaffPayslipRepository()
        : BaseRepository(QStringLiteral("staff_payslips"))
    {}

    bool any_for_staff(const QString &staff_id) const;
    std::vector<store::Document> find_month(const QString &center_id, const QString &month) const;
    std::optional<store::Document> find_of(const QString &staff_id, const QString &month) const;
    // The draft becomes paid, only while it is still the draft at `seen`: false when another
    // installation changed or paid it first.
    bool mark_paid(const QString &payslip_id, std::int64_t seen, const QString &method,
                   const store::DateTime &at, const QString &by) const;
};

} // namespace vantora
