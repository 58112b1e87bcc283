/*
 * Reads and saves a center's receiving bank account. A save checks the role, cleans the typed
 * text, tests it against the bank list and the QR builder, writes it at the caller's revision and
 * then logs it. That revision links the two directions: from_doc hands it out and save_account
 * expects it back. Refused input comes back as a message for the user.
 */
#include "services/bank_account_service.h"

#include "models/base.h"
#include "utils/vietqr.h"

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString TUITION_MODULE = u"tuition"_s;
const QString NOT_ALLOWED = u"Bạn không có quyền sửa tài khoản nhận tiền."_s;
const QString CHOOSE_BANK = u"Vui lòng chọn ngân hàng."_s;
const QString NAME_REQUIRED = u"Vui lòng nhập tên chủ tài khoản."_s;
const QString NAME_TOO_LONG = u"Tên chủ tài khoản tối đa 50 ký tự."_s;
const QString CHANGED_ELSEWHERE =
    u"Tài khoản nhận tiền vừa được thay đổi trên máy khác. Vui lòng mở lại để xem thông tin mới."_s;

BankAccount from_doc(const store::Document &doc)
{
    return {doc.text(u"bin"_s), doc.text(u"bank_name"_s), doc.text(u"account_number"_s),
            doc.text(u"account_name"_s), doc.get(u"revision"_s).as_int64()};
}

} // namespace

// The center id is tested as well as the role, so an accountant without a center is refused.
bool BankAccountService::can_change(const Actor &actor)
{
    return !actor.center_id.isEmpty() &&
           (actor.role == UserRole::CENTER_ADMIN || actor.role == UserRole::ACCOUNTANT);
}

std::optional<BankAccount> BankAccountService::get_account(const Actor &actor) const
{
    // Missing permission and no stored account both give nullopt, so a caller cannot tell them
    // apart.
    if (!actor.has_permission(TUITION_MODULE))
        return std::nullopt;
    const std::optional<store::Document> stored = accounts_.find_for_center(actor.center_id);
    if (!stored)
        return std::nullopt;
    return from_doc(*stored);
}

vietqr::ProposedAccount BankAccountService::proposed_account(const Actor &actor) const
{
    // An id that does not parse as an object id gives an empty proposal before any lookup.
    if (!actor.has_permission(TUITION_MODULE) || !models::to_object_id(actor.center_id))
        return {};
    const std::optional<store::Document> center = centers_.find_by_id(actor.center_id);
    return center ? vietqr::propose_account(center->text(QStringLiteral("bank_info")))
                  : vietqr::ProposedAccount{};
}

ResultWith<BankAccount> BankAccountService::save_account(const models::BankAccountData &data,
                                                         std::int64_t revision, const Actor &actor)
{
    using R = ResultWith<BankAccount>;
    if (!can_change(actor))
        return R::failure(NOT_ALLOWED);
    // The checks, the write and the audit text all use this cleaned copy. "1234 5678" becomes
    // "12345678".
    const models::BankAccountData clean{
        data.bin.trimmed(),
        // Banking apps show numbers grouped; only the digits are the number.
        QString(data.account_number).remove(u' ').trimmed(),
        data.account_name.normalized(QString::NormalizationForm_C).simplified()};
    const std::optional<vietqr::Bank> bank = vietqr::find_bank(clean.bin);
    // Tested before the unknown bank, so an empty choice gets its own message.
    if (clean.bin.isEmpty())
        return R::failure(CHOOSE_BANK);
    if (!bank)
        return R::failure(u"Ngân hàng không có trong danh sách."_s);
    // The QR code's own rules decide what a usable account number is.
    const ResultWith<QString> encodable =
        vietqr::build_payload({clean.bin, clean.account_number, 1, {}});
    // The payload is dropped; only ok and message count here.
    if (!encodable.ok)
        return R::failure(encodable.message);
    if (clean.account_name.isEmpty())
        return R::failure(NAME_REQUIRED);
    // Measured after NFC, so a letter typed with a separate accent counts in its composed form.
    if (clean.account_name.size() > MAX_NAME_LENGTH)
        return R::failure(NAME_TOO_LONG);

    // The name stored is the one from the bank list.
    const std::optional<store::Document> saved = accounts_.save_at_revision(
        actor.center_id, revision, models::bank_account_fields(clean, bank->name));
    if (!saved)
        return R::failure(CHANGED_ELSEWHERE);
    audit_.log(actor.id, actor.name,
               u"Sửa tài khoản nhận tiền: %1 %2"_s.arg(bank->name, clean.account_number),
               TUITION_MODULE, {}, actor.center_id);
    // Answers from the saved document, so the caller holds the revision to name next time.
    return R::success(u"Đã lưu tài khoản nhận tiền."_s, from_doc(*saved));
}

} // namespace vantora
