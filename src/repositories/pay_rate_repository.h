#pragma once

#include "repositories/base_repository.h"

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
    // Stores the rate, replacing the one of the same teacher and class; another installation
    // storing the same rate at the same moment leaves one document.
    void set_rate(const QString &center_id, const QString &teacher_id, const QString &class_id,
                  std::int64_t per_lesson) const;
    // Whether there was a rate to remove.
    bool remove_rate(const QString &teacher_id, const QString &class_id) const;
};

} // namespace vantora
