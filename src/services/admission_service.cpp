/*
 * Follows an admission lead from first contact until it becomes a student, within the center of
 * the acting user. Calls that change something check the actor's right first, and a lead of
 * another center is treated as not found. update_lead, change_status and set_trial write only at
 * the revision the caller read, so a change made meanwhile is reported and not overwritten.
 * convert_to_student claims the lead for a student id before it writes the student, and can be
 * repeated with the same id.
 */
#include "services/admission_service.h"

#include "models/base.h"
#include "services/class_service.h"
#include "services/server_time.h"
#include "services/student_service.h"
#include "store/database_error.h"
#include "store/read_batch.h"
#include "utils/clean_text.h"
#include "utils/id_text.h"
#include "utils/literal_pattern.h"
#include "utils/text_order.h"
#include "utils/validators.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// Used both as the permission key that can_manage asks for and as the module name in the audit
// log.
const QString ADMISSIONS_MODULE = u"admissions"_s;
const QString NO_RIGHT = u"Bạn không có quyền quản lý tuyển sinh."_s;
const QString TRIAL_CLASS_NOT_FOUND = u"Không tìm thấy lớp học."_s;
// The order a lead moves forward in; "lost" and "enrolled" have rules of their own.
const QStringList FORWARD = {models::LEAD_NEW, models::LEAD_CONTACTED, models::LEAD_TESTED,
                             models::LEAD_TRIAL, models::LEAD_ENROLLED};

QString status_label(const QString &status)
{
    return option_label(models::LEAD_STATUSES, status);
}

// An account without a full name is shown by its username.
QString user_name(const store::Document &user)
{
    const QString name = user.text(u"full_name"_s);
    return name.isEmpty() ? user.text(u"username"_s) : name;
}

// Divides rounding up, and an empty list still has one page. If the page size were 20, 41 leads
// would give (41 + 19) / 20 = 3 pages.
int page_count_for(std::int64_t total)
{
    const std::int64_t size = AdmissionService::PAGE_SIZE;
    return static_cast<int>(std::max<std::int64_t>(1, (total + size - 1) / size));
}

// Moving forward, losing, or reopening a lost lead; everything else is refused.
std::optional<QString> check_move(const QString &from, const LeadStatusChange &change)
{
    const QString to = change.status;
    if (!is_option(models::LEAD_STATUSES, to))
        return u"Trạng thái hồ sơ không hợp lệ."_s;
    // Stands before the comparison with the current status, so an enrolled lead gets this answer
    // whichever valid status is asked for.
    if (from == models::LEAD_ENROLLED)
        return u"Hồ sơ đã chuyển thành học sinh, không thể đổi trạng thái."_s;
    if (to == from)
        return u"Hồ sơ đã ở trạng thái %1."_s.arg(status_label(to));
    // Enrolled is refused as a plain change because it needs a student to exist;
    // convert_to_student is the way there.
    if (to == models::LEAD_ENROLLED)
        return u"Hãy dùng “Chuyển thành học sinh” để ghi danh hồ sơ này."_s;
    // A reason of blanks only doesn't count. Any status that got past the checks above may go to
    // lost, so no order is looked at.
    if (to == models::LEAD_LOST)
        return clean_text(change.lost_reason).isEmpty() ? std::optional(u"Vui lòng nhập lý do."_s)
                                                        : std::nullopt;
    // Has to come before the comparison of positions: lost is not in FORWARD, so its index is -1
    // and any move out of it would look like a move forward.
    if (from == models::LEAD_LOST)
        return to == models::LEAD_CONTACTED
                   ? std::nullopt
                   : std::optional(u"Hồ sơ không theo học chỉ mở lại được ở trạng thái %1."_s.arg(
                         status_label(models::LEAD_CONTACTED)));
    // Stages may be skipped going forward: new (0) to trial (3) passes, while tested (2) to
    // contacted (1) is refused.
    if (FORWARD.indexOf(to) < FORWARD.indexOf(from))
        return u"Không thể chuyển hồ sơ từ %1 về %2."_s.arg(status_label(from), status_label(to));
    return std::nullopt;
}

} // namespace

const QString AdmissionService::NOT_FOUND = u"Không tìm thấy hồ sơ tuyển sinh."_s;
const QString AdmissionService::CHANGED_ELSEWHERE =
    u"Hồ sơ này vừa được cập nhật ở máy khác. Vui lòng tải lại."_s;
const QString AdmissionService::CONVERTED_ELSEWHERE =
    u"Hồ sơ này vừa được chuyển thành học sinh ở máy khác."_s;

// Role, center and key must all hold. An actor without a role equals neither of the two roles and
// is refused.
bool AdmissionService::can_manage(const Actor &actor)
{
    return (actor.role == UserRole::CENTER_ADMIN || actor.role == UserRole::STAFF) &&
           !actor.center_id.isEmpty() && actor.has_permission(ADMISSIONS_MODULE);
}

// Returns the message for the first problem found, in the order below, or nothing when the data
// can be stored.
std::optional<QString> AdmissionService::validate(const models::LeadData &data)
{
    if (clean_text(data.full_name).isEmpty())
        return u"Vui lòng nhập họ tên học sinh."_s;
    if (clean_text(data.parent_phone).isEmpty())
        return u"Vui lòng nhập số điện thoại liên hệ."_s;
    if (const auto message = validate_phone(data.parent_phone))
        return message;
    // The date of birth may be left out. Once given it must be a real date no later than today,
    // and today itself passes.
    if (data.date_of_birth &&
        (!data.date_of_birth->isValid() || *data.date_of_birth > server_today()))
        return u"Ngày sinh không hợp lệ."_s;
    if (!data.gender.isEmpty() && !is_option(GENDERS, data.gender))
        return u"Giới tính không hợp lệ."_s;
    if (const auto message = validate_email(data.email))
        return message;
    if (!is_option(models::LEAD_SOURCES, clean_text(data.source)))
        return u"Nguồn hồ sơ không hợp lệ."_s;
    // Only an invalid date is refused; a day already past is accepted.
    if (data.next_contact_on && !data.next_contact_on->isValid())
        return u"Ngày liên hệ tiếp không hợp lệ."_s;
    return std::nullopt;
}

models::StudentData AdmissionService::student_data_for(const store::Document &lead)
{
    const models::LeadData data = models::lead_data(lead);
    models::StudentData student;
    student.full_name = data.full_name;
    student.date_of_birth = data.date_of_birth;
    student.gender = data.gender;
    student.email = data.email;
    student.school = data.school;
    student.grade = data.grade;
    student.address = data.address;
    student.parent_name = data.parent_name;
    student.parent_phone = data.parent_phone;
    // The lead's interest becomes the student's note. Its source, consultant and next contact day
    // are not carried over.
    student.note = data.interest;
    return student;
}

// The labels are written into the text itself, so notes already stored keep their wording if a
// label changes later.
QString AdmissionService::status_note(const QString &old_status, const QString &new_status)
{
    return u"Trạng thái: %1 → %2"_s.arg(status_label(old_status), status_label(new_status));
}

// The common way to one lead by its id. No right, no such lead and a lead of another center all
// give nullopt, so a caller that wants to answer NO_RIGHT has to ask can_manage first.
std::optional<store::Document> AdmissionService::_find_own(const QString &lead_id,
                                                           const Actor &actor) const
{
    if (!can_manage(actor))
        return std::nullopt;
    auto lead = leads_.find_by_id(lead_id);
    if (!lead || id_text(lead->get(u"center_id"_s)) != actor.center_id)
        return std::nullopt;
    return lead;
}

std::optional<QString> AdmissionService::_check_consultant(const QString &consultant_id,
                                                           const Actor &actor) const
{
    // No consultant is a valid choice, so an empty id passes without a look-up.
    if (consultant_id.isEmpty())
        return std::nullopt;
    const auto user = users_.find_by_id(consultant_id);
    if (!user || id_text(user->get(u"center_id"_s)) != actor.center_id)
        return u"Người tư vấn không hợp lệ."_s;
    return std::nullopt;
}

void AdmissionService::_audit(const Actor &actor, const QString &action, const QString &lead_id)
{
    audit_.log(actor.id, actor.name, action, ADMISSIONS_MODULE, {{u"lead_id"_s, lead_id}},
               actor.center_id);
}

// Returns a question to put to the user, not a refusal: saving stays possible. It looks first at
// leads that are not yet students, then at students, and last at the leads that already became
// one.
std::optional<QString> AdmissionService::duplicate_phone_question(const QString &phone,
                                                                  const QString &lead_id,
                                                                  const Actor &actor) const
{
    if (!can_manage(actor) || clean_text(phone).isEmpty())
        return std::nullopt;
    const auto ask = [](const QString &where, const QString &name) {
        return u"Số điện thoại này đã có ở %1 %2. Vẫn lưu?"_s.arg(where, name);
    };
    const std::vector<store::Document> leads =
        leads_.find_by_phone(actor.center_id, phone, lead_id);
    // A lead that became a student is asked about as the student.
    for (const store::Document &lead : leads)
        if (id_text(lead.get(u"student_id"_s)).isEmpty())
            return ask(u"hồ sơ tuyển sinh"_s, lead.text(u"full_name"_s));
    // The student's own number or the parent's, digit for digit.
    if (const auto pattern = whole_phone_pattern(clean_text(phone))) {
        // One query tries the pattern on both numbers. A phone that yields no pattern skips the
        // student search.
        const store::Document same{{u"$regex"_s, *pattern}};
        if (const auto student = students_.find_one(
                {{u"center_id"_s, models::to_object_id(actor.center_id)},
                 {u"$or"_s, store::Array{store::Document{{u"phone"_s, same}},
                                         store::Document{{u"parent_phone"_s, same}}}}}))
            return ask(u"học sinh"_s, student->text(u"full_name"_s));
    }
    // Reached when each lead found already has a student but no student matched the number, for
    // example because the student's numbers were changed since.
    if (!leads.empty())
        return ask(u"hồ sơ tuyển sinh"_s, leads.front().text(u"full_name"_s));
    return std::nullopt;
}

ResultWith<QString> AdmissionService::create_lead(const models::LeadData &data, const Actor &actor,
                                                  const QString &lead_id)
{
    using R = ResultWith<QString>;
    if (!can_manage(actor))
        return R::failure(NO_RIGHT);
    if (const auto refusal = validate(data))
        return R::failure(*refusal);
    if (const auto refusal = _check_consultant(data.consultant_id, actor))
        return R::failure(*refusal);
    // A caller that brings its own id can repeat the call without creating a second lead. With an
    // empty id each call gets a new one, so a repeat writes another lead.
    const auto chosen = lead_id.isEmpty() ? models::new_id() : models::to_object_id(lead_id);
    if (!chosen)
        return R::failure(NOT_FOUND);
    const QString id = chosen->to_hex();
    // A retry after a lost reply finds the lead it wrote.
    if (const auto stored = leads_.find_by_id(id)) {
        if (id_text(stored->get(u"center_id"_s)) != actor.center_id)
            return R::failure(NOT_FOUND);
        // The stored lead stays as it is: the data is not written again and no second audit entry
        // is made.
        return R::success(u"Thêm hồ sơ tuyển sinh thành công."_s, id);
    }
    // Starts with the chosen id and takes over the built fields one by one, so that the lead is
    // stored under the id a retry looks for.
    store::Document document{{u"_id"_s, *chosen}};
    const store::Document built = models::build_lead_doc(actor.center_id, data, server_now());
    for (std::size_t i = 0; i < built.size(); ++i)
        document.set(built.key_at(i), built.value_at(i));
    leads_.insert(document);
    _audit(actor, u"Thêm hồ sơ tuyển sinh %1"_s.arg(clean_text(data.full_name)), id);
    return R::success(u"Thêm hồ sơ tuyển sinh thành công."_s, id);
}

Result AdmissionService::update_lead(const QString &lead_id, const models::LeadData &data,
                                     std::int64_t revision, const Actor &actor)
{
    if (!can_manage(actor))
        return Result::failure(NO_RIGHT);
    const auto lead = _find_own(lead_id, actor);
    if (!lead)
        return Result::failure(NOT_FOUND);
    if (const auto refusal = validate(data))
        return Result::failure(*refusal);
    // The consultant is checked only when it changes, so a lead whose consultant has since left
    // the center can still be edited.
    if (id_text(lead->get(u"consultant_id"_s)) != data.consultant_id)
        if (const auto refusal = _check_consultant(data.consultant_id, actor))
            return Result::failure(*refusal);
    if (!leads_.write_at_revision(lead_id, revision, models::lead_fields(data)))
        return Result::failure(CHANGED_ELSEWHERE);
    _audit(actor, u"Cập nhật hồ sơ tuyển sinh %1"_s.arg(clean_text(data.full_name)), lead_id);
    return Result::success(u"Cập nhật hồ sơ tuyển sinh thành công."_s);
}

Result AdmissionService::change_status(const QString &lead_id, const LeadStatusChange &change,
                                       std::int64_t revision, const Actor &actor)
{
    if (!can_manage(actor))
        return Result::failure(NO_RIGHT);
    const auto lead = _find_own(lead_id, actor);
    if (!lead)
        return Result::failure(NOT_FOUND);
    const QString from = lead->text(u"status"_s);
    // Compared before check_move, so that a user with an outdated screen is told to reload and not
    // given a refusal about a status they don't see. The write below takes the revision again,
    // because another change can still come in between.
    if (BaseRepository::revision(*lead, u"revision"_s) != revision)
        return Result::failure(CHANGED_ELSEWHERE);
    if (const auto refusal = check_move(from, change))
        return Result::failure(*refusal);
    const QString to = change.status;
    // The reason is written with each change of status, so reopening a lost lead also empties its
    // old reason.
    store::Document fields{
        {u"status"_s, to},
        {u"lost_reason"_s, to == models::LEAD_LOST ? clean_text(change.lost_reason) : QString()}};
    // Losing a lead clears its next contact day, and reopening it does not bring the day back.
    if (to == models::LEAD_LOST)
        fields.set(u"next_contact_on"_s, store::Null{});
    // Handed to the same write as the new status, not added by a call of its own.
    const store::Document note = models::lead_note(server_now(), actor.id, status_note(from, to));
    if (!leads_.write_at_revision(lead_id, revision, fields, note))
        return Result::failure(CHANGED_ELSEWHERE);
    _audit(actor, u"Cập nhật hồ sơ tuyển sinh %1"_s.arg(lead->text(u"full_name"_s)), lead_id);
    return Result::success(u"Đã chuyển hồ sơ sang trạng thái %1."_s.arg(status_label(to)));
}

Result AdmissionService::add_note(const QString &lead_id, const QString &text, const Actor &actor)
{
    if (!can_manage(actor))
        return Result::failure(NO_RIGHT);
    const auto lead = _find_own(lead_id, actor);
    if (!lead)
        return Result::failure(NOT_FOUND);
    if (clean_text(text).isEmpty())
        return Result::failure(u"Vui lòng nhập nội dung ghi chú."_s);
    // Takes no revision, as a note is added to the others and replaces nothing: an edit made
    // elsewhere meanwhile is no reason to refuse it. A false result is answered as the lead being
    // gone.
    if (!leads_.add_note(lead_id, models::lead_note(server_now(), actor.id, text)))
        return Result::failure(NOT_FOUND);
    return Result::success(u"Đã thêm ghi chú."_s);
}

Result AdmissionService::set_trial(const QString &lead_id, const QString &class_id,
                                   const QDate &day, std::int64_t revision, const Actor &actor)
{
    if (!can_manage(actor))
        return Result::failure(NO_RIGHT);
    const auto lead = _find_own(lead_id, actor);
    if (!lead)
        return Result::failure(NOT_FOUND);
    const QString from = lead->text(u"status"_s);
    // Enrolled is final and lost has to be reopened first, so neither gets a trial.
    if (from == models::LEAD_ENROLLED || from == models::LEAD_LOST)
        return Result::failure(u"Chỉ xếp học thử cho hồ sơ đang theo dõi."_s);
    const auto klass = classes_.find_by_id(class_id);
    if (!klass || id_text(klass->get(u"center_id"_s)) != actor.center_id)
        return Result::failure(TRIAL_CLASS_NOT_FOUND);
    if (klass->text(u"status"_s) == CLASS_FINISHED)
        return Result::failure(u"Lớp %1 đã kết thúc."_s.arg(klass->text(u"code"_s)));
    if (!day.isValid())
        return Result::failure(u"Ngày học thử không hợp lệ."_s);
    // The class was just found by its object id, which is why the _id is dereferenced without a
    // check.
    store::Document fields{{u"trial_class_id"_s, *klass->get(u"_id"_s).as_object_id()},
                           {u"trial_on"_s, store::Date(day)}};
    std::optional<store::Document> note;
    // A lead at new, contacted or tested moves to trial and gets a note of it. One already at
    // trial only gets the new class and day, with no note, since its status doesn't change.
    if (FORWARD.indexOf(from) < FORWARD.indexOf(models::LEAD_TRIAL)) {
        fields.set(u"status"_s, models::LEAD_TRIAL);
        note = models::lead_note(server_now(), actor.id, status_note(from, models::LEAD_TRIAL));
    }
    if (!leads_.write_at_revision(lead_id, revision, fields, note))
        return Result::failure(CHANGED_ELSEWHERE);
    _audit(actor, u"Cập nhật hồ sơ tuyển sinh %1"_s.arg(lead->text(u"full_name"_s)), lead_id);
    return Result::success(u"Đã xếp học thử lớp %1 ngày %2."_s.arg(klass->text(u"code"_s),
                                                                   day.toString(u"dd/MM/yyyy"_s)));
}

// Claims the lead, creates the student, marks the lead enrolled and then places the student in a
// class. The caller chooses the student's id and has to keep it for a retry: the first three steps
// look at whether they were already done for that id, so repeating an interrupted call completes
// it.
ResultWith<ConversionOutcome> AdmissionService::convert_to_student(const QString &lead_id,
                                                                   const LeadConversion &conversion,
                                                                   const Actor &actor)
{
    using R = ResultWith<ConversionOutcome>;
    if (!can_manage(actor))
        return R::failure(NO_RIGHT);
    auto lead = _find_own(lead_id, actor);
    if (!lead)
        return R::failure(NOT_FOUND);
    const auto chosen = models::to_object_id(conversion.student_id);
    if (!chosen)
        return R::failure(StudentService::NOT_FOUND);
    const QString student_id = chosen->to_hex();
    const QString claimed = id_text(lead->get(u"student_id"_s));
    // A claim with the same student id comes from an earlier attempt and may go on; a different id
    // means that the lead became another student.
    if (!claimed.isEmpty() && claimed != student_id)
        return R::failure(CONVERTED_ELSEWHERE);
    // Asked only of an unclaimed lead, so that a conversion already begun can be finished.
    if (claimed.isEmpty() && lead->text(u"status"_s) == models::LEAD_LOST)
        return R::failure(u"Hồ sơ đang ở trạng thái %1: hãy mở lại hồ sơ trước."_s.arg(
            status_label(models::LEAD_LOST)));
    // The right and the data are checked before the claim, so that a refusal here leaves the lead
    // untouched.
    if (!StudentService::can_manage(actor))
        return R::failure(u"Bạn không có quyền quản lý học sinh."_s);
    if (const auto refusal = StudentService::validate(conversion.student))
        return R::failure(*refusal);

    // The note's time, read before the claim: another installation may claim meanwhile.
    const QDateTime now = server_now();
    // Claimed before the student exists, so that of two installations only one writes one.
    if (claimed.isEmpty() && !leads_.claim_for_student(lead_id, student_id)) {
        // The claim can fail although it is this conversion's own, as when the same request runs
        // twice. Reading the lead again settles it by the student id, and also brings the status
        // used further down up to date.
        lead = leads_.find_by_id(lead_id);
        if (!lead || id_text(lead->get(u"student_id"_s)) != student_id)
            return R::failure(CONVERTED_ELSEWHERE);
    }
    StudentService students;
    // A student already stored under this id was written by an earlier attempt and is kept as it
    // is; the data given now is not applied to it.
    std::optional<store::Document> student = students_.find_by_id(student_id);
    if (!student) {
        ResultWith<QString> created{};
        // An exception doesn't tell whether the student was written, as the reply can be lost
        // after the server did its work. So the claim is given back only when a look-up finds no
        // student. Should the look-up throw too, the claim stays, and a retry with the same id
        // carries on from it.
        try {
            created = students.create_student(conversion.student, actor, student_id);
        } catch (const store::DatabaseError &) {
            // Unless the student reached the server after all, the lead is free again.
            if (!students_.find_by_id(student_id))
                leads_.release_claim(lead_id, student_id);
            throw;
        }
        // A refused creation gives the claim back, so that the lead can be converted later, under
        // another student id if need be.
        if (!created.ok) {
            leads_.release_claim(lead_id, student_id);
            return R::failure(created.message);
        }
        // Read back because the outcome and the messages need the student's code.
        student = students_.find_by_id(student_id);
        if (!student)
            return R::failure(StudentService::NOT_FOUND);
    }
    ConversionOutcome outcome{student_id, student->text(u"code"_s), false};
    // A retry of a conversion already recorded changes and audits nothing more.
    if (const QString from = lead->text(u"status"_s); from != models::LEAD_ENROLLED) {
        leads_.mark_enrolled(
            lead_id, student_id,
            models::lead_note(now, actor.id, status_note(from, models::LEAD_ENROLLED)));
        _audit(actor,
               u"Chuyển hồ sơ %1 thành học sinh %2"_s.arg(lead->text(u"full_name"_s), outcome.code),
               lead_id);
    }

    if (conversion.class_id.isEmpty())
        return R::success(u"Đã tạo học sinh %1."_s.arg(outcome.code), outcome);
    // The student exists by now, so a refusal by the class doesn't undo the conversion: the call
    // still succeeds, with `enrolled` false and the reason in the message. Callers have to look at
    // `enrolled`, not just at success.
    const Result enrolled =
        ClassService().enroll_students(conversion.class_id, {student_id}, actor);
    if (!enrolled.ok)
        return R::success(
            u"Đã tạo học sinh %1; chưa xếp lớp: %2"_s.arg(outcome.code, enrolled.message), outcome);
    outcome.enrolled = true;
    // Read only for the message; if the class can't be found its code is left blank.
    const auto klass = classes_.find_by_id(conversion.class_id);
    return R::success(u"Đã tạo học sinh %1 và xếp vào lớp %2."_s.arg(
                          outcome.code, klass ? klass->text(u"code"_s) : QString()),
                      outcome);
}

LeadPage AdmissionService::list_leads(const LeadQuery &query, const Actor &actor) const
{
    LeadPage result;
    if (!can_manage(actor))
        return result;
    LeadListFilter filter{actor.center_id, query.search,        query.status,
                          query.source,    query.consultant_id, std::nullopt};
    if (query.contact_due)
        filter.contact_due_by = server_today();
    result.page = std::max(query.page, 1);
    // The page is widened to 64 bits before the multiplication, so a very large page number can't
    // overflow an int. Page 3 skips 2 * PAGE_SIZE leads.
    BaseRepository::Page found =
        leads_.find_list_page(filter, std::int64_t{result.page - 1} * PAGE_SIZE, PAGE_SIZE);
    result.page_count = page_count_for(found.total);
    // A page past the end, as after a narrower filter, becomes the last one and is read again:
    // asking for page 5 of 2 shows page 2. Without this the user would see an empty list although
    // leads exist.
    if (found.rows.empty() && result.page > result.page_count) {
        result.page = result.page_count;
        found = leads_.find_list_page(filter, std::int64_t{result.page - 1} * PAGE_SIZE, PAGE_SIZE);
    }
    result.total = found.total;

    // The consultants and trial classes of the page.
    QSet<QString> user_ids;
    QSet<QString> class_ids;
    // The ids go into sets, so someone who advises several leads on the page is looked up once.
    for (const store::Document &lead : found.rows) {
        if (const QString id = id_text(lead.get(u"consultant_id"_s)); !id.isEmpty())
            user_ids.insert(id);
        if (const QString id = id_text(lead.get(u"trial_class_id"_s)); !id.isEmpty())
            class_ids.insert(id);
    }
    // Read together: one round trip for both.
    const auto [names, codes] = store::ReadBatch::gathered([&] {
        QHash<QString, QString> user_names;
        for (const store::Document &user : users_.find_by_ids(user_ids.values()))
            user_names.insert(id_text(user.get(u"_id"_s)), user_name(user));
        QHash<QString, QString> class_codes;
        for (const store::Document &klass : classes_.find_by_ids(class_ids.values()))
            class_codes.insert(id_text(klass.get(u"_id"_s)), klass.text(u"code"_s));
        return std::pair(user_names, class_codes);
    });
    for (store::Document &lead : found.rows) {
        LeadRow row;
        // Both texts have to be taken before the lead is moved into the row. An id whose user or
        // class wasn't found gives an empty text.
        row.consultant_name = names.value(id_text(lead.get(u"consultant_id"_s)));
        row.trial_class_code = codes.value(id_text(lead.get(u"trial_class_id"_s)));
        row.lead = std::move(lead);
        result.rows.push_back(std::move(row));
    }
    return result;
}

ResultWith<LeadDetails> AdmissionService::get_lead(const QString &lead_id, const Actor &actor) const
{
    using R = ResultWith<LeadDetails>;
    auto lead = _find_own(lead_id, actor);
    if (!lead)
        return R::failure(NOT_FOUND);
    LeadDetails details;
    // The value the caller has to hand back to update_lead, change_status or set_trial.
    details.revision = BaseRepository::revision(*lead, u"revision"_s);
    // The consultant and the writers of the notes are gathered first, so that one query names them
    // all.
    QSet<QString> user_ids;
    if (const QString id = id_text(lead->get(u"consultant_id"_s)); !id.isEmpty())
        user_ids.insert(id);
    const store::Array notes = lead->get(u"notes"_s).as_array();
    for (const store::Value &note : notes)
        if (const QString id = id_text(note.as_document().get(u"by"_s)); !id.isEmpty())
            user_ids.insert(id);
    QHash<QString, QString> names;
    if (!user_ids.isEmpty())
        for (const store::Document &user : users_.find_by_ids(user_ids.values()))
            names.insert(id_text(user.get(u"_id"_s)), user_name(user));
    for (const store::Value &value : notes) {
        const store::Document &note = value.as_document();
        const auto at = note.get(u"at"_s).as_datetime();
        // A note another tool stored without its time or text is left out.
        if (!at || note.text(u"text"_s).isEmpty())
            continue;
        // The time is turned into local time for display, and the name is empty when the writer's
        // account wasn't found.
        details.notes.push_back({at->to_qdatetime().toLocalTime(),
                                 names.value(id_text(note.get(u"by"_s))), note.text(u"text"_s)});
    }
    details.consultant_name = names.value(id_text(lead->get(u"consultant_id"_s)));
    if (const QString class_id = id_text(lead->get(u"trial_class_id"_s)); !class_id.isEmpty())
        if (const auto klass = classes_.find_by_id(class_id))
            details.trial_class_code = klass->text(u"code"_s);
    // Moved last, because the lines above still read from the lead.
    details.lead = std::move(*lead);
    return R::success({}, std::move(details));
}

std::vector<store::Document> AdmissionService::contact_due(const Actor &actor) const
{
    if (!can_manage(actor))
        return {};
    return leads_.find_contact_due(actor.center_id, server_today(), DUE_SHOWN);
}

AdmissionsToday AdmissionService::today(const Actor &actor) const
{
    if (!can_manage(actor))
        return {};
    // Read once, so that the three figures speak of the same day even around midnight.
    const QDate day = server_today();
    return store::ReadBatch::gathered([&] {
        AdmissionsToday found;
        found.due = leads_.find_contact_due(actor.center_id, day, DUE_SHOWN);
        found.due_total = leads_.count_contact_due(actor.center_id, day);
        // Counts from the first of the month: on the 17th, 1 - 17 goes back 16 days. The end given
        // is tomorrow, so that leads created today are included.
        found.new_this_month =
            leads_.count_created(actor.center_id, day.addDays(1 - day.day()), day.addDays(1));
        return found;
    });
}

ResultWith<AdmissionFigures> AdmissionService::figures(const QDate &first, const QDate &last,
                                                       const Actor &actor) const
{
    using R = ResultWith<AdmissionFigures>;
    if (!can_manage(actor))
        return R::failure(NO_RIGHT);
    if (!first.isValid() || !last.isValid() || last < first)
        return R::failure(u"Khoảng thời gian không hợp lệ."_s);
    AdmissionFigures result;
    result.first = first;
    result.last = last;
    // The period includes its last day, so the end is passed as the day after it.
    result.counts = leads_.figures(actor.center_id, first, last.addDays(1));
    // Without new leads the rate keeps its default and nothing is divided by zero. The conversion
    // to double keeps the fraction: 12 enrolled of 40 gives 0.3, where whole numbers would give 0.
    if (result.counts.new_leads > 0)
        result.conversion_rate = double(result.counts.enrolled) / double(result.counts.new_leads);
    // Sorts a copy, so the counts handed back keep the order they came in.
    std::vector<double> days = result.counts.days_to_enrol;
    if (!days.empty()) {
        std::sort(days.begin(), days.end());
        // The median: 3, 8 and 20 days give the middle value 8; with 3, 8, 10 and 20 the two
        // middle values are averaged to 9. An empty list has no middle, which is why it is skipped
        // and the default stays.
        const std::size_t middle = days.size() / 2;
        result.median_days =
            days.size() % 2 == 1 ? days[middle] : (days[middle - 1] + days[middle]) / 2.0;
    }
    return R::success({}, std::move(result));
}

std::vector<store::Document> AdmissionService::consultants(const Actor &actor) const
{
    if (!can_manage(actor))
        return {};
    std::vector<store::Document> found;
    // Teachers and accountants are left out by the query, inactive accounts by the check below.
    for (store::Document &user : users_.find_by_center(
             actor.center_id, {role_value(UserRole::TEACHER), role_value(UserRole::ACCOUNTANT)}))
        if (user.get(u"is_active"_s).as_bool())
            found.push_back(std::move(user));
    // Replaces the repository's order by role with one by the name shown, which for an account
    // without a full name is its username.
    std::sort(found.begin(), found.end(), [](const store::Document &a, const store::Document &b) {
        return person_name_less(user_name(a), user_name(b));
    });
    return found;
}

std::vector<TrialGuest> AdmissionService::trial_guests(const QString &class_id, const QDate &from,
                                                       const Actor &actor) const
{
    // Wider than can_manage: an actor holding the "classes" key may also see who comes to a trial
    // in a class.
    if (actor.center_id.isEmpty() || !(can_manage(actor) || actor.has_permission(u"classes"_s)))
        return {};
    const auto id = models::to_object_id(class_id);
    if (!id)
        return {};
    std::vector<TrialGuest> guests;
    // The lead must still be at trial: once enrolled or lost it no longer appears, though its
    // trial class stays stored. `from` itself is included and there is no last day.
    for (const store::Document &lead :
         leads_.find_all({{u"center_id"_s, models::to_object_id(actor.center_id)},
                          {u"trial_class_id"_s, *id},
                          {u"status"_s, models::LEAD_TRIAL},
                          {u"trial_on"_s, store::Document{{u"$gte"_s, store::Date(from)}}}},
                         0, 0, {{u"trial_on"_s, 1}, {u"sort_name"_s, 1}})) {
        const auto day = lead.get(u"trial_on"_s).as_date();
        if (day)
            guests.push_back({id_text(lead.get(u"_id"_s)), lead.text(u"full_name"_s),
                              lead.text(u"parent_phone"_s), day->to_qdate()});
    }
    return guests;
}

} // namespace vantora
