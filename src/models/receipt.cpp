/*
 * Numbers receipts and builds and reads their documents. receipt_number writes the text that
 * receipt_number_pattern describes and receipt_number_value reads back, so a change of format must
 * reach all of them. build_receipt_doc writes a receipt in exactly the state that is_unconfirmed
 * recognises.
 */
#include "models/receipt.h"

#include "models/base.h"
#include "utils/id_text.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vantora::models {

QString receipt_number(int number)
{
    // Six is a least width, filled with zeros: 123 gives "PT000123" and 1000000 gives "PT1000000".
    return u"PT%1"_s.arg(number, 6, 10, QLatin1Char('0'));
}

QString receipt_number_pattern()
{
    // Six digits, or seven to nine without a leading zero: one text per number, and any of
    // them fits an int.
    return u"\\APT([0-9]{6}|[1-9][0-9]{6,8})\\z"_s;
}

std::optional<int> receipt_number_value(const QString &number)
{
    static const QRegularExpression pattern(receipt_number_pattern());
    const QRegularExpressionMatch match = pattern.match(number);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

bool receipt_number_before(const QString &a, const QString &b)
{
    // Compares numbers because texts would sort "PT1000000" before "PT999999". A text that is no
    // receipt number counts as 0.
    return receipt_number_value(a).value_or(0) < receipt_number_value(b).value_or(0);
}

store::Document build_receipt_doc(const QString &center_id, const QString &number,
                                  const ReceiptData &data, const QString &collected_by,
                                  const QDateTime &at)
{
    store::Document doc = base_fields(center_id, at);
    // A retry passes the id of its first try, and the document must carry that id to be found
    // again.
    if (const auto id = to_object_id(data.id))
        doc = with_id(*id, doc);
    store::Array lines;
    std::int64_t total = 0;
    for (const ReceiptLine &line : data.lines) {
        lines.push_back(store::Document{{u"bill_id"_s, to_object_id(line.bill_id)},
                                        {u"amount"_s, line.amount}});
        // Summed in the loop that stores the lines, so total and lines agree; no lines give 0.
        total += line.amount;
    }
    doc.set(u"number"_s, number);
    doc.set(u"student_id"_s, to_object_id(data.student_id));
    doc.set(u"payer_name"_s, data.payer_name.trimmed());
    // Copied from created_at, so both hold the same instant; base_fields must have run first.
    doc.set(u"paid_at"_s, doc.get(u"created_at"_s));
    doc.set(u"method"_s, data.method);
    doc.set(u"lines"_s, lines);
    doc.set(u"total"_s, total);
    doc.set(u"note"_s, data.note.trimmed());
    doc.set(u"collected_by"_s, to_object_id(collected_by));
    doc.set(u"status"_s, RECEIPT_VOID);
    doc.set(u"void_reason"_s, QString());
    doc.set(u"voided_by"_s, store::Null{});
    doc.set(u"voided_at"_s, store::Null{});
    return doc;
}

QList<ReceiptLine> receipt_lines(const store::Value &lines)
{
    QList<ReceiptLine> result;
    for (const store::Value &item : lines.as_array()) {
        const store::Document &line = item.as_document();
        result.append({id_text(line.get(u"bill_id"_s)), line.get(u"amount"_s).as_int64()});
    }
    return result;
}

bool is_unconfirmed(const store::Document &receipt)
{
    // Both tests are needed: a receipt voided later has a void time, and a valid one has another
    // status.
    return receipt.text(u"status"_s) == RECEIPT_VOID && !receipt.get(u"voided_at"_s).as_datetime();
}

} // namespace vantora::models
