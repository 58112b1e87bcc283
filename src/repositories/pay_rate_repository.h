#pragma once

#include "repositories/base_repository.h"
#include "store/object_id.h"

namespace vantora {

// Rates are unique per teacher and class; a null class is the teacher's default.
class PayRateRepository : public BaseRepository
{
public:
    PayRateRepository()
        : BaseRepository(QStringLiteral("pay_rates"))
    {}

    // Every rate of the center's teachers, or of one teacher when given: one query.
    std::vector<store::Document> find_for_center(const QString &center_id,
                                                 const QString &teacher_id = {}) const;
    // Stores the rate of the teacher and class in place of the one expected there (none: there
    // is none yet); false, writing nothing, when another is stored there now. Who set it and the
    // id of its audit record (chosen before the write) go with it, so that a retry after a lost
    // reply finds its own write.
    bool set_rate(const QString &center_id, const QString &teacher_id, const QString &class_id,
                  std::int64_t per_lesson, std::optional<std::int64_t> expected,
                  const QString &set_by, const store::ObjectId &audit_id) const;
    // Removes the rate if it is still the one expected; false when it is not.
    bool remove_rate(const QString &teacher_id, const QString &class_id,
                     std::int64_t expected) const;
};

} // namespace vantora
