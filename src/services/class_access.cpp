/*
 * Loads a class and hands it over only when three tests pass in order: it belongs to the actor's
 * center, the actor holds the page's key, and an actor who is a teacher is the one assigned to it.
 */
#include "services/class_access.h"

#include "utils/id_text.h"

using namespace Qt::StringLiterals;

namespace vantora {

// `refusal` must point to a string; it is written on each refusal and left untouched on success.
std::optional<store::Document> class_for_actor(const ClassRepository &classes, const Actor &actor,
                                               const QString &class_id, const QString &key,
                                               const QString &no_right, QString *refusal)
{
    const auto klass = classes.find_by_id(class_id);
    // Another center's class is not shown to exist.
    if (!klass || actor.center_id.isEmpty() ||
        id_text(klass->get(u"center_id"_s)) != actor.center_id) {
        *refusal = u"Không tìm thấy lớp học."_s;
        return std::nullopt;
    }
    if (!actor.has_permission(key)) {
        *refusal = no_right;
        return std::nullopt;
    }
    if (actor.role == UserRole::TEACHER && id_text(klass->get(u"teacher_id"_s)) != actor.id) {
        *refusal = u"Bạn không phụ trách lớp này."_s;
        return std::nullopt;
    }
    return klass;
}

} // namespace vantora
