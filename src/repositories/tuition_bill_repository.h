#pragma once

#include "models/tuition_bill.h"
#include "repositories/base_repository.h"

#include <QStringList>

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

    // A bill's revision moves on with every change to it and with every collection for it, each
    // only from the value its writer read: of a change and a collection that meet, one sees that
    // the other came first. Bills stored before the counter have revision 0.
    static const QString REVISION;
    // Sets fields of a bill still at the revision seen (and moves it on); false when the bill
    // is gone or was changed or collected since.
    bool update_at(const QString &bill_id, std::int64_t seen, const store::Document &fields) const;
    // Moves on, in one update, the revision of each bill still at the value given (bill id ->
    // revision seen); the number of bills moved.
    std::int64_t move_revisions(const std::map<QString, std::int64_t> &seen) const;

    // The amounts, discounts and valid payments of the center's open bills of months up to this
    // one, in one aggregation over the bills and the receipts' lines; with a span, also what the
    // valid receipts paid within it paid to bills of the center (the same aggregation).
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
    // The ids of the center's open bills of the months from first (empty: the first ever) to last
    // whose amount or discount is no money, which the sums above leave out: one query.
    QStringList invalid_money_ids(const QString &center_id, const QString &first_month,
                                  const QString &last_month) const;
};

} // namespace vantora
