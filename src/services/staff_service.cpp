/*
 * Keeps a center's staff records for its administrator. Each public operation on stored records
 * first checks the actor's right and answers refusals as messages; other database errors pass
 * through as exceptions. Records named by id are loaded through _find_own, which also compares the
 * center, and account links go through _check_account. The checks run before the write, so a write
 * can still meet another installation's change: the revision and the duplicate-key errors settle
 * that. Successful writes end with an audit entry.
 */
#include "services/staff_service.h"

#include "models/base.h"
#include "services/server_time.h"
#include "store/database_error.h"
#include "utils/clean_text.h"
#include "utils/duplicate_key.h"
#include "utils/id_text.h"
#include "utils/text_order.h"
#include "utils/validators.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString STAFF_MODULE = u"staff"_s;
const QString NO_RIGHT = u"Chỉ quản trị trung tâm được quản lý hồ sơ nhân sự."_s;
const QString ACCOUNT_NOT_FOUND = u"Không tìm thấy tài khoản."_s;
// The highest salary accepted, itself included.
const qint64 MAX_SALARY = 9'999'999'999'999;

// The username stands in when an account has no full name, so a prefilled record and the sorted
// account list have something to show and compare.
QString account_name(const store::Document &user)
{
    const QString name = user.text(u"full_name"_s);
    return name.isEmpty() ? user.text(u"username"_s) : name;
}

} // namespace

const QString StaffService::NOT_FOUND = u"Không tìm thấy hồ sơ nhân sự."_s;
const QString StaffService::CHANGED_ELSEWHERE =
    u"Hồ sơ này vừa được cập nhật ở máy khác. Vui lòng tải lại."_s;
const QString StaffService::ACCOUNT_TAKEN = u"Tài khoản này đã có hồ sơ nhân sự."_s;

bool StaffService::can_manage(const Actor &actor)
{
    // An administrator without a center is refused as well, because the later checks compare
    // stored center ids with the actor's.
    return actor.role == UserRole::CENTER_ADMIN && !actor.center_id.isEmpty();
}

// Returns the message of the first rule broken, or nothing when the data passes. No database is
// read here; whether the linked account is usable is checked separately by _check_account.
std::optional<QString> StaffService::validate(const models::StaffRecordData &data)
{
    if (clean_text(data.full_name).isEmpty())
        return u"Vui lòng nhập họ tên nhân viên."_s;
    if (!data.start_on.isValid())
        return u"Vui lòng nhập ngày bắt đầu làm việc."_s;
    // Leaving on the starting day is allowed: with a start of 1 March, an end of 1 March passes
    // and 28 February is refused.
    if (data.end_on && (!data.end_on->isValid() || *data.end_on < data.start_on))
        return u"Ngày nghỉ việc không được trước ngày bắt đầu."_s;
    // Unlike the end day, a birth date equal to the start day is refused.
    if (data.date_of_birth &&
        (!data.date_of_birth->isValid() || *data.date_of_birth >= data.start_on))
        return u"Ngày sinh không hợp lệ."_s;
    // The number may be left blank, but a typed one needs exactly 9 or 12 digits, so 10 digits are
    // refused. Being static, the pattern is built once.
    static const QRegularExpression id_digits(u"^(\\d{9}|\\d{12})$"_s);
    if (const QString id_number = clean_text(data.id_number);
        !id_number.isEmpty() && !id_digits.match(id_number).hasMatch())
        return u"Số CMND/CCCD phải gồm 9 hoặc 12 chữ số."_s;
    // A blank phone is accepted here and never reaches validate_phone.
    if (!clean_text(data.phone).isEmpty())
        if (const auto message = validate_phone(data.phone))
            return message;
    if (const auto message = validate_email(data.email))
        return message;
    if (!is_option(models::STAFF_CONTRACTS, clean_text(data.contract)))
        return u"Loại hợp đồng không hợp lệ."_s;
    // Both ends are inclusive, so a salary of 0 passes.
    if (data.base_salary < 0 || data.base_salary > MAX_SALARY)
        return u"Mức lương không hợp lệ."_s;
    return std::nullopt;
}

// Only fills in a draft and stores nothing. Fields the account does not supply keep their
// defaults, and the result still has to pass validate when it is saved.
models::StaffRecordData StaffService::record_from_account(const store::Document &user)
{
    models::StaffRecordData data;
    data.user_id = id_text(user.get(u"_id"_s));
    data.full_name = account_name(user);
    data.phone = user.text(u"phone"_s);
    data.email = user.text(u"email"_s);
    data.start_on = server_today();
    return data;
}

// Gives the same empty answer for a missing record, another center's record and an actor without
// the right. Callers that want to tell the last case apart check can_manage themselves first.
std::optional<store::Document> StaffService::_find_own(const QString &record_id,
                                                       const Actor &actor) const
{
    if (!can_manage(actor))
        return std::nullopt;
    auto record = records_.find_by_id(record_id);
    if (!record || id_text(record->get(u"center_id"_s)) != actor.center_id)
        return std::nullopt;
    return record;
}

// Returns a refusal, or nothing when the link may be stored. It reads before the write, so it
// cannot rule out a link made in between; callers also handle the duplicate-key error on user_id.
std::optional<QString> StaffService::_check_account(const QString &user_id,
                                                    const QString &record_id,
                                                    const Actor &actor) const
{
    // A record does not need an account.
    if (user_id.isEmpty())
        return std::nullopt;
    const auto user = users_.find_by_id(user_id);
    if (!user || id_text(user->get(u"center_id"_s)) != actor.center_id)
        return ACCOUNT_NOT_FOUND;
    // Finding the record being saved is no conflict: it may keep its own account. A different id
    // means the account is already used.
    if (const auto linked = records_.find_by_user(user_id);
        linked && id_text(linked->get(u"_id"_s)) != record_id)
        return ACCOUNT_TAKEN;
    return std::nullopt;
}

void StaffService::_audit(const Actor &actor, const QString &action, const QString &record_id)
{
    audit_.log(actor.id, actor.name, action, STAFF_MODULE, {{u"staff_id"_s, record_id}},
               actor.center_id);
}

ResultWith<QString> StaffService::create_record(const models::StaffRecordData &data,
                                                const Actor &actor, const QString &record_id)
{
    using R = ResultWith<QString>;
    if (!can_manage(actor))
        return R::failure(NO_RIGHT);
    if (const auto refusal = validate(data))
        return R::failure(*refusal);
    // The id is fixed before anything is written, so the lookup, the account check, the insert and
    // the audit entry share it. An id that cannot be parsed is answered as not found.
    const auto chosen = record_id.isEmpty() ? models::new_id() : models::to_object_id(record_id);
    if (!chosen)
        return R::failure(NOT_FOUND);
    const QString id = chosen->to_hex();
    const QString added = u"Thêm hồ sơ nhân sự thành công."_s;
    // A retry after a lost reply finds the record it wrote.
    if (const auto stored = records_.find_by_id(id)) {
        // An id held by another center is answered like an unknown one. Within the center the
        // retry gets the first attempt's answer, and this path neither writes nor audits.
        if (id_text(stored->get(u"center_id"_s)) != actor.center_id)
            return R::failure(NOT_FOUND);
        return R::success(added, id);
    }
    if (const auto refusal = _check_account(data.user_id, id, actor))
        return R::failure(*refusal);
    try {
        records_.insert(models::with_id(
            *chosen, models::build_staff_record_doc(actor.center_id, data, server_now())));
    } catch (const store::DatabaseError &error) {
        // Another installation linked the account between the check and the write.
        if (is_duplicate_key_on(error, u"user_id"_s))
            return R::failure(ACCOUNT_TAKEN);
        // A clash on the id means a record under it appeared after the lookup above; that counts
        // as this write having succeeded. Other errors are passed on.
        if (!is_duplicate_id(error))
            throw;
    }
    _audit(actor, u"Thêm hồ sơ nhân sự %1"_s.arg(clean_text(data.full_name)), id);
    return R::success(added, id);
}

Result StaffService::update_record(const QString &record_id, const models::StaffRecordData &data,
                                   std::int64_t revision, const Actor &actor)
{
    if (!can_manage(actor))
        return Result::failure(NO_RIGHT);
    // _find_own checks the right too, but would report its lack as not found; the check above
    // gives the proper message.
    const auto record = _find_own(record_id, actor);
    if (!record)
        return Result::failure(NOT_FOUND);
    if (const auto refusal = validate(data))
        return Result::failure(*refusal);
    // The account is looked up only when the link changes, so saving other fields skips those
    // reads.
    if (id_text(record->get(u"user_id"_s)) != data.user_id)
        if (const auto refusal = _check_account(data.user_id, record_id, actor))
            return Result::failure(*refusal);
    try {
        // The write applies only while the stored revision is the one the dialog read. If it was
        // opened at 3 and the record has since moved on, nothing is written and the user is asked
        // to reload.
        if (!records_.update_at_revision(record_id, StaffRecordRepository::REVISION, revision,
                                         models::staff_record_fields(data)))
            return Result::failure(CHANGED_ELSEWHERE);
    } catch (const store::DatabaseError &error) {
        // The unique link has the last word if another installation took the account after
        // _check_account.
        if (is_duplicate_key_on(error, u"user_id"_s))
            return Result::failure(ACCOUNT_TAKEN);
        throw;
    }
    _audit(actor, u"Cập nhật hồ sơ nhân sự %1"_s.arg(clean_text(data.full_name)), record_id);
    return Result::success(u"Cập nhật hồ sơ nhân sự thành công."_s);
}

Result StaffService::remove_record(const QString &record_id, const Actor &actor)
{
    if (!can_manage(actor))
        return Result::failure(NO_RIGHT);
    const auto record = _find_own(record_id, actor);
    if (!record)
        return Result::failure(NOT_FOUND);
    // Read before the removal, since the message and the audit entry need it afterwards.
    const QString name = record->text(u"full_name"_s);
    // Payslips refer to the record by its id, so a record that has them is kept and marked instead
    // of removed.
    if (payslips_.any_for_staff(record_id)) {
        // An end day already entered is kept: a record ending 31 May stays at 31 May even when
        // removed in June.
        const auto end_on = record->get(u"end_on"_s).as_date();
        records_.mark_left(record_id, end_on ? end_on->to_qdate() : server_today());
        // Audited as an update, because the record still exists.
        _audit(actor, u"Cập nhật hồ sơ nhân sự %1"_s.arg(name), record_id);
        return Result::success(
            u"Hồ sơ %1 đã có phiếu lương nên được giữ lại và đánh dấu đã nghỉ."_s.arg(name));
    }
    records_.remove(record_id);
    _audit(actor, u"Xóa hồ sơ nhân sự %1"_s.arg(name), record_id);
    return Result::success(u"Đã xóa hồ sơ nhân sự %1."_s.arg(name));
}

ResultWith<StaffList> StaffService::list(const Actor &actor) const
{
    using R = ResultWith<StaffList>;
    if (!can_manage(actor))
        return R::failure(NO_RIGHT);
    StaffList found;
    found.records = records_.find_by_center(actor.center_id);
    // Collecting the linked ids first lets each account be tested in memory instead of by a query
    // of its own.
    QSet<QString> linked;
    for (const store::Document &record : found.records)
        linked.insert(id_text(record.get(u"user_id"_s)));
    // Every account, not a page of them: the list is sorted here and a center may have hundreds.
    for (store::Document &user :
         users_.find_all({{u"center_id"_s, models::to_object_id(actor.center_id)}}, 0, 0))
        if (!linked.contains(id_text(user.get(u"_id"_s))))
            found.accounts_without_record.push_back(std::move(user));
    // Sorted by the displayed name, username fallback included. Accounts with equal keys keep the
    // order in which the query returned them.
    std::stable_sort(found.accounts_without_record.begin(), found.accounts_without_record.end(),
                     [](const store::Document &a, const store::Document &b) {
                         return person_sort_key(account_name(a)) < person_sort_key(account_name(b));
                     });
    return R::success({}, std::move(found));
}

ResultWith<StaffRecordDetails> StaffService::get_record(const QString &record_id,
                                                        const Actor &actor) const
{
    using R = ResultWith<StaffRecordDetails>;
    if (!can_manage(actor))
        return R::failure(NO_RIGHT);
    auto record = _find_own(record_id, actor);
    if (!record)
        return R::failure(NOT_FOUND);
    // Must be read before the return statement moves the record away.
    const std::int64_t revision =
        StaffRecordRepository::revision(*record, StaffRecordRepository::REVISION);
    return R::success({}, {std::move(*record), revision});
}

} // namespace vantora
