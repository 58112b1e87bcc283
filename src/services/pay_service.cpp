/*
 * Computes teachers' monthly pay, closes it into draft payslips, pays those and maintains the
 * rates behind them. Figures are worked out afresh from stored lessons and rates until a payslip
 * is paid; from then on its own lines and total are shown. The writing methods share one order:
 * check access and input, compare what the screen showed with what is stored, write on condition
 * that it is still so, then log. Audit ids are tied to the stored record, so an action repeated
 * after a lost reply succeeds again without a second log entry.
 */
#include "services/pay_service.h"

#include "models/base.h"
#include "models/cash_entry.h"
#include "models/class.h"
#include "models/stored_money.h"
#include "models/user.h"
#include "services/pay_calculator.h"
#include "services/server_time.h"
#include "store/database_error.h"
#include "store/read_batch.h"
#include "utils/clean_text.h"
#include "utils/clock.h"
#include "utils/constants.h"
#include "utils/id_text.h"
#include "utils/money.h"
#include "utils/study_constants.h"
#include "utils/text_order.h"
#include "utils/xlsx_writer.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// Serves both as the permission asked for in _can_manage and as the module named in the audit
// entries.
const QString MODULE = u"income"_s;

QString no_access()
{
    return u"Bạn không có quyền quản lý thu nhập giáo viên."_s;
}

QString teacher_not_found()
{
    return u"Không tìm thấy giáo viên."_s;
}

using ClassMap = QHash<QString, store::Document>;

ClassMap class_map(const std::vector<store::Document> &classes)
{
    ClassMap map;
    for (const store::Document &klass : classes)
        map.insert(id_text(klass.get(u"_id"_s)), klass);
    return map;
}

QList<PayslipLineRecord> line_records(const QList<models::PayLine> &lines, const ClassMap &classes)
{
    QList<PayslipLineRecord> records;
    for (const models::PayLine &line : lines) {
        // An id that is not in the map yields an empty document: the line keeps its lessons and
        // amount and only its code and name are blank.
        const store::Document klass = classes.value(line.class_id);
        records.append({line.class_id, klass.text(u"code"_s), klass.text(u"name"_s), line.lessons,
                        line.rate, line.amount});
    }
    std::sort(records.begin(), records.end(),
              [](const auto &a, const auto &b) { return a.class_code < b.class_code; });
    return records;
}

std::int64_t lessons_of(const QList<models::PayLine> &lines)
{
    std::int64_t sum = 0;
    for (const models::PayLine &line : lines)
        sum += line.lessons;
    return sum;
}

// Whether two sets of lines count the same lessons in the same classes.
bool same_lessons(QList<models::PayLine> a, QList<models::PayLine> b)
{
    // The lists are taken by value, so sorting them leaves the callers' order alone. Sorting is
    // needed because the stored and the computed lines may list the same classes in different
    // orders.
    const auto by_class = [](const auto &x, const auto &y) { return x.class_id < y.class_id; };
    std::sort(a.begin(), a.end(), by_class);
    std::sort(b.begin(), b.end(), by_class);
    // Lists of different lengths compare unequal. Rates and amounts are left out on purpose of the
    // comparison: a rate changed after the payment does not make the lessons differ.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto &x, const auto &y) {
        return x.class_id == y.class_id && x.lessons == y.lessons;
    });
}

// The month's pay of one teacher: the stored payslip when paid, else the lines computed now with
// the draft's bonus and deduction.
PayslipRecord pay_record(const store::Document &teacher, const QString &month,
                         const std::vector<LessonRepository::Taught> &taught, const RateBook &rates,
                         const std::optional<store::Document> &payslip, const ClassMap &classes)
{
    PayslipRecord record;
    record.teacher_id = id_text(teacher.get(u"_id"_s));
    record.teacher_name = teacher.text(u"full_name"_s);
    record.month = month;
    // Computed for a paid month too, since the paid lines are compared with it below.
    const QList<models::PayLine> computed = pay_lines_for(record.teacher_id, taught, rates);
    QList<models::PayLine> lines = computed;
    if (payslip) {
        record.payslip_id = id_text(payslip->get(u"_id"_s));
        record.status = payslip->text(u"status"_s);
        // Money another tool stored as no amount counts nothing (the page says so).
        record.bonus = models::stored_money(payslip->get(u"bonus"_s)).value_or(0);
        record.deduction = models::stored_money(payslip->get(u"deduction"_s)).value_or(0);
        record.note = payslip->text(u"note"_s);
        if (record.status == models::PAYSLIP_PAID) {
            record.method = payslip->text(u"method"_s);
            // From here lines holds what was paid for, while computed keeps what the lessons and
            // rates give now.
            lines = models::pay_lines(payslip->get(u"lines"_s));
            if (const auto at = payslip->get(u"paid_at"_s).as_datetime())
                record.paid_at = at->to_qdatetime().toTimeZone(clock::center_zone());
            if (!same_lessons(lines, computed)) {
                // Paid for 8 lessons with a ninth stored afterwards: lessons_now is 9 and
                // amount_now is those 9 at the current rates. The bonus and the deduction are not
                // part of amount_now.
                record.changed_since_paid = true;
                record.lessons_now = lessons_of(computed);
                record.amount_now = lines_amount(computed);
            }
        }
    }
    record.lines = line_records(lines, classes);
    record.lessons = lessons_of(lines);
    // For a month not paid, lines of 1,600,000 with a bonus of 200,000 and a deduction of 100,000
    // give 1,700,000. The total stored with a draft is not read, because its lessons may have
    // changed since.
    record.total = record.status == models::PAYSLIP_PAID
                       ? models::stored_money(payslip->get(u"total"_s)).value_or(0)
                       : lines_amount(lines) + record.bonus - record.deduction;
    return record;
}

// Each teacher's scheduled lessons (the weekly slots of the classes they teach, finished classes
// aside) from the month's first day to today that have no lesson stored on their day.
QHash<QString, QList<QDate>> unmarked_lessons(const ClassMap &classes,
                                              const std::vector<LessonRepository::Held> &held,
                                              const Period &period, const QDate &today)
{
    // Number of stored lessons by class id and ISO date; the lookup further down must build its
    // key in the same way.
    QHash<QString, int> stored;
    for (const LessonRepository::Held &lesson : held)
        ++stored[lesson.class_id + lesson.date.toString(Qt::ISODate)];
    QHash<QString, QList<QDate>> unmarked;
    // For a month still to come this falls before the first day, so the loop over the days does
    // not run.
    const QDate last = std::min(period.last, today);
    for (auto klass = classes.cbegin(); klass != classes.cend(); ++klass) {
        const QString teacher_id = id_text(klass->get(u"teacher_id"_s));
        if (teacher_id.isEmpty() || klass->text(u"status"_s) == CLASS_FINISHED)
            continue;
        const QList<models::ClassSlot> slots = models::class_slots(klass->get(u"schedule"_s));
        for (QDate day = period.first; day <= last; day = day.addDays(1)) {
            // Counted rather than merely found, as a class may have two slots on one weekday.
            // Weekdays follow Qt: 1 is Monday, 7 is Sunday.
            const auto scheduled = std::count_if(slots.begin(), slots.end(), [&](const auto &slot) {
                return slot.weekday == day.dayOfWeek();
            });
            if (scheduled == 0 || !models::runs_on(*klass, day))
                continue;
            // Two slots and one stored lesson leave 1 missing. More stored lessons than slots give
            // a negative number, and nothing is added.
            const int missing =
                int(scheduled) - stored.value(klass.key() + day.toString(Qt::ISODate));
            // A day is listed once for each missing lesson, so it can appear twice.
            for (int i = 0; i < missing; ++i)
                unmarked[teacher_id].append(day);
        }
    }
    // The classes come in hash order and a teacher may have several, so the days are not in date
    // order yet.
    for (QList<QDate> &days : unmarked)
        std::sort(days.begin(), days.end());
    return unmarked;
}

std::optional<std::int64_t> parse_optional_money(const QString &text)
{
    // A blank field means 0, while text that cannot be read as money comes back empty; callers
    // must test for that before using the value.
    if (text.trimmed().isEmpty())
        return std::int64_t{0};
    return money::parse(text);
}

} // namespace

bool PayslipRecord::has_missing_rate() const
{
    // One line without a rate is enough; a record without lines has none missing.
    return std::any_of(lines.begin(), lines.end(), [](const auto &line) { return !line.rate; });
}

QString pay_status_label(const QString &status)
{
    if (status == models::PAYSLIP_PAID)
        return u"Đã trả"_s;
    if (status == models::PAYSLIP_DRAFT)
        return u"Đã chốt"_s;
    // Covers the empty status of a month without a payslip as well as a status not known here.
    return u"Chưa chốt"_s;
}

bool PayService::_can_manage(const Actor &actor)
{
    // The role alone is not enough: the permission for this module must be granted too, and an
    // actor without a center is refused before either is looked at.
    return !actor.center_id.isEmpty() &&
           (actor.role == UserRole::CENTER_ADMIN || actor.role == UserRole::ACCOUNTANT) &&
           actor.has_permission(MODULE);
}

std::optional<store::Document> PayService::_teacher(const QString &teacher_id,
                                                    const Actor &actor) const
{
    // An id that is malformed, of another center or of a user who is not a teacher gives the same
    // empty result, so the caller's message does not reveal which it was.
    if (!models::to_object_id(teacher_id))
        return std::nullopt;
    auto teacher = users_.find_by_id(teacher_id);
    if (!teacher || id_text(teacher->get(u"center_id"_s)) != actor.center_id ||
        teacher->text(u"role"_s) != role_value(UserRole::TEACHER))
        return std::nullopt;
    return teacher;
}

std::optional<QString> PayService::_check(const QString &teacher_id, const QString &month,
                                          const Actor &actor,
                                          std::optional<store::Document> &teacher,
                                          std::optional<Period> &period, QDateTime &now) const
{
    // The gate shared by close_month and pay_month. It returns the message of the first refusal,
    // or nothing when all is well; only then are teacher, period and now all filled in. The
    // teacher is looked up last, after the tests that need no document.
    if (!_can_manage(actor))
        return no_access();
    period = Period::from_month_key(month);
    if (!period)
        return u"Tháng không hợp lệ."_s;
    now = server_now();
    // A month can be handled from its first day on, while it is still running. The day is taken in
    // the center's zone, because around midnight the same instant falls on different dates in
    // different zones.
    if (period->first > now.toTimeZone(clock::center_zone()).date())
        return u"Chưa đến tháng %1, chưa thể tính lương."_s.arg(period->label());
    teacher = _teacher(teacher_id, actor);
    if (!teacher)
        return teacher_not_found();
    return std::nullopt;
}

ResultWith<PaySheet> PayService::month_sheet(const QString &month, const Actor &actor) const
{
    if (!_can_manage(actor))
        return ResultWith<PaySheet>::failure(no_access());
    const auto period = Period::from_month_key(month);
    if (!period)
        return ResultWith<PaySheet>::failure(u"Tháng không hợp lệ."_s);
    // The teachers, classes, rates with payslips and the month's stored lessons read together;
    // then the lessons taught by those teachers.
    struct Read
    {
        std::vector<store::Document> teachers;
        std::vector<store::Document> classes;
        PayslipRepository::RatesAndPayslips stored;
        std::vector<LessonRepository::Held> held;
    };
    Read read = store::ReadBatch::gathered([&] {
        return Read{users_.find_by_role(role_value(UserRole::TEACHER), actor.center_id),
                    classes_.find_by_center(actor.center_id),
                    payslips_.find_with_rates(actor.center_id, {month}),
                    lessons_.held_in(actor.center_id, *period)};
    });
    std::vector<store::Document> &teachers = read.teachers;
    QStringList teacher_ids;
    for (const store::Document &teacher : teachers)
        teacher_ids << id_text(teacher.get(u"_id"_s));
    const ClassMap classes = class_map(read.classes);
    const std::vector<LessonRepository::Taught> taught =
        lessons_.taught_in(actor.center_id, *period, teacher_ids);
    const PayslipRepository::RatesAndPayslips &stored = read.stored;
    QStringList skipped;
    // This list gathers the ids of unreadable rates first and of unreadable payslips next; both
    // end up in the message returned with the sheet.
    const RateBook rates(stored.rates, &skipped);
    QHash<QString, store::Document> payslips;
    for (const store::Document &payslip : stored.payslips) {
        // A payslip with unreadable money is still shown with its status and note; pay_record
        // counts the unreadable amounts as 0.
        payslips.insert(id_text(payslip.get(u"teacher_id"_s)), payslip);
        if (!payslip_money_valid(payslip))
            skipped << id_text(payslip.get(u"_id"_s));
    }
    // Kept for the test on locked accounts below, which must not hide somebody who taught in the
    // month.
    QSet<QString> taught_by;
    for (const LessonRepository::Taught &row : taught)
        taught_by.insert(row.teacher_id);
    const QHash<QString, QList<QDate>> unmarked =
        unmarked_lessons(classes, read.held, *period, server_today());

    // Stable, so that teachers with equal names keep the order they were read in.
    std::stable_sort(teachers.begin(), teachers.end(), [](const auto &a, const auto &b) {
        return person_name_less(a.text(u"full_name"_s), b.text(u"full_name"_s));
    });
    PaySheet sheet;
    sheet.month = month;
    for (const store::Document &teacher : teachers) {
        const QString id = id_text(teacher.get(u"_id"_s));
        // A locked account is listed only for a month it has pay in.
        if (!models::is_active_account(teacher) && !taught_by.contains(id) &&
            !payslips.contains(id))
            continue;
        const auto payslip = payslips.constFind(id);
        sheet.teachers.push_back(pay_record(
            teacher, month, taught, rates,
            payslip == payslips.constEnd() ? std::nullopt : std::optional(*payslip), classes));
        // Added after pay_record because it comes from the schedule and not from the pay figures;
        // the single-teacher get_payslip does not fill it.
        sheet.teachers.back().unmarked = unmarked.value(id);
        sheet.total += sheet.teachers.back().total;
    }
    // Amounts that could not be read do not fail the sheet: it succeeds and the message tells
    // which ids were skipped.
    return ResultWith<PaySheet>::success(
        models::skipped_money_message(u"payslips and rates"_s, skipped), std::move(sheet));
}

ResultWith<PayslipRecord> PayService::get_payslip(const QString &teacher_id, const QString &month,
                                                  const Actor &actor) const
{
    if (!_can_manage(actor))
        return ResultWith<PayslipRecord>::failure(no_access());
    const auto period = Period::from_month_key(month);
    if (!period)
        return ResultWith<PayslipRecord>::failure(u"Tháng không hợp lệ."_s);
    const auto teacher = _teacher(teacher_id, actor);
    if (!teacher)
        return ResultWith<PayslipRecord>::failure(teacher_not_found());
    const auto taught = lessons_.taught_in(actor.center_id, *period, {teacher_id});
    // Limited to one teacher and one month, which is why the first payslip is taken as the one
    // wanted.
    const auto stored = payslips_.find_with_rates(actor.center_id, {month}, teacher_id);
    const ClassMap classes = class_map(classes_.find_by_center(actor.center_id));
    return ResultWith<PayslipRecord>::success(
        {},
        pay_record(*teacher, month, taught, RateBook(stored.rates),
                   stored.payslips.empty() ? std::nullopt : std::optional(stored.payslips.front()),
                   classes));
}

namespace {

// The draft's own fields: those a payment or a save from a screen requires unchanged.
store::Document draft_fields(std::int64_t bonus, std::int64_t deduction, const QString &note)
{
    // Used both to compare a screen with the store and as the condition of the conditional writes,
    // so the two tests cover the same fields.
    return {{u"bonus"_s, bonus}, {u"deduction"_s, deduction}, {u"note"_s, note}};
}

// Whether the screen showed the month's payslip as it is stored (none: not closed).
bool shows(const PayslipRecord &shown, const store::Document *stored)
{
    if (!stored)
        return shown.status.isEmpty();
    // Lessons, lines and total are not compared here. A change in those is caught by the
    // comparison of totals in pay_month.
    return shown.status == stored->text(u"status"_s) &&
           draft_fields(shown.bonus, shown.deduction, shown.note) ==
               draft_fields(stored->get(u"bonus"_s).as_int64(),
                            stored->get(u"deduction"_s).as_int64(), stored->text(u"note"_s));
}

} // namespace

Result PayService::close_month(const QString &teacher_id, const QString &month,
                               const QString &bonus_text, const QString &deduction_text,
                               const QString &note, const Actor &actor, const PayslipRecord *shown)
{
    std::optional<store::Document> teacher;
    std::optional<Period> period;
    QDateTime now;
    // Closing writes a draft and may be repeated with other figures until the slip is paid. With
    // shown given, the write goes through only if the stored slip is still what that screen
    // displayed; a null shown skips this comparison.
    if (const auto refusal = _check(teacher_id, month, actor, teacher, period, now))
        return Result::failure(*refusal);
    // Blank bonus or deduction fields count as 0; only unreadable text is refused.
    const auto bonus = parse_optional_money(bonus_text);
    const auto deduction = parse_optional_money(deduction_text);
    if (!bonus || !deduction)
        return Result::failure(money::invalid_message());
    const QString name = teacher->text(u"full_name"_s);
    const auto stored = payslips_.find_with_rates(actor.center_id, {month}, teacher_id);
    const auto paid_refusal = [&] {
        return Result::failure(
            u"Phiếu lương %1 tháng %2 đã trả, không thể thay đổi."_s.arg(name, period->label()));
    };
    const store::Document *draft = stored.payslips.empty() ? nullptr : &stored.payslips.front();
    // A paid slip is final and is refused before any figure is worked out.
    if (draft && draft->text(u"status"_s) == models::PAYSLIP_PAID)
        return paid_refusal();
    const auto changed_elsewhere = [&] {
        return Result::failure(u"Phiếu lương %1 tháng %2 vừa được thay đổi ở máy khác. Vui lòng "
                               u"tải lại."_s.arg(name, period->label()));
    };
    // The lines come from the stored lessons and rates, not from the screen. A class without a
    // rate is let through here at 0; pay_month is where it stops the process.
    const QList<models::PayLine> lines =
        pay_lines_for(teacher_id, lessons_.taught_in(actor.center_id, *period, {teacher_id}),
                      RateBook(stored.rates));
    const std::int64_t total = lines_amount(lines) + *bonus - *deduction;
    // Lines of 1,000,000 with a deduction of 1,200,000 would give -200,000 and are refused. A
    // total of exactly 0 can be closed but not paid.
    if (total < 0)
        return Result::failure(u"Khấu trừ không được lớn hơn tổng thu nhập."_s);

    // The audit id is kept out of these fields: it is new at each call, and with it a repeated
    // close would never match the stored draft.
    const store::Document fields{{u"lines"_s, models::pay_lines_value(lines)},
                                 {u"bonus"_s, *bonus},
                                 {u"deduction"_s, *deduction},
                                 {u"note"_s, clean_text(note)},
                                 {u"total"_s, total}};
    // The record's id goes with the write, so that a close tried again finds it.
    const store::ObjectId audit_id = models::new_id();
    store::Document written_fields = fields;
    written_fields.set(u"close_audit_id"_s, audit_id);
    const auto closed = [&](const std::optional<store::ObjectId> &logged_as) {
        // A close from before its record's id was kept has its record already.
        if (logged_as)
            audit_.log_once(*logged_as, actor.id, actor.name,
                            u"Chốt lương %1 tháng %2"_s.arg(name, period->label()), MODULE,
                            {{u"teacher_id"_s, models::to_object_id(teacher_id)},
                             {u"month"_s, month},
                             {u"total"_s, total}},
                            actor.center_id);
        return Result::success(
            u"Đã chốt lương %1 tháng %2: %3."_s.arg(name, period->label(), money::format(total)));
    };
    // The same close tried again (after its reply was lost, or from a screen that did not see
    // it): the draft holds what it writes, and its record is the one already kept.
    if (draft && models::holds(*draft, fields))
        return closed(draft->get(u"close_audit_id"_s).as_object_id());
    // Must follow the test for a repeated close. After a lost reply the store already holds this
    // user's new figures, which differ from what the screen showed, and the retry would be refused
    // as a change from elsewhere.
    if (shown && !shows(*shown, draft))
        return changed_elsewhere();
    // From a screen that showed no payslip, only a new one may be written.
    bool written = false;
    // Without shown the update is tried even if no draft was read, and carries no expected fields.
    // With shown, the values displayed are the condition, so a draft altered since the read above
    // is not overwritten.
    if (draft || !shown)
        written = payslips_.update_draft(
            teacher_id, month, written_fields,
            shown ? draft_fields(shown->bonus, shown->deduction, shown->note) : store::Document{});
    if (!written && shown && draft)
        return changed_elsewhere();
    // Two cases get this far unwritten: a screen that showed an open month, and a caller without a
    // screen whose update met no draft. Both try to insert a new slip.
    if (!written) {
        try {
            store::Document payslip =
                models::build_payslip_doc(actor.center_id, teacher_id, month, lines, *bonus,
                                          *deduction, clean_text(note), total);
            payslip.set(u"close_audit_id"_s, audit_id);
            payslips_.insert(payslip);
            written = true;
        } catch (const store::DatabaseError &error) {
            // Only a duplicate key means that the month was stored by somebody else meanwhile;
            // other database errors go on to the caller.
            if (error.kind() != store::DatabaseError::Kind::duplicate_key)
                throw;
            if (shown)
                return changed_elsewhere();
            // Another installation stored the month first: the draft it made is updated,
            // unless it has been paid meanwhile.
            written = payslips_.update_draft(teacher_id, month, written_fields);
        }
    }
    // Left for a caller without a screen whose insert met an existing slip that could not be
    // updated as a draft either.
    if (!written)
        return paid_refusal();
    // Logged after the write, so an entry stands for a close that was stored. If the logging is
    // interrupted, closing again with the same figures finds the draft and logs it under the id
    // kept in it.
    return closed(audit_id);
}

Result PayService::pay_month(const QString &teacher_id, const QString &month, const Actor &actor,
                             const PayslipRecord *shown, const QString &method)
{
    std::optional<store::Document> teacher;
    std::optional<Period> period;
    QDateTime now;
    // Turns a closed draft into a paid slip. The amount is computed again at this moment, must
    // equal the one the screen confirmed, and is written only if the draft's bonus, deduction and
    // note are still the same.
    if (const auto refusal = _check(teacher_id, month, actor, teacher, period, now))
        return Result::failure(*refusal);
    if (method != models::METHOD_CASH && method != models::METHOD_TRANSFER)
        return Result::failure(u"Hình thức thanh toán không hợp lệ."_s);
    const QString name = teacher->text(u"full_name"_s);
    const auto stored = payslips_.find_with_rates(actor.center_id, {month}, teacher_id);
    // Paying does not close a month by itself: a slip must exist already.
    if (stored.payslips.empty())
        return Result::failure(u"Chưa chốt lương %1 tháng %2."_s.arg(name, period->label()));
    const store::Document &payslip = stored.payslips.front();
    const auto already_paid = [&] {
        return Result::failure(
            u"Phiếu lương %1 tháng %2 đã được trả."_s.arg(name, period->label()));
    };
    const QString payslip_id = id_text(payslip.get(u"_id"_s));
    // A payslip is paid once, under its own id: a payment by this user at the total the screen
    // confirmed is this payment found again after a lost reply.
    const auto paid_here = [&](const store::Document &slip) {
        return id_text(slip.get(u"paid_by"_s)) == actor.id &&
               (!shown || shown->total == slip.get(u"total"_s).as_int64());
    };
    const auto paid = [&](const store::Document &slip) {
        const QString amount = money::format(slip.get(u"total"_s).as_int64());
        // The payslip's own id serves as the audit id. One slip therefore has one payment entry,
        // however often this step is reached.
        audit_.log_once(*slip.get(u"_id"_s).as_object_id(), actor.id, actor.name,
                        u"Trả lương %1 tháng %2: %3"_s.arg(name, period->label(), amount), MODULE,
                        {{u"teacher_id"_s, models::to_object_id(teacher_id)},
                         {u"month"_s, month},
                         {u"total"_s, slip.get(u"total"_s).as_int64()}},
                        actor.center_id);
        return Result::success(
            u"Đã trả lương %1 tháng %2: %3."_s.arg(name, period->label(), amount));
    };
    // Comes before the comparison with the screen: a retry still shows the draft, so its status
    // would no longer match and the user's own payment would be reported as a change.
    if (payslip.text(u"status"_s) == models::PAYSLIP_PAID)
        return paid_here(payslip) ? paid(payslip) : already_paid();
    const auto changed_elsewhere = [&] {
        return Result::failure(u"Phiếu lương %1 tháng %2 vừa được thay đổi ở máy khác. Vui lòng "
                               u"tải lại trước khi trả."_s.arg(name, period->label()));
    };
    if (shown && !shows(*shown, &payslip))
        return changed_elsewhere();
    const QList<models::PayLine> lines =
        pay_lines_for(teacher_id, lessons_.taught_in(actor.center_id, *period, {teacher_id}),
                      RateBook(stored.rates));
    // A class without a rate counts 0 in the sum, so paying now would leave its lessons unpaid
    // without a word.
    for (const models::PayLine &line : lines)
        if (!line.rate) {
            const auto klass = classes_.find_by_id(line.class_id);
            // The class may no longer be found; the message then has an empty code.
            return Result::failure(u"Lớp %1 chưa có đơn giá, chưa thể trả lương."_s.arg(
                klass ? klass->text(u"code"_s) : QString()));
        }
    // Uses today's lessons and rates with the draft's bonus and deduction, not the total stored at
    // closing. A draft closed at 1,500,000 with one more lesson at 150,000 since comes to
    // 1,650,000 here.
    const std::int64_t total = lines_amount(lines) + payslip.get(u"bonus"_s).as_int64() -
                               payslip.get(u"deduction"_s).as_int64();
    if (total < 0)
        return Result::failure(u"Khấu trừ không được lớn hơn tổng thu nhập."_s);
    // Unlike closing, paying needs an amount above zero.
    if (total == 0)
        return Result::failure(u"Phiếu lương chưa có số tiền để trả."_s);
    // A lesson stored since the screen was read changes the amount that was confirmed.
    if (shown && shown->total != total)
        return Result::failure(
            u"Lương %1 tháng %2 nay là %3, khác số tiền đã xác nhận. Vui lòng "
            u"tải lại trước khi trả."_s.arg(name, period->label(), money::format(total)));
    // Paid at the server's time, which puts it in every installation's cash book alike.
    if (!payslips_.mark_paid(
            payslip_id, lines, total, method, store::DateTime::from_qdatetime(now), actor.id,
            draft_fields(payslip.get(u"bonus"_s).as_int64(), payslip.get(u"deduction"_s).as_int64(),
                         payslip.text(u"note"_s)))) {
        // The write did not go through, so the slip is read again to tell why: this user's own
        // payment counts as success, somebody else's as already paid, and a slip not paid or gone
        // as changed elsewhere.
        const auto now_stored = payslips_.find_by_id(payslip_id);
        if (!now_stored || now_stored->text(u"status"_s) != models::PAYSLIP_PAID)
            return changed_elsewhere();
        return paid_here(*now_stored) ? paid(*now_stored) : already_paid();
    }
    // The copy read earlier still has the total from closing; the message and the audit entry must
    // name the amount just paid.
    store::Document paid_now = payslip;
    paid_now.set(u"total"_s, total);
    return paid(paid_now);
}

bool PayService::month_has_ended(const QString &month) const
{
    const auto period = Period::from_month_key(month);
    // The last day itself does not count as ended: for May this is false on 31 May and true from 1
    // June, by the center's date. An invalid month gives false.
    return period && period->last < server_now().toTimeZone(clock::center_zone()).date();
}

ResultWith<TeacherRates> PayService::get_rates(const QString &teacher_id,
                                               const QStringList &extra_class_ids,
                                               const Actor &actor) const
{
    if (!_can_manage(actor))
        return ResultWith<TeacherRates>::failure(no_access());
    const auto teacher = _teacher(teacher_id, actor);
    if (!teacher)
        return ResultWith<TeacherRates>::failure(teacher_not_found());
    const std::vector<store::Document> stored = rates_.find_for_center(actor.center_id, teacher_id);
    const RateBook rates(stored);
    // Classes to list besides the teacher's own: those the caller asks for and those that have a
    // rate for this teacher.
    QSet<QString> listed(extra_class_ids.begin(), extra_class_ids.end());
    for (const store::Document &rate : stored)
        if (const QString id = id_text(rate.get(u"class_id"_s)); !id.isEmpty())
            listed.insert(id);
    TeacherRates result;
    result.teacher_id = teacher_id;
    result.teacher_name = teacher->text(u"full_name"_s);
    result.default_rate = rates.stored(teacher_id, {});
    // Sorted by code as the center's classes are read.
    for (const store::Document &klass : classes_.find_by_center(actor.center_id)) {
        const QString id = id_text(klass.get(u"_id"_s));
        if (id_text(klass.get(u"teacher_id"_s)) != teacher_id && !listed.contains(id))
            continue;
        // Asks for the exact rate and not rate_for: a class without one must appear blank, not
        // with the default as if it were its own.
        result.classes.append(
            {id, klass.text(u"code"_s), klass.text(u"name"_s), rates.stored(teacher_id, id)});
    }
    return ResultWith<TeacherRates>::success({}, std::move(result));
}

Result PayService::save_rates(const QString &teacher_id, const QList<RateInput> &inputs,
                              const Actor &actor)
{
    // Also does the checks on access and teacher, which are therefore not repeated here.
    const auto current = get_rates(teacher_id, {}, actor);
    if (!current.ok)
        return Result::failure(current.message);
    // Read as documents because own_write needs the author and the audit id, which TeacherRates
    // does not carry.
    const std::vector<store::Document> rate_documents =
        rates_.find_for_center(actor.center_id, teacher_id);
    const RateBook stored(rate_documents);
    // The audit id of the rate of a class as this user's own write stored it, if it is.
    const auto own_write = [&](const QString &class_id) -> std::optional<store::ObjectId> {
        // The same amount stored by another user gives nothing, so their change is not logged
        // under this user's name.
        for (const store::Document &rate : rate_documents)
            if (id_text(rate.get(u"class_id"_s)) == class_id &&
                id_text(rate.get(u"set_by"_s)) == actor.id)
                return rate.get(u"audit_id"_s).as_object_id();
        return std::nullopt;
    };
    const ClassMap classes = class_map(classes_.find_by_center(actor.center_id));
    struct Change
    {
        QString class_id;
        std::optional<std::int64_t> rate;
        std::optional<std::int64_t> shown;
        std::optional<store::ObjectId> written; // stored already by this user's earlier try
    };
    const auto where_of = [&](const QString &class_id) {
        return class_id.isEmpty() ? u"mặc định"_s
                                  : u"lớp %1"_s.arg(classes.value(class_id).text(u"code"_s));
    };
    const auto changed_elsewhere = [&](const QString &class_id) {
        return Result::failure(u"Đơn giá %1 vừa được thay đổi ở máy khác. Vui lòng tải lại."_s.arg(
            where_of(class_id)));
    };
    // All inputs are checked before the first write, so a mistyped amount in the last row leaves
    // the earlier rows unsaved too.
    QList<Change> changes;
    for (const RateInput &input : inputs) {
        if (!input.class_id.isEmpty() && !classes.contains(input.class_id))
            return Result::failure(u"Không tìm thấy lớp học."_s);
        // Stays empty when the field is blank, which asks for the stored rate to be removed.
        std::optional<std::int64_t> rate;
        if (!input.text.trimmed().isEmpty()) {
            rate = money::parse(input.text);
            if (!rate)
                return Result::failure(money::invalid_message());
            // A blank field already stands for no rate, so 0 is not accepted as another way to say
            // it.
            if (*rate == 0)
                return Result::failure(u"Đơn giá phải lớn hơn 0."_s);
        }
        const std::optional<std::int64_t> now = stored.stored(teacher_id, input.class_id);
        // Left as shown: whatever is stored now stays, also if another installation stored it.
        if (rate == input.shown)
            continue;
        // Three values decide. With 100,000 shown and 120,000 typed, a stored 120,000 means the
        // change is already there, 100,000 means it can be written, and 110,000 means somebody
        // else changed it.
        if (rate == now) {
            // The same save tried again after its reply was lost: done, logged once.
            if (const auto written = rate ? own_write(input.class_id) : std::nullopt)
                changes.append({input.class_id, rate, input.shown, written});
            // Also reached without a change added: a rate already removed, or the same amount set
            // by another user, needs neither a write nor a log entry.
            continue;
        }
        if (now != input.shown)
            return changed_elsewhere(input.class_id);
        changes.append({input.class_id, rate, input.shown, std::nullopt});
    }
    const QString name = current.value->teacher_name;
    // Each rate is written and logged on its own. If one is refused, those before it stay stored,
    // and a second save recognises them through own_write.
    for (const Change &change : changes) {
        const QString where = where_of(change.class_id);
        QString action;
        // An earlier try keeps the id it was stored with, so its log entry is completed or found
        // again instead of doubled.
        store::ObjectId audit_id = change.written.value_or(models::new_id());
        if (change.rate) {
            // Passes the rate the screen showed as well as the new one, so a change made after the
            // check above is refused too. A rate already written by the earlier try skips this and
            // only has its entry ensured.
            if (!change.written && !rates_.set_rate(actor.center_id, teacher_id, change.class_id,
                                                    *change.rate, change.shown, actor.id, audit_id))
                return changed_elsewhere(change.class_id);
            action = u"Đặt đơn giá %1 %2: %3"_s.arg(name, where, money::format(*change.rate));
        } else {
            // shown has a value here: an empty rate equal to an empty shown was passed over in the
            // first loop.
            if (!rates_.remove_rate(teacher_id, change.class_id, *change.shown))
                return changed_elsewhere(change.class_id);
            action = u"Xóa đơn giá %1 %2"_s.arg(name, where);
        }
        // A removal is logged with a null amount, which sets it apart from a rate being set.
        audit_.log_once(audit_id, actor.id, actor.name, action, MODULE,
                        {{u"teacher_id"_s, models::to_object_id(teacher_id)},
                         {u"class_id"_s, models::to_object_id(change.class_id)},
                         {u"per_lesson"_s,
                          change.rate ? store::Value(*change.rate) : store::Value(store::Null{})}},
                        actor.center_id);
    }
    return Result::success(changes.isEmpty() ? u"Đơn giá không thay đổi."_s
                                             : u"Đã lưu đơn giá của %1."_s.arg(name));
}

Result PayService::export_month(const QString &month, const QString &path, const Actor &actor) const
{
    // Takes over the access and month checks and gives the file the same figures as the page.
    const auto sheet = month_sheet(month, actor);
    if (!sheet.ok)
        return Result::failure(sheet.message);
    const QString file_name = QFileInfo(path).fileName();
    XlsxWriter writer(path, u"Thu nhập %1"_s.arg(month));
    // Ten columns, which the rows below must fill in this order: six for the class line and four
    // for the teacher.
    writer.write_header({u"Giáo viên"_s, u"Lớp"_s, u"Tên lớp"_s, u"Số buổi"_s, u"Đơn giá"_s,
                         u"Thành tiền"_s, u"Thưởng"_s, u"Khấu trừ"_s, u"Tổng"_s, u"Trạng thái"_s},
                        {28, 10, 24, 9, 13, 14, 12, 12, 14, 12});
    using Cell = XlsxWriter::Cell;
    for (const PayslipRecord &record : sheet.value->teachers) {
        // The teacher's own figures on the first row only, so that the columns add up.
        const QList<Cell> own{Cell(record.bonus), Cell(record.deduction), Cell(record.total),
                              Cell(pay_status_label(record.status))};
        // A teacher without lessons still gets a row; otherwise a bonus would be in the grand
        // total but in no line of the sheet.
        if (record.lines.isEmpty())
            writer.write_cells(QList<Cell>{record.teacher_name, QString(), QString(),
                                           XlsxWriter::Number{0}, QString(), std::int64_t{0}} +
                               own);
        for (qsizetype i = 0; i < record.lines.size(); ++i) {
            const PayslipLineRecord &line = record.lines[i];
            QList<Cell> cells{record.teacher_name,
                              line.class_code,
                              line.class_name,
                              line.lessons,
                              line.rate ? Cell(*line.rate) : Cell(u"Chưa có đơn giá"_s),
                              line.amount};
            // For a teacher with three classes, the first row carries bonus, deduction, total and
            // status and the other two have four blanks. Repeating the total would count it three
            // times in the column.
            cells += i == 0 ? own : QList<Cell>{QString(), QString(), QString(), QString()};
            writer.write_cells(cells);
        }
    }
    // The sum stands in the ninth cell, under the teachers' totals; the status column is left
    // without a cell.
    writer.write_total_cells({u"Tổng cộng"_s, QString(), QString(), QString(), QString(), QString(),
                              QString(), QString(), sheet.value->total});
    // Success is reported only once the file has been closed without an error.
    if (!writer.close())
        return Result::failure(u"Không ghi được file %1."_s.arg(file_name));
    return Result::success(
        u"Đã xuất bảng lương tháng %1 ra file %2."_s.arg(month_label(month), file_name));
}

} // namespace vantora
