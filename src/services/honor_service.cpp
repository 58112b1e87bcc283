/*
 * Manages a center's monthly honors: creating and deleting them, showing the month's board, and
 * proposing students from attendance and marks. Each of these calls, like the one that lists the
 * choices for a new honor, first checks can_manage, then confines itself to the actor's center.
 * Records of another center are treated as if they did not exist. The calls that show lists gather
 * their reads in one batch and join the documents in memory by id text. Suggestions write nothing;
 * an honor comes into being only through create_honor, which also stores its photo and logs the
 * act.
 */
#include "services/honor_service.h"

#include "models/base.h"
#include "services/server_time.h"
#include "store/read_batch.h"
#include "utils/clean_text.h"
#include "utils/id_text.h"
#include "utils/period.h"
#include "utils/study_constants.h"
#include "utils/text_order.h"

#include <QHash>
#include <QMimeDatabase>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// Serves both as the permission that can_manage asks for and as the module name of the audit
// entries, so changing it affects both.
const QString MODULE = u"honors"_s;
const QString NO_RIGHT = u"Bạn không có quyền quản lý vinh danh."_s;
const QString STUDENT_NOT_FOUND = u"Không tìm thấy học sinh."_s;
const QString HONOR_NOT_FOUND = u"Không tìm thấy vinh danh."_s;
// Compared with QString::size, which counts UTF-16 units: a character outside the basic plane,
// such as most emoji, takes two.
constexpr int TITLE_MAX = 200;

// Indexes documents by the text of their _id, so the joins below need no search. If an id comes
// twice, the later document replaces the earlier. std::move is only a cast, so the key is still
// read from an intact document.
QHash<QString, store::Document> by_id(std::vector<store::Document> docs)
{
    QHash<QString, store::Document> found;
    for (store::Document &doc : docs)
        found.insert(id_text(doc.get(u"_id"_s)), std::move(doc));
    return found;
}

QString student_label(const store::Document &student)
{
    // Both values go in through one arg call, so a name that itself contains %2 is left as it is.
    return u"%1 (%2)"_s.arg(student.text(u"full_name"_s), student.text(u"code"_s));
}

// A student's marks in one class over the two months the suggestions compare.
struct Standing
{
    // Marks of items assigned within the month asked for.
    std::vector<marks::Mark> month;
    // Marks of the remaining items, which the caller limits to the month before.
    std::vector<marks::Mark> before;
};

// Counts only the marks that marks::counts accepts, so entries it refuses do not help a student
// reach MIN_MARKS.
std::ptrdiff_t counted(const std::vector<marks::Mark> &marks_of)
{
    return std::count_if(marks_of.begin(), marks_of.end(), marks::counts);
}

// What "Gợi ý" proposes before names are known: student, class, category, what it rests on.
struct Proposal
{
    QString category;
    QString student_id;
    // Empty when an attendance proposal spans several classes and so belongs to none in
    // particular.
    QString class_id;
    QString description;
};

// Finds three kinds of proposal: full attendance, the best average of each class, and the greatest
// rise in average over the whole center. Ties are all kept. Names are not known yet, so whether a
// student still exists and belongs to the center is left to the caller.
std::vector<Proposal> proposals(const std::vector<AttendanceTally> &tallies,
                                const std::vector<MarkedItem> &items, const Period &month)
{
    std::vector<Proposal> found;
    // The tally must show full attendance over at least MIN_LESSONS lessons, so a student with
    // very few lessons does not qualify. The pattern uses %1 twice and one arg fills both: 12
    // lessons read as 12/12.
    for (const AttendanceTally &tally : tallies)
        if (tally.always_attended && tally.lessons >= HonorService::MIN_LESSONS)
            found.push_back({u"attendance"_s, tally.student_id,
                             tally.class_ids.size() == 1 ? tally.class_ids.front() : QString(),
                             u"Đi học đầy đủ %1/%1 buổi."_s.arg(tally.lessons)});

    // Ordered maps make the walk below go by class id and then student id, so equal input gives
    // its proposals in the same order every time.
    std::map<QString, std::map<QString, Standing>> standings; // class -> student -> marks
    // An item outside the month is filed under the month before without a further test. This holds
    // only because the caller passes items of exactly those two months; a wider range would blur
    // the comparison.
    for (const MarkedItem &item : items)
        for (const ItemMark &mark : item.marks)
            (month.contains(item.assigned_on) ? standings[item.class_id][mark.student_id].month
                                              : standings[item.class_id][mark.student_id].before)
                .push_back(mark.mark);

    // Declared outside the class loop because the greatest rise is sought across all classes,
    // while the best average starts anew in each. The rise starts at 0, so only a real improvement
    // can enter.
    struct Rise
    {
        double by = 0;
        std::vector<Proposal> who;
    } rise;
    for (const auto &[class_id, students] : standings) {
        // Starts below zero so that an average of 0 can still lead its class.
        double best = -1;
        std::vector<Proposal> best_ones;
        for (const auto &[student_id, standing] : students) {
            // Too few counted marks this month rule the student out of both study and progress.
            // The test must precede the next step, which dereferences the average without checking
            // that there is one.
            if (counted(standing.month) < HonorService::MIN_MARKS)
                continue;
            const double now = *marks::average(standing.month);
            // A higher average drops the leaders so far and an equal one joins them. With 8.0, 8.5
            // and 8.5 in turn, the first student is listed, then cleared by the second, and the
            // third is added, leaving two proposals.
            if (now > best)
                best_ones.clear(), best = now;
            if (now == best)
                best_ones.push_back(
                    {u"study"_s, student_id, class_id,
                     u"Điểm trung bình %1 (%2 bài), cao nhất lớp."_s.arg(marks::format_average(now))
                         .arg(counted(standing.month))});
            // Checked only after the study proposal, so a student with few or no marks in the
            // month before can still be the best of the class, just not the one who rose most.
            if (counted(standing.before) < HonorService::MIN_MARKS)
                continue;
            const double then = *marks::average(standing.before);
            // Compared in tenths, as averages are shown.
            const double by = std::round((now - then) * 10.0) / 10.0;
            // Works on the rounded rise: from 6.54 to 7.28 is 0.74, which becomes 0.7, while a
            // rise of 0.04 becomes 0 and is skipped. Rounding also makes equal tenths compare as
            // equal, so ties are found reliably.
            if (by <= 0 || by < rise.by)
                continue;
            // A greater rise clears the earlier holders; an equal one passes this line and is
            // added beside them.
            if (by > rise.by)
                rise.who.clear(), rise.by = by;
            rise.who.push_back({u"progress"_s, student_id, class_id,
                                u"Điểm trung bình từ %1 lên %2 (tăng %3)."_s.arg(
                                    marks::format_average(then), marks::format_average(now),
                                    marks::format_average(by))});
        }
        found.insert(found.end(), best_ones.begin(), best_ones.end());
    }
    // Appended only after the last class, since until then a later class could still bring a
    // greater rise.
    found.insert(found.end(), rise.who.begin(), rise.who.end());
    return found;
}

// Whatever is neither attendance nor progress gets the title that names the class, so the class
// code matters for that title alone.
QString proposed_title(const QString &category, const QString &class_code, const QString &month)
{
    const QString label = month_label(month);
    if (category == u"attendance"_s)
        return u"Học sinh chuyên cần tháng %1"_s.arg(label);
    if (category == u"progress"_s)
        return u"Học sinh tiến bộ tháng %1"_s.arg(label);
    return u"Học sinh xuất sắc lớp %1 tháng %2"_s.arg(class_code, label);
}

} // namespace

// Role, center and permission must all hold. A teacher or a system administrator is refused even
// with the permission. The non-empty center matters to the other methods, which compare record
// centers with this id.
bool HonorService::can_manage(const Actor &actor)
{
    return (actor.role == UserRole::CENTER_ADMIN || actor.role == UserRole::STAFF) &&
           !actor.center_id.isEmpty() && actor.has_permission(MODULE);
}

// Checks the input first, then the records it names, and only then stores the photo, the honor and
// the audit entry, in that order. A refusal therefore comes before anything is written.
ResultWith<QString> HonorService::create_honor(const models::HonorData &data, const Actor &actor,
                                               const QString &honor_id, const QString &photo_path)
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
    // Emptiness and length are judged on the cleaned title, so a title that cleaning empties is
    // refused. The same cleaned text goes into the audit entry.
    const QString title = clean_text(data.title);
    if (title.isEmpty())
        return R::failure(u"Vui lòng nhập danh hiệu."_s);
    if (title.size() > TITLE_MAX)
        return R::failure(u"Danh hiệu tối đa %1 ký tự."_s.arg(TITLE_MAX));
    // A student of another center gets the same answer as one who does not exist.
    const auto student = students_.find_by_id(data.student_id);
    if (!student || id_text(student->get(u"center_id"_s)) != actor.center_id)
        return R::failure(STUDENT_NOT_FOUND);
    // The class is optional, but one that is given must exist in the actor's center.
    if (!data.class_id.isEmpty()) {
        const auto klass = classes_.find_by_id(data.class_id);
        if (!klass || id_text(klass->get(u"center_id"_s)) != actor.center_id)
            return R::failure(u"Không tìm thấy lớp học."_s);
    }
    // Without an id a new one is made; a given id must parse. Only a caller that passes its own id
    // can repeat the call and be matched with an earlier write, because a new id finds nothing
    // stored.
    const auto chosen = honor_id.isEmpty() ? models::new_id() : models::to_object_id(honor_id);
    if (!chosen)
        return R::failure(HONOR_NOT_FOUND);
    const QString id = chosen->to_hex();
    const QString added = u"Đã vinh danh %1."_s.arg(student->text(u"full_name"_s));
    // A retry after a lost reply finds the honor it wrote.
    if (const auto stored = honors_.find_by_id(id))
        return id_text(stored->get(u"center_id"_s)) == actor.center_id
                   ? R::success(added, id)
                   : R::failure(HONOR_NOT_FOUND);
    models::HonorData stored = data;
    // A photo id that came with the data is dropped; only the upload below can set one, so the
    // honor names no file that this call did not store.
    stored.photo_file_id.clear();
    if (!photo_path.isEmpty()) {
        // Judged by the content: a renamed document is not a photo.
        const QString type =
            QMimeDatabase().mimeTypeForFile(photo_path, QMimeDatabase::MatchContent).name();
        if (type != u"image/png"_s && type != u"image/jpeg"_s)
            return R::failure(u"Không đọc được ảnh đã chọn. Vui lòng chọn tệp ảnh PNG hoặc JPG."_s);
        // The upload comes before the insert because the honor's document must already name the
        // photo. The honor's id goes along as the related id, which is why it had to be fixed
        // earlier.
        const auto uploaded = file_service_.upload_file(photo_path, actor.center_id, u"image"_s,
                                                        actor.id, actor.name, id);
        if (!uploaded.ok || !uploaded.value)
            return R::failure(uploaded.message);
        stored.photo_file_id = uploaded.value->_id;
    }
    try {
        honors_.insert(models::with_id(
            *chosen, models::build_honor_doc(actor.center_id, stored, actor.id, server_now())));
    } catch (...) {
        // The reply may be lost after the honor was written: its photo stays for the retry,
        // which finds the honor. Otherwise nothing names the copy.
        if (!stored.photo_file_id.isEmpty() && !honors_.find_by_id(id))
            file_service_.delete_file(stored.photo_file_id, actor.id, actor.name, actor.center_id);
        // The exception goes on to the caller, so a failed insert neither reports success nor
        // reaches the audit entry.
        throw;
    }
    // Logged only by the call that inserted the honor. A retry that finds it stored has returned
    // earlier and adds no second entry.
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
    struct Read
    {
        std::vector<store::Document> honors;
        QHash<QString, store::Document> students, classes, photos;
    };
    // The honors are read first because the ids of students, classes and photos come from them.
    // The three lookups after that do not depend on each other.
    const Read read = store::ReadBatch::gathered(
        [&] {
            Read found{honors_.find_month(actor.center_id, month), {}, {}, {}};
            QStringList student_ids, class_ids, photo_ids;
            for (const store::Document &honor : found.honors) {
                student_ids << id_text(honor.get(u"student_id"_s));
                class_ids << id_text(honor.get(u"class_id"_s));
                photo_ids << id_text(honor.get(u"photo_file_id"_s));
            }
            found.students = by_id(students_.find_by_ids(student_ids));
            found.classes = by_id(classes_.find_by_ids(class_ids));
            found.photos = by_id(files_.find_by_ids(photo_ids));
            return found;
        },
        2);
    const std::vector<store::Document> &honors = read.honors;
    const QHash<QString, store::Document> &students = read.students;
    const QHash<QString, store::Document> &classes = read.classes;
    std::vector<HonorCard> cards;
    for (const store::Document &honor : honors) {
        const QString student_id = id_text(honor.get(u"student_id"_s));
        const auto student = students.constFind(student_id);
        // An honor whose student is gone (or another center's) has nobody to show.
        if (student == students.constEnd() ||
            id_text(student->get(u"center_id"_s)) != actor.center_id)
            continue;
        // A class that is not found only leaves the code blank, while a missing student drops the
        // whole card.
        const auto klass = classes.constFind(id_text(honor.get(u"class_id"_s)));
        cards.push_back({id_text(honor.get(u"_id"_s)),
                         student_id,
                         student->text(u"full_name"_s),
                         klass == classes.constEnd() ? QString() : klass->text(u"code"_s),
                         honor.text(u"category"_s),
                         honor.text(u"title"_s),
                         honor.text(u"description"_s),
                         id_text(honor.get(u"photo_file_id"_s)),
                         {}});
        // The path is filled in only for a photo record of the actor's center. Otherwise the card
        // is still shown, with an empty path.
        const auto photo = read.photos.constFind(cards.back().photo_file_id);
        if (photo != read.photos.constEnd() &&
            id_text(photo->get(u"center_id"_s)) == actor.center_id)
            cards.back().photo_path = photo->text(u"file_path"_s);
    }
    return R::success({}, std::move(cards));
}

Result HonorService::delete_honor(const QString &honor_id, const Actor &actor)
{
    if (!can_manage(actor))
        return Result::failure(NO_RIGHT);
    // The record is read before it is removed, since its center decides whether the actor may
    // delete it, and its student, title and photo are needed afterwards.
    const auto honor = honors_.find_by_id(honor_id);
    if (!honor || id_text(honor->get(u"center_id"_s)) != actor.center_id)
        return Result::failure(HONOR_NOT_FOUND);
    // A student who is gone does not stop the deletion; the name is then empty in the log and in
    // the message.
    const auto student = students_.find_by_id(id_text(honor->get(u"student_id"_s)));
    const QString name = student ? student->text(u"full_name"_s) : QString();
    const QString title = honor->text(u"title"_s);
    // The honor may disappear between the read above and this call. The second request then gets
    // the not-found answer and neither touches the photo nor logs a deletion.
    if (!honors_.remove(honor_id))
        return Result::failure(HONOR_NOT_FOUND);
    // The photo goes after the honor, so a removal that fails leaves the honor with its picture.
    // The outcome of this step does not change the answer, as the honor itself is already gone.
    // The actor's center is passed because delete_file checks it.
    if (const QString photo = id_text(honor->get(u"photo_file_id"_s)); !photo.isEmpty())
        file_service_.delete_file(photo, actor.id, actor.name, actor.center_id);
    audit_.log(actor.id, actor.name, u"Xóa vinh danh %1: %2"_s.arg(name, title), MODULE,
               {{u"honor_id"_s, honor_id}}, actor.center_id);
    return Result::success(u"Đã xóa vinh danh %1."_s.arg(name));
}

ResultWith<std::vector<HonorSuggestion>> HonorService::suggestions(const QString &month,
                                                                   const Actor &actor) const
{
    using R = ResultWith<std::vector<HonorSuggestion>>;
    if (!can_manage(actor))
        return R::failure(NO_RIGHT);
    const auto period = Period::from_month_key(month);
    if (!period)
        return R::failure(u"Tháng không hợp lệ."_s);
    // Crosses the year where needed: for January the month before is December of the previous
    // year.
    const Period before = Period::month_of(period->first.addMonths(-1));
    // Spans both months without a gap: for March it runs from 1 February to 31 March. The start
    // always lies before the end, so the result is dereferenced directly.
    const Period both = *Period::range(before.first, period->last);
    struct Read
    {
        std::vector<Proposal> proposals;
        std::vector<store::Document> honors;
        QHash<QString, store::Document> students, classes;
    };
    const Read read = store::ReadBatch::gathered(
        [&] {
            Read found;
            const std::vector<AttendanceTally> tallies =
                figures_.attendance(actor.center_id, *period, MIN_LESSONS);
            // Reads the marks of both months at once; proposals() separates them again by the day
            // each item was assigned.
            const std::vector<MarkedItem> items = figures_.marked_items(actor.center_id, both);
            found.honors = honors_.find_month(actor.center_id, month);
            found.proposals = proposals(tallies, items, *period);
            QStringList student_ids, class_ids;
            for (const Proposal &proposal : found.proposals) {
                student_ids << proposal.student_id;
                class_ids << proposal.class_id;
            }
            // One student can be proposed in several categories and one class for several
            // students, so repeated ids are dropped before the lookups.
            student_ids.removeDuplicates();
            class_ids.removeDuplicates();
            found.students = by_id(students_.find_by_ids(student_ids));
            found.classes = by_id(classes_.find_by_ids(class_ids));
            return found;
        },
        2);
    // The class is not part of the key. A student honored for study in one class therefore counts
    // as already honored for a study proposal in another class of the same month.
    QSet<QString> honored; // student|category already on the board
    for (const store::Document &honor : read.honors)
        honored.insert(id_text(honor.get(u"student_id"_s)) + u'|' + honor.text(u"category"_s));
    std::vector<HonorSuggestion> found;
    for (const Proposal &proposal : read.proposals) {
        const auto student = read.students.constFind(proposal.student_id);
        // Marks of a student who is gone, or another center's, propose nobody.
        if (student == read.students.constEnd() ||
            id_text(student->get(u"center_id"_s)) != actor.center_id)
            continue;
        const auto klass = read.classes.constFind(proposal.class_id);
        // A class that is gone or belongs to another center does not cancel the proposal; it only
        // loses its class id and code.
        const bool in_class = klass != read.classes.constEnd() &&
                              id_text(klass->get(u"center_id"_s)) == actor.center_id;
        HonorSuggestion suggestion;
        suggestion.category = proposal.category;
        suggestion.student_id = proposal.student_id;
        suggestion.student_name = student->text(u"full_name"_s);
        suggestion.student_code = student->text(u"code"_s);
        suggestion.class_id = in_class ? proposal.class_id : QString();
        suggestion.class_code = in_class ? klass->text(u"code"_s) : QString();
        // Uses the code settled just above, not the raw proposal, so a class of another center
        // cannot appear in the title.
        suggestion.title = proposed_title(proposal.category, suggestion.class_code, month);
        suggestion.description = proposal.description;
        // Such a proposal is marked but stays in the list, leaving it to the caller how to show
        // it.
        suggestion.already_honored =
            honored.contains(proposal.student_id + u'|' + proposal.category);
        found.push_back(std::move(suggestion));
    }
    // Sets the order of the groups: attendance, then study, then everything else, which here is
    // progress.
    const auto rank = [](const QString &category) {
        return category == u"attendance"_s ? 0 : category == u"study"_s ? 1 : 2;
    };
    // Sorts by category, then class code, then name. Attendance proposals without a single class
    // have an empty code and so come first in their group. The stable sort keeps entries equal in
    // all three in the order they were proposed.
    std::stable_sort(found.begin(), found.end(),
                     [&](const HonorSuggestion &a, const HonorSuggestion &b) {
                         if (rank(a.category) != rank(b.category))
                             return rank(a.category) < rank(b.category);
                         if (a.class_code != b.class_code)
                             return a.class_code < b.class_code;
                         // Compares sort keys instead of the plain names, so the order of people
                         // is decided by person_sort_key.
                         return person_sort_key(a.student_name) < person_sort_key(b.student_name);
                     });
    return R::success({}, std::move(found));
}

ResultWith<HonorChoices> HonorService::choices(const Actor &actor) const
{
    using R = ResultWith<HonorChoices>;
    if (!can_manage(actor))
        return R::failure(NO_RIGHT);
    struct Read
    {
        std::vector<store::Document> classes, students, enrollments;
    };
    const Read read = store::ReadBatch::gathered(
        [&] {
            // Classes and students are read independently of each other, but the enrollments need
            // the class ids and so must follow. Their list starts empty and is filled below.
            Read found{classes_.find_unfinished(actor.center_id),
                       students_.find_list({actor.center_id, {}, STUDENT_ACTIVE, std::nullopt}),
                       {}};
            QStringList class_ids;
            for (const store::Document &klass : found.classes)
                class_ids << id_text(klass.get(u"_id"_s));
            found.enrollments = enrollments_.find_active_by_classes(class_ids);
            return found;
        },
        2);
    HonorChoices choices;
    for (const store::Document &klass : read.classes)
        choices.classes.append({id_text(klass.get(u"_id"_s)),
                                u"%1 – %2"_s.arg(klass.text(u"code"_s), klass.text(u"name"_s))});
    for (const store::Document &student : read.students)
        choices.students.append({id_text(student.get(u"_id"_s)), student_label(student)});
    // The entry for a class is created by its first enrollment, so a class with no active
    // enrollment has no key here although it is listed among the classes.
    for (const store::Document &enrollment : read.enrollments)
        choices.students_of_class[id_text(enrollment.get(u"class_id"_s))]
            << id_text(enrollment.get(u"student_id"_s));
    return R::success({}, std::move(choices));
}

} // namespace vantora
