#include "models/center.h"

#include "models/base.h"
#include "utils/clock.h"
#include "utils/constants.h"

namespace vantora::models {

store::Document build_center_doc(const QString &name, const QString &code, const QString &address,
                                 const QString &phone, const QString &email, const QString &website,
                                 const QString &representative, const QString &tax_code,
                                 const QString &bank_info, const QString &report_info)
{
    store::Document doc = base_fields();
    doc.set(QStringLiteral("name"), name.trimmed());
    doc.set(QStringLiteral("code"), code.trimmed().toUpper());
    doc.set(QStringLiteral("logo_path"), QString());
    doc.set(QStringLiteral("signature_path"), QString());
    doc.set(QStringLiteral("address"), address.trimmed());
    doc.set(QStringLiteral("phone"), phone.trimmed());
    doc.set(QStringLiteral("email"), email.trimmed());
    doc.set(QStringLiteral("website"), website.trimmed());
    doc.set(QStringLiteral("representative"), representative.trimmed());
    doc.set(QStringLiteral("tax_code"), tax_code.trimmed());
    doc.set(QStringLiteral("bank_info"), bank_info.trimmed());
    doc.set(QStringLiteral("report_info"), report_info.trimmed());
    doc.set(QStringLiteral("is_locked"), false);
    doc.set(QStringLiteral("subscription"),
            store::Document{
                {QStringLiteral("plan"), QStringLiteral("basic")},
                {QStringLiteral("start_date"), store::DateTime::from_qdatetime(clock::now_utc())},
                {QStringLiteral("end_date"), store::Null{}},
                {QStringLiteral("max_teachers"), FREE_TEACHER_SLOTS},
                {QStringLiteral("free_teachers"), FREE_TEACHER_SLOTS},
                {QStringLiteral("used_teachers"), 0},
            });
    return doc;
}

} // namespace vantora::models
