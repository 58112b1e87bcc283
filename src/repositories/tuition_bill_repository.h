#pragma once

#include "models/tuition_bill.h"
#include "repositories/base_repository.h"

#include <map>
#include <optional>

#include <cstdint>

namespace vantora {

class TuitionBillRepository : public BaseRepository
{
public:
    TuitionBillRepository()
        : BaseRepository(QStringLiteral("tuition_bills"))
    {}

    // The center's bills of the month, of one class or (empty) all: one query.
    std::vector<store::Document> find_month(const QString &center_id, const QString &month,
                                            const QString &class_id = {}) const;
    // The student's open bills, oldest month first.
    std::vector<store::Document> find_open_by_student(const QString &student_id) const;
    // The center's open bills of months up to this one (included), of one class or all.
    std::vector<store::Document> find_open_up_to(const QString &center_id, const QString &month,
                                                 const QString &class_id = {}) const;

    // What making a month's bills reads, in one aggregation: the center's classes (or only the
    // given one), their enrollments and the month's bills already made, told apart by their
    // keys: classes carry "tuition_fee", bills "month".
    std::vector<store::Document> find_month_sources(const QString &center_id, const QString &month,
                                                    const QString &class_id) const;
    // One bulk insert (ids set by the caller); a bill another installation made meanwhile
    // makes the unique index refuse it, and nothing after it is written.
    void insert_all(const std::vector<store::Document> &bills) const;
    // How many of these bills exist.
    std::int64_t count_ids(const QStringList &bill_ids) const;

    // The students, the center's classes and the accounts named on a page, in one aggregation:
    // accounts carry "role", classes "tuition_fee".
    std::vector<store::Document> find_names(const QStringList &student_ids,
                                            const QString &center_id,
                                            const QStringList &user_ids) const;

    bool any_for_student(const QString &student_id) const;
    bool any_for_class(const QString &class_id) const;

    // Changes an open bill's amount, discount, reason and note; false when it is gone or no
    // longer open.
    bool update_open(const QString &bill_id, const store::Document &fields) const;
    bool cancel_open(const QString &bill_id) const;

    // The amounts, discounts and valid payments of the center's open bills of months up to this
    // one, in one aggregation over the bills and the receipts' lines; with a span, also the
    // total of the valid receipts paid within it (the same aggregation).
    struct Outstanding
    {
        std::int64_t amount = 0;
        std::int64_t discount = 0;
        std::int64_t paid = 0;
        std::int64_t collected = 0;
        std::int64_t left() const { return amount - discount - paid; }
    };
    Outstanding outstanding_up_to(const QString &center_id, const QString &month,
                                  const std::optional<models::MonthSpan> &collected_in = {}) const;
    // The same sums (collected left at 0) of the center's open bills of the months from first
    // to last ("YYYY-MM", both included), per class id: one aggregation.
    std::map<QString, Outstanding> figures_by_class(const QString &center_id,
                                                    const QString &first_month,
                                                    const QString &last_month) const;
};

} // namespace vantora
