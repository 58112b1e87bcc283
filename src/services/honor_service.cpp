#include "services/honor_service.h"

#include "models/base.h"
#include "services/server_time.h"
#include "utils/clean_text.h"
#include "utils/id_text.h"
#include "utils/period.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString MODULE = u"honors"_s;
const QString NO_RIGHT = u"Bạn không có quyền quản lý vinh danh."_s;
const QString STUDENT_NOT_FOUND = u"Không tìm thấy học sinh."_s;
constexpr int TITLE_MAX = 200;

QHash<QString, store::Document> by_id(std::vector<store::Document> docs)
{
    QHash<QString, store::Document> found;
    for (store::Document &doc : docs)
        found.insert(id_text(doc.get(u"_id"_s)), std::move(doc));
    return found;
}

} // namespace

bool HonorService::can_manage(const Actor &actor)
{
    return (actor.role == UserRole::CENTER_ADMIN || actor.role == UserRole::STAFF) &&
           !actor.center_id.isEmpty() && actor.has_permission(MODULE);
}

ResultWith<QString> HonorService::create_honor(const models::HonorData &data, const Actor &actor,
                                               const QString &honor_id)
{
    using R = ResultWith<QString>;
    if (!can_manage(actor))
        return R::failure(NO_RIGHT);
    if (data.student_id.isEmpty())
        return R::failure(u"Vui lòng chọn học sinh."_s);
    if (!Period::from_month_key(data.month))
        return R::failure(u"Tháng không hợp lệ."_s);
    if (!is_option(models::HONOR_CATEGORIES, data.category))
        return R::failure(u"Hạng mục vinh danh không hợp lệ."_s);
    const QString title = clean_text(data.title);
    if (title.isEmpty())
        return R::failure(u"Vui lòng nhập danh hiệu."_s);
    if (title.size() > TITLE_MAX)
        return R::failure(u"Danh hiệu tối đa %1 ký tự."_s.arg(TITLE_MAX));
    const auto student = students_.find_by_id(data.student_id);
    if (!student || id_text(student->get(u"center_id"_s)) != actor.center_id)
        return R::failure(STUDENT_NOT_FOUND);
    if (!data.class_id.isEmpty()) {
        const auto klass = classes_.find_by_id(data.class_id);
        if (!klass || id_text(klass->get(u"center_id"_s)) != actor.center_id)
            return R::failure(u"Không tìm thấy lớp học."_s);
    }
    const auto chosen = honor_id.isEmpty() ? models::new_id() : models::to_object_id(honor_id);
    if (!chosen)
        return R::failure(u"Không tìm thấy vinh danh."_s);
    const QString id = chosen->to_hex();
    const QString added = u"Đã vinh danh %1."_s.arg(student->text(u"full_name"_s));
    // A retry after a lost reply finds the honor it wrote.
    if (const auto stored = honors_.find_by_id(id))
        return id_text(stored->get(u"center_id"_s)) == actor.center_id
                   ? R::success(added, id)
                   : R::failure(u"Không tìm thấy vinh danh."_s);
    honors_.insert(models::with_id(
        *chosen, models::build_honor_doc(actor.center_id, data, actor.id, server_now())));
    audit_.log(actor.id, actor.name,
               u"Vinh danh %1: %2"_s.arg(student->text(u"full_name"_s), title), MODULE,
               {{u"honor_id"_s, *chosen}}, actor.center_id);
    return R::success(added, id);
}

ResultWith<std::vector<HonorCard>> HonorService::board(const QString &month,
                                                       const Actor &actor) const
{
    using R = ResultWith<std::vector<HonorCard>>;
    if (!can_manage(actor))
        return R::failure(NO_RIGHT);
    if (!Period::from_month_key(month))
        return R::failure(u"Tháng không hợp lệ."_s);
    const std::vector<store::Document> honors = honors_.find_month(actor.center_id, month);
    QStringList student_ids;
    QStringList class_ids;
    for (const store::Document &honor : honors) {
        student_ids << id_text(honor.get(u"student_id"_s));
        class_ids << id_text(honor.get(u"class_id"_s));
    }
    const QHash<QString, store::Document> students = by_id(students_.find_by_ids(student_ids));
    const QHash<QString, store::Document> classes = by_id(classes_.find_by_ids(class_ids));
    std::vector<HonorCard> cards;
    for (const store::Document &honor : honors) {
        const QString student_id = id_text(honor.get(u"student_id"_s));
        const auto student = students.constFind(student_id);
        // An honor whose student is gone (or another center's) has nobody to show.
        if (student == students.constEnd() ||
            id_text(student->get(u"center_id"_s)) != actor.center_id)
            continue;
        const auto klass = classes.constFind(id_text(honor.get(u"class_id"_s)));
        cards.push_back({id_text(honor.get(u"_id"_s)), student_id, student->text(u"full_name"_s),
                         klass == classes.constEnd() ? QString() : klass->text(u"code"_s),
                         honor.text(u"category"_s), honor.text(u"title"_s),
                         honor.text(u"description"_s), id_text(honor.get(u"photo_file_id"_s))});
    }
    return R::success({}, std::move(cards));
}

} // namespace vantora
