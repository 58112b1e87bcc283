/*
 * Answers one keyword with groups of matching records, chosen by the actor's role. Students and
 * classes are searched by their own services, which return a page and a total; teachers, accounts
 * and centers are fetched as lists and filtered here by `match`. Both ways give a group whose
 * total may exceed the hits it carries. `search` runs the chosen lookups inside one gathered read
 * and then drops the groups whose total is zero.
 */
#include "services/search_service.h"

#include "services/center_service.h"
#include "services/class_service.h"
#include "services/student_service.h"
#include "services/teacher_service.h"
#include "services/user_service.h"
#include "store/read_batch.h"
#include "utils/constants.h"
#include "utils/id_text.h"

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// Empty details are left out before joining, so a student without a phone shows "code · parent
// phone" and not two separators in a row.
SearchHit hit(const store::Document &record, const QString &title, const QStringList &details)
{
    QStringList shown;
    for (const QString &detail : details)
        if (!detail.isEmpty())
            shown << detail;
    return {id_text(record.get(u"_id"_s)), title, shown.join(u" · "_s)};
}

// Lists read whole (a center's teachers, the system's accounts and centers) are matched here,
// literally and without regard to case, on the fields given.
template <class Row, class Fields, class Make>
SearchGroup match(const QString &page, const QString &title, const std::vector<Row> &rows,
                  const QString &keyword, Fields fields, Make make)
{
    // `fields` gives the texts to search and `make` builds the hit. The two are separate, so a row
    // can match on a text that its hit does not show.
    SearchGroup group{page, title, {}, 0};
    for (const Row &row : rows) {
        const QStringList texts = fields(row);
        const bool found = std::any_of(texts.begin(), texts.end(), [&](const QString &text) {
            return text.contains(keyword, Qt::CaseInsensitive);
        });
        if (!found)
            continue;
        // The total is raised for each match, but a hit is built only for the first GROUP_LIMIT:
        // with 11 matches the group holds 8 hits and a total of 11.
        if (++group.total <= SearchService::GROUP_LIMIT)
            group.hits.push_back(make(row));
    }
    return group;
}

SearchGroup students(const QString &keyword, const Actor &actor)
{
    SearchGroup group{u"students"_s, u"Học sinh"_s, {}, 0};
    const StudentPage page = StudentService().list_students({keyword, {}}, 1, actor);
    // The total is the service's count, not the number of hits, so it still tells how many
    // students matched when the loop below stops at the limit.
    group.total = page.total;
    for (const store::Document &student : page.rows) {
        if (group.hits.size() == std::size_t(SearchService::GROUP_LIMIT))
            break;
        group.hits.push_back(hit(
            student, student.text(u"full_name"_s),
            {student.text(u"code"_s), student.text(u"phone"_s), student.text(u"parent_phone"_s)}));
    }
    return group;
}

SearchGroup classes(const QString &keyword, const Actor &actor)
{
    SearchGroup group{u"classes"_s, u"Lớp học"_s, {}, 0};
    const ClassPage page = ClassService().list_classes({keyword, {}, 1}, actor);
    group.total = page.total;
    for (const ClassRow &row : page.rows) {
        if (group.hits.size() == std::size_t(SearchService::GROUP_LIMIT))
            break;
        // The code is the title here, with the class name and the teacher as details; an empty
        // teacher name is dropped by `hit`.
        group.hits.push_back(hit(row.klass, row.klass.text(u"code"_s),
                                 {row.klass.text(u"name"_s), row.teacher_name}));
    }
    return group;
}

// Email and phone are searched but not shown, so a teacher found by phone appears with username
// and class codes only. The class codes are shown but not searched.
SearchGroup teachers(const QString &keyword, const Actor &actor)
{
    return match(
        u"teachers"_s, u"Giáo viên"_s, TeacherService().list_teachers(actor), keyword,
        [](const TeacherRow &row) {
            return QStringList{row.teacher.text(u"full_name"_s), row.teacher.text(u"username"_s),
                               row.teacher.text(u"email"_s), row.teacher.text(u"phone"_s)};
        },
        [](const TeacherRow &row) {
            return hit(row.teacher, row.teacher.text(u"full_name"_s),
                       {row.teacher.text(u"username"_s), row.class_codes.join(u", "_s)});
        });
}

// The role label and center name only describe the hit: typing a center's name does not find its
// accounts through them.
SearchGroup accounts(const QString &keyword)
{
    return match(
        u"users"_s, u"Tài khoản"_s, UserService().list_all_users(), keyword,
        [](const store::Document &user) {
            return QStringList{user.text(u"full_name"_s), user.text(u"username"_s),
                               user.text(u"email"_s)};
        },
        [](const store::Document &user) {
            return hit(user, user.text(u"full_name"_s),
                       {user.text(u"username"_s), role_label(user.text(u"role"_s)),
                        user.text(u"_center_name"_s)});
        });
}

// Email is matched as well, although the hit shows only code and phone.
SearchGroup centers(const QString &keyword)
{
    return match(
        u"centers"_s, u"Trung tâm"_s, CenterService().get_all_centers(), keyword,
        [](const store::Document &center) {
            return QStringList{center.text(u"name"_s), center.text(u"code"_s),
                               center.text(u"phone"_s), center.text(u"email"_s)};
        },
        [](const store::Document &center) {
            return hit(center, center.text(u"name"_s),
                       {center.text(u"code"_s), center.text(u"phone"_s)});
        });
}

} // namespace

std::vector<SearchGroup> SearchService::search(const QString &keyword, const Actor &actor) const
{
    // A blank keyword has to stop here: each text contains the empty string, so `match` would
    // return whole lists. The test of `role` also guards the dereference further down.
    const QString text = keyword.trimmed();
    if (text.isEmpty() || !actor.role)
        return {};
    // The groups' reads are independent of each other: gathered into one command, and what each
    // then reads from its own answers (teachers' names, class codes, center names) into a second.
    std::vector<SearchGroup> groups = store::ReadBatch::gathered(
        [&] {
            std::vector<SearchGroup> found;
            // The order of these calls is the order of the groups in the answer. For a system
            // administrator the permissions are checked here, since `accounts` and `centers` take
            // no actor; the other three pass the actor on to their services.
            if (*actor.role == UserRole::SUPER_ADMIN) {
                if (actor.has_permission(u"users"_s))
                    found.push_back(accounts(text));
                if (actor.has_permission(u"centers"_s))
                    found.push_back(centers(text));
            } else {
                found.push_back(students(text, actor));
                found.push_back(classes(text, actor));
                found.push_back(teachers(text, actor));
            }
            return found;
        },
        2);
    // This waits until the gathered read has returned, as the totals come from its answers.
    std::erase_if(groups, [](const SearchGroup &group) { return group.total == 0; });
    return groups;
}

} // namespace vantora
