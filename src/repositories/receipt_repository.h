#pragma once

#include "repositories/base_repository.h"
#include "store/date_time.h"

#include <cstdint>

namespace vantora {

class ReceiptRepository : public BaseRepository
{
public:
    ReceiptRepository()
        : BaseRepository(QStringLiteral("receipts"))
    {}

    // The highest number among the center's "PT" numbers; 0 when it has none.
    int max_number(const QString &center_id) const;
    // What the valid receipts pay on each of these bills (bill id -> đồng), in one aggregation;
    // bills without a valid payment are absent.
    // Only the center's receipts count, and only lines whose amount is money.
    std::map<QString, std::int64_t> paid_by_bills(const QString &center_id,
                                                  const QStringList &bill_ids) const;
    // What the center's valid receipts pay on every bill, in one aggregation.
    std::map<QString, std::int64_t> paid_by_center_bills(const QString &center_id) const;
    // The receipts paying any of these bills that are valid or not yet confirmed (void without
    // a void time), by number: one query.
    std::vector<store::Document> find_counting_by_bills(const QStringList &bill_ids) const;
    // What a collection of these bills reads before writing: the receipts paying them that are
    // valid or not yet confirmed, and the one with the given id (its own earlier try) whatever
    // its state; one query.
    std::vector<store::Document> find_for_collection(const QStringList &bill_ids,
                                                     const QString &receipt_id) const;
    // A receipt not yet confirmed becomes valid; false when it was voided meanwhile.
    bool confirm(const QString &receipt_id, const store::DateTime &at) const;
    // A receipt not yet confirmed is voided for good; false when it was confirmed meanwhile.
    bool void_unconfirmed(const QString &receipt_id, const QString &reason,
                          const QString &voided_by, const store::DateTime &at) const;
    // The center's receipts with paid_at in [from, to), valid and void, by number.
    std::vector<store::Document> find_between(const QString &center_id, const store::DateTime &from,
                                              const store::DateTime &to) const;
    // The total of the center's valid receipts with paid_at in [from, to): one aggregation.
    std::int64_t valid_total_between(const QString &center_id, const store::DateTime &from,
                                     const store::DateTime &to) const;
    // Marks a valid receipt void, keeping the id of its audit record (chosen before the write,
    // so that a retry after a lost reply logs it once); false when it is gone or already void.
    bool void_valid(const QString &receipt_id, const QString &reason, const QString &voided_by,
                    const store::DateTime &at, const store::ObjectId &audit_id) const;
};

} // namespace vantora
