/*
 * Creates, edits, locks and deletes centers, together with the accounts that belong to them. The
 * changing methods share a pattern: read the center, refuse if it is missing, write, then audit
 * with the name from the document read at the start. Creation differs, as it makes two documents,
 * the center and its administrator, and may succeed with only the first. Uniqueness is finally
 * decided by the database, whose duplicate-key errors are turned into messages while other errors
 * go to the caller.
 */
#include "services/center_service.h"

#include "models/base.h"
#include "models/center.h"
#include "models/user.h"
#include "utils/clean_text.h"
#include "utils/constants.h"
#include "utils/duplicate_key.h"
#include "utils/id_text.h"
#include "utils/security.h"
#include "utils/validators.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString CENTERS_MODULE = u"centers"_s;
const QString CENTER_NOT_FOUND = u"Không tìm thấy trung tâm."_s;
const QString ADMIN_USERNAME_TAKEN = u"Tên đăng nhập admin đã tồn tại."_s;
const QString CODE_TAKEN = u"Mã trung tâm đã tồn tại."_s;

} // namespace

const QStringList CenterService::STATS_KEYS = {
    u"total_students"_s, u"total_teachers"_s,    u"total_classes"_s,
    u"active_classes"_s, u"tuition_collected"_s, u"tuition_pending"_s,
    u"revenue_month"_s,  u"expense_month"_s,     u"profit"_s,
    u"teacher_income"_s, u"new_students"_s,      u"left_students"_s,
};

// The filter for update_center(). The code, the lock flag and the subscription are absent on
// purpose of the rule: the last two change only through toggle_lock() and update_subscription(),
// and the code is set at creation.
const QStringList CenterService::EDITABLE_KEYS = {
    u"name"_s,        u"email"_s,          u"phone"_s,          u"address"_s,
    u"website"_s,     u"tax_code"_s,       u"bank_info"_s,      u"logo_path"_s,
    u"report_info"_s, u"representative"_s, u"signature_path"_s,
};

store::Document CenterService::empty_stats()
{
    store::Document stats;
    // Each key gets a 64-bit zero, so a reader finds a number under every name in STATS_KEYS.
    for (const QString &key : STATS_KEYS)
        stats.set(key, std::int64_t{0});
    return stats;
}

// On success the value is the new center's id, even when the administrator account was refused;
// the message then says what is still to be done.
ResultWith<QString> CenterService::create_center(
    const QString &name, const QString &code, const QString &admin_username,
    const QString &admin_password, const QString &admin_full_name, const QString &address,
    const QString &phone, const QString &email, const Actor &actor, const CenterExtras &extras)
{
    using R = ResultWith<QString>;
    // The validators all run while the list is built, and the first message in this order is
    // shown. With both the name and the phone wrong, the user hears about the name.
    for (const auto &message :
         {validate_required(name, u"Tên trung tâm"_s), validate_required(code, u"Mã trung tâm"_s),
          validate_required(admin_username, u"Tên đăng nhập admin"_s),
          validate_required(admin_password, u"Mật khẩu admin"_s),
          validate_required(admin_full_name, u"Họ tên admin"_s), validate_email(email),
          validate_phone(phone)})
        if (message)
            return R::failure(*message);

    static const QRegularExpression code_pattern(
        QRegularExpression::anchoredPattern(u"[A-Z0-9_-]+"_s));
    // The code is tested in its cleaned, upper-case form, so "ab-01" is judged as "AB-01" and
    // passes, while "ab.01" fails on the dot. The anchored pattern also refuses an empty code.
    if (!code_pattern.match(clean_text(code).toUpper()).hasMatch())
        return R::failure(u"Mã trung tâm chỉ được chứa chữ in hoa, số, _ và -."_s);
    // These two lookups catch the usual case before anything is written. They cannot exclude
    // another computer taking the code or name a moment later, which is why the inserts below
    // handle duplicates again.
    if (centers_.code_exists(code))
        return R::failure(CODE_TAKEN);
    if (users_.username_exists(admin_username))
        return R::failure(ADMIN_USERNAME_TAKEN);

    // Hashing first keeps the two inserts close together.
    const QString password_hash = hash_password(admin_password);
    QString center_id;
    try {
        center_id = centers_.insert(models::build_center_doc(
            name, code, address, phone, email, extras.website, extras.representative,
            extras.tax_code, extras.bank_info, extras.report_info));
    } catch (const store::DatabaseError &error) {
        if (is_duplicate_key_on(error, u"code"_s))
            return R::failure(CODE_TAKEN);
        throw;
    }

    // The center stays when its administrator is refused: the centers screen offers to add one.
    QString admin_refusal;
    try {
        users_.insert(models::build_user_doc(admin_username, password_hash, admin_full_name,
                                             role_value(UserRole::CENTER_ADMIN), center_id, email));
    } catch (const store::DatabaseError &error) {
        // The email was checked for its form but not looked up beforehand, so a used address first
        // shows here. A refusal is kept as text instead of returned, because the center already
        // exists and its creation must still be audited.
        if (is_duplicate_key_on(error, u"username"_s))
            admin_refusal = ADMIN_USERNAME_TAKEN;
        else if (is_duplicate_key_on(error, u"email"_s))
            admin_refusal = u"Email đã được sử dụng."_s;
        else
            throw;
    }

    // The id goes into the record's data and not into the center argument, so the record itself is
    // not filed under the center.
    audit_.log(actor.id, actor.name, u"Tạo trung tâm %1 (%2)"_s.arg(name, code), CENTERS_MODULE,
               {{u"center_id"_s, center_id}});
    if (!admin_refusal.isEmpty())
        return R::success(u"Đã tạo trung tâm '%1' nhưng chưa tạo được tài khoản admin: %2 "
                          u"Vui lòng thêm admin bằng nút \"+ Admin\"."_s.arg(name, admin_refusal),
                          center_id);
    return R::success(u"Tạo trung tâm '%1' thành công."_s.arg(name), center_id);
}

Result CenterService::update_center(const QString &center_id, const store::Document &updates,
                                    const Actor &actor)
{
    store::Document fields;
    // Keys outside the list are dropped without a message. Updates with "name" and "code" write
    // just the name, and updates with "code" alone end in the refusal below.
    for (std::size_t i = 0; i < updates.size(); ++i)
        if (EDITABLE_KEYS.contains(updates.key_at(i)))
            fields.set(updates.key_at(i), models::clean_value(updates.value_at(i)));
    if (fields.empty())
        return Result::failure(u"Không có thông tin cần cập nhật."_s);

    const auto center = centers_.find_by_id(center_id);
    if (!center)
        return Result::failure(CENTER_NOT_FOUND);
    if (!centers_.update(center_id, fields))
        return Result::failure(u"Không thể cập nhật trung tâm."_s);

    // The center was read before the update, so a renamed center appears here under its old name,
    // with the new one among the fields.
    audit_.log(actor.id, actor.name, u"Cập nhật trung tâm %1"_s.arg(center->text(u"name"_s)),
               CENTERS_MODULE, fields, id_text(center->get(u"_id"_s)));
    return Result::success(u"Cập nhật trung tâm thành công."_s);
}

Result CenterService::toggle_lock(const QString &center_id, const Actor &actor)
{
    const auto center = centers_.find_by_id(center_id);
    if (!center)
        return Result::failure(CENTER_NOT_FOUND);
    // The new state is the opposite of the one just read, not a wish of the caller.
    // AuthService::login() reads the same flag and turns away the center's users while it is set.
    const bool locking = !center->get(u"is_locked"_s).truthy();
    if (!centers_.lock_center(center_id, locking))
        return Result::failure(u"Không thể thay đổi trạng thái trung tâm."_s);

    audit_.log(
        actor.id, actor.name,
        (locking ? u"Khóa trung tâm %1"_s : u"Mở khóa trung tâm %1"_s).arg(center->text(u"name"_s)),
        CENTERS_MODULE, {{u"is_locked"_s, locking}});
    return Result::success(locking ? u"Đã khóa trung tâm."_s : u"Đã mở khóa trung tâm."_s);
}

Result CenterService::delete_center(const QString &center_id, const Actor &actor)
{
    // The center must be found before anything is deleted. The filter below uses the _id of this
    // document and not the text passed in, since an ill-formed id could match accounts that have
    // no center.
    const auto center = centers_.find_by_id(center_id);
    if (!center)
        return Result::failure(CENTER_NOT_FOUND);
    // The one write outside a repository operation: all accounts of the center in one request.
    users_.collection().delete_many({{u"center_id"_s, center->get(u"_id"_s)}});
    // Accounts go before their center. The other way round, a failure in between would leave
    // accounts pointing to a center that no longer exists, and login lets such accounts in.
    if (!centers_.remove(center_id))
        return Result::failure(u"Không thể xóa trung tâm."_s);

    const QString name = center->text(u"name"_s);
    audit_.log(actor.id, actor.name, u"Xóa trung tâm %1 (%2)"_s.arg(name, center->text(u"code"_s)),
               CENTERS_MODULE, {{u"center_id"_s, center_id}});
    return Result::success(u"Đã xóa trung tâm '%1' và các tài khoản liên quan."_s.arg(name));
}

std::vector<store::Document> CenterService::get_all_centers() const
{
    // Sorted by name, ascending, and cut off at the repository's default limit.
    return centers_.find_all({}, 0, BaseRepository::DEFAULT_LIMIT, {{u"name"_s, 1}});
}

std::optional<store::Document> CenterService::get_center(const QString &center_id) const
{
    return centers_.find_by_id(center_id);
}

Result CenterService::update_subscription(const QString &center_id, const QString &plan,
                                          std::int64_t max_teachers, const Actor &actor)
{
    const auto center = centers_.find_by_id(center_id);
    if (!center)
        return Result::failure(CENTER_NOT_FOUND);
    // Starts from the stored subscription because the update below replaces the whole
    // sub-document. Setting the two keys on a fresh one would lose whatever else is kept in it.
    store::Document subscription = center->get(u"subscription"_s).as_document();
    subscription.set(u"plan"_s, plan);
    subscription.set(u"max_teachers"_s, max_teachers);
    store::Document fields{{u"subscription"_s, subscription}};
    if (!centers_.update(center_id, fields))
        return Result::failure(u"Không thể cập nhật gói đăng ký."_s);

    audit_.log(actor.id, actor.name,
               u"Cập nhật subscription trung tâm %1"_s.arg(center->text(u"name"_s)), CENTERS_MODULE,
               subscription, id_text(center->get(u"_id"_s)));
    return Result::success(u"Cập nhật gói đăng ký thành công."_s);
}

store::Document CenterService::get_center_stats(const QString &center_id) const
{
    // Starting from the full set means that an ill-formed id still gives a document with all the
    // keys.
    store::Document stats = empty_stats();
    // An ill-formed id would match accounts without a center: it counts no teachers.
    if (models::to_object_id(center_id))
        stats.set(u"total_teachers"_s,
                  users_.count_by_role(center_id, role_value(UserRole::TEACHER)));
    return stats;
}

} // namespace vantora
