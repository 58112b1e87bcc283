/*
 * Reads monthly payslips, alone or together with the pay rates, and changes them only while they
 * are drafts. Both writes put the draft status and the fields as the caller read them into the
 * filter, so a payslip paid or altered since then matches nothing and the call returns false. Once
 * a payslip is marked paid, neither write can match it again.
 */
#include "repositories/payslip_repository.h"

#include "models/base.h"
#include "utils/clock.h"

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

store::Document month_key(const QString &teacher_id, const QString &month)
{
    return {{u"teacher_id"_s, models::to_object_id(teacher_id)}, {u"month"_s, month}};
}

store::DateTime now()
{
    return store::DateTime::from_qdatetime(clock::now_utc());
}

} // namespace

std::vector<store::Document> PayslipRepository::find_months(const QString &center_id,
                                                            const QStringList &months) const
{
    const auto center = models::to_object_id(center_id);
    if (!center || months.isEmpty())
        return {};
    store::Array keys;
    for (const QString &month : months)
        keys.push_back(month);
    return collection().find(
        {{u"center_id"_s, *center}, {u"month"_s, store::Document{{u"$in"_s, keys}}}});
}

std::optional<store::Document> PayslipRepository::find_month(const QString &teacher_id,
                                                             const QString &month) const
{
    // Checked here because the key is built without looking at whether the id could be read.
    if (!models::to_object_id(teacher_id))
        return std::nullopt;
    return find_one(month_key(teacher_id, month));
}

PayslipRepository::RatesAndPayslips
PayslipRepository::find_with_rates(const QString &center_id, const QStringList &months,
                                   const QString &teacher_id) const
{
    const auto center = models::to_object_id(center_id);
    if (!center || months.isEmpty())
        return {};
    store::Document rates{{u"center_id"_s, *center}};
    if (!teacher_id.isEmpty())
        rates.set(u"teacher_id"_s, models::to_object_id(teacher_id));
    // Copied before the month is added: both queries share the center and the optional teacher,
    // but a month condition on the rates would match none of them.
    store::Document payslips = rates;
    store::Array keys;
    for (const QString &month : months)
        keys.push_back(month);
    payslips.set(u"month"_s, store::Document{{u"$in"_s, keys}});
    // Payslips have a month and rates none, which tells them apart in the one reply.
    const std::vector<store::Document> found = collection().aggregate({
        store::Document{{u"$match"_s, payslips}},
        store::Document{{u"$unionWith"_s,
                         store::Document{{u"coll"_s, u"pay_rates"_s},
                                         {u"pipeline"_s,
                                          store::Array{store::Document{{u"$match"_s, rates}}}}}}},
    });
    RatesAndPayslips result;
    for (const store::Document &doc : found)
        (doc.contains(u"month"_s) ? result.payslips : result.rates).push_back(doc);
    return result;
}

bool PayslipRepository::update_draft(const QString &teacher_id, const QString &month,
                                     const store::Document &fields,
                                     const store::Document &as_read) const
{
    store::Document filter = month_key(teacher_id, month);
    filter.set(u"status"_s, models::PAYSLIP_DRAFT);
    // Each field as read becomes a condition of equality. If the caller read a bonus of 200 and
    // 300 is stored now, the draft does not match and nothing is written. With no fields given,
    // the teacher, month and draft status alone decide.
    for (std::size_t i = 0; i < as_read.size(); ++i)
        filter.set(as_read.key_at(i), as_read.value_at(i));
    store::Document changes = fields;
    changes.set(u"updated_at"_s, now());
    return collection().update_many(filter, {{u"$set"_s, changes}}).matched > 0;
}

bool PayslipRepository::mark_paid(const QString &payslip_id, const QList<models::PayLine> &lines,
                                  std::int64_t total, const QString &method,
                                  const store::DateTime &paid_at, const QString &paid_by,
                                  const store::Document &as_read) const
{
    const auto id = models::to_object_id(payslip_id);
    if (!id)
        return false;
    // The lines and total are written in the same update as the status, so a payslip cannot be
    // seen as paid with the amounts of its draft. The update time is the caller's payment time,
    // not the clock's, so the two agree.
    const store::Document changes{
        {u"lines"_s, models::pay_lines_value(lines)},
        {u"total"_s, total},
        {u"status"_s, models::PAYSLIP_PAID},
        {u"method"_s, method},
        {u"paid_at"_s, paid_at},
        {u"paid_by"_s, models::to_object_id(paid_by)},
        {u"updated_at"_s, paid_at},
    };
    store::Document filter{{u"_id"_s, *id}, {u"status"_s, models::PAYSLIP_DRAFT}};
    for (std::size_t i = 0; i < as_read.size(); ++i)
        filter.set(as_read.key_at(i), as_read.value_at(i));
    // A match always changes the status from draft to paid, so modified tells whether this call
    // paid it; a second call finds no draft and returns false.
    return collection().update_many(filter, {{u"$set"_s, changes}}).modified > 0;
}

} // namespace vantora
