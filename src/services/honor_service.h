#pragma once

#include "models/honor.h"
#include "repositories/class_repository.h"
#include "repositories/honor_repository.h"
#include "repositories/student_repository.h"
#include "services/actor.h"
#include "services/audit_service.h"
#include "utils/result.h"

#include <QString>

#include <vector>

namespace vantora {

// One card of the month's board.
struct HonorCard
{
    QString honor_id;
    QString student_id;
    QString student_name;
    QString class_code; // empty: none
    QString category;
    QString title;
    QString description;
    QString photo_file_id;
};

// Honors ("Vinh danh"): center administrators and staff granted `honors`. Another center's
// student or class is "not found".
class HonorService
{
public:
    static bool can_manage(const Actor &actor);

    // `honor_id` may be chosen beforehand (a retry then finds its own write); the value is the id.
    ResultWith<QString> create_honor(const models::HonorData &data, const Actor &actor,
                                     const QString &honor_id = {});
    // The month's cards in the order given, in three round trips whatever their number.
    ResultWith<std::vector<HonorCard>> board(const QString &month, const Actor &actor) const;

private:
    HonorRepository honors_;
    StudentRepository students_;
    ClassRepository classes_;
    AuditService audit_;
};

} // namespace vantora
