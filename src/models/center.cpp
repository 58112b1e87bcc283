/*
 * Builds the stored record of a new center from plain text values. The common fields come from
 * base_fields, called here without a center id, since the record is itself a center. Every text
 * passed in goes through clean_text, and the state that a new center starts with is then filled
 * in: no images, not locked, and a basic subscription.
 */
#include "models/center.h"

#include "models/base.h"
#include "utils/clean_text.h"
#include "utils/clock.h"
#include "utils/constants.h"

namespace vantora::models {

store::Document build_center_doc(const QString &name, const QString &code, const QString &address,
                                 const QString &phone, const QString &email, const QString &website,
                                 const QString &representative, const QString &tax_code,
                                 const QString &bank_info, const QString &report_info)
{
    store::Document doc = base_fields();
    doc.set(QStringLiteral("name"), clean_text(name));
    // Upper-casing after cleaning stores "ab1" and "AB1" as the same code.
    doc.set(QStringLiteral("code"), clean_text(code).toUpper());
    doc.set(QStringLiteral("logo_path"), QString());
    doc.set(QStringLiteral("signature_path"), QString());
    doc.set(QStringLiteral("address"), clean_text(address));
    doc.set(QStringLiteral("phone"), clean_text(phone));
    doc.set(QStringLiteral("email"), clean_text(email));
    doc.set(QStringLiteral("website"), clean_text(website));
    doc.set(QStringLiteral("representative"), clean_text(representative));
    doc.set(QStringLiteral("tax_code"), clean_text(tax_code));
    doc.set(QStringLiteral("bank_info"), clean_text(bank_info));
    doc.set(QStringLiteral("report_info"), clean_text(report_info));
    doc.set(QStringLiteral("is_locked"), false);
    // max_teachers and free_teachers start from the same constant and used_teachers from 0.
    // start_date takes its own clock reading, and a null end_date means no end is recorded.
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
