/*
 * Builds teachers' per-lesson rates and monthly payslips, and converts payslip lines to and from
 * their stored form. build_payslip_doc embeds the lines through pay_lines_value, and pay_lines
 * reads them back. No pay is calculated here: line amounts and the payslip total are stored as the
 * caller worked them out, so the caller must keep them in agreement.
 */
#include "models/pay.h"

#include "models/base.h"
#include "utils/id_text.h"

using namespace Qt::StringLiterals;

namespace vantora::models {

store::Document build_pay_rate_doc(const QString &center_id, const QString &teacher_id,
                                   const QString &class_id, std::int64_t per_lesson)
{
    store::Document doc = base_fields(center_id);
    doc.set(u"teacher_id"_s, to_object_id(teacher_id));
    // The key is written even for a default rate with an empty class_id, so both kinds of rate
    // have the same shape.
    doc.set(u"class_id"_s, to_object_id(class_id));
    doc.set(u"per_lesson"_s, per_lesson);
    return doc;
}

// A missing rate is stored as null and not as 0, which keeps "no rate set" apart from a rate that
// really is zero.
store::Array pay_lines_value(const QList<PayLine> &lines)
{
    store::Array out;
    for (const PayLine &line : lines)
        out.push_back(store::Document{
            {u"class_id"_s, to_object_id(line.class_id)},
            {u"lessons"_s, line.lessons},
            {u"rate"_s, line.rate ? store::Value(*line.rate) : store::Value(store::Null{})},
            {u"amount"_s, line.amount},
        });
    return out;
}

QList<PayLine> pay_lines(const store::Value &lines)
{
    QList<PayLine> out;
    for (const store::Value &item : lines.as_array()) {
        const store::Document &line = item.as_document();
        // The number test restores that difference: a stored 0 becomes an optional holding 0,
        // while null becomes nullopt.
        const store::Value rate = line.get(u"rate"_s);
        out.append({id_text(line.get(u"class_id"_s)), line.get(u"lessons"_s).as_int64(),
                    rate.is_number() ? std::optional(rate.as_int64()) : std::nullopt,
                    line.get(u"amount"_s).as_int64()});
    }
    return out;
}

store::Document build_payslip_doc(const QString &center_id, const QString &teacher_id,
                                  const QString &month, const QList<PayLine> &lines,
                                  std::int64_t bonus, std::int64_t deduction, const QString &note,
                                  std::int64_t total)
{
    store::Document doc = base_fields(center_id);
    doc.set(u"teacher_id"_s, to_object_id(teacher_id));
    doc.set(u"month"_s, month);
    doc.set(u"lines"_s, pay_lines_value(lines));
    doc.set(u"bonus"_s, bonus);
    doc.set(u"deduction"_s, deduction);
    doc.set(u"note"_s, note.trimmed());
    // Taken as given, not derived from lines, bonus and deduction; a change to any of those needs
    // a new total from the caller.
    doc.set(u"total"_s, total);
    doc.set(u"status"_s, PAYSLIP_DRAFT);
    doc.set(u"paid_at"_s, store::Null{});
    doc.set(u"paid_by"_s, store::Null{});
    return doc;
}

} // namespace vantora::models
