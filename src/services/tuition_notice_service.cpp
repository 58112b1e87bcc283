/*
 * Builds tuition notices: open bills go in, one record per student comes out, with payments, names
 * and the earliest due date joined to them. Both public calls first pass refusal_for, then select
 * the bills, then share _records for the join, which checks neither rights nor month itself. They
 * differ in what leaves nothing to print: student_notice keeps a fully paid student, month_notices
 * drops records whose left() is zero. The bank account is read last, once there is a notice to
 * print.
 */
#include "services/tuition_notice_service.h"

#include "models/tuition_bill.h"
#include "services/tuition_service.h"
#include "utils/id_text.h"
#include "utils/text_order.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <optional>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {
// Why the actor gets no notices of the month, when they get none.
std::optional<QString> refusal_for(const QString &month, const Actor &actor)
{
    if (!TuitionService::can_use(actor))
        return TuitionService::NO_RIGHT;
    if (!models::month_first_day(month))
        return u"Tháng không hợp lệ."_s;
    return std::nullopt;
}
} // namespace

std::int64_t NoticeRecord::left() const
{
    // Each line is floored at zero before it is added, so an overpaid bill cannot hide a debt on
    // another: 600 paid on a bill of 500 beside nothing paid on one of 300 gives 300, not 200.
    std::int64_t total = 0;
    for (const Line &line : lines)
        total += std::max<std::int64_t>(0, line.amount - line.discount - line.paid);
    return total;
}

std::vector<NoticeRecord> TuitionNoticeService::_records(const std::vector<store::Document> &bills,
                                                         const QString &month,
                                                         const Actor &actor) const
{
    QStringList bill_ids;
    QStringList student_ids;
    for (const store::Document &bill : bills) {
        bill_ids << id_text(bill.get(u"_id"_s));
        student_ids << id_text(bill.get(u"student_id"_s));
    }
    student_ids.removeDuplicates();
    const std::map<QString, std::int64_t> paid = receipts_.paid_by_bills(actor.center_id, bill_ids);
    QHash<QString, store::Document> students;
    QHash<QString, store::Document> classes;
    // One read returns students and classes mixed, and the tuition_fee key marks a class. No user
    // ids are passed, so accounts need no telling apart here.
    for (store::Document &found : bills_.find_names(student_ids, actor.center_id, {})) {
        const QString id = id_text(found.get(u"_id"_s));
        if (found.contains(u"tuition_fee"_s))
            classes.insert(id, std::move(found));
        else
            students.insert(id, std::move(found));
    }

    std::map<QString, NoticeRecord> by_student;
    for (const store::Document &bill : bills) {
        const QString student_id = id_text(bill.get(u"student_id"_s));
        const auto student = students.constFind(student_id);
        // A bill whose student was not found gets no line and no notice.
        if (student == students.constEnd())
            continue;
        NoticeRecord &record = by_student[student_id];
        // An empty student_id means the map has just created this record, so the heading is filled
        // from the student's first bill and later bills only add lines.
        if (record.student_id.isEmpty()) {
            record.student_id = student_id;
            record.student_name = student->text(u"full_name"_s);
            record.student_code = student->text(u"code"_s);
            record.parent_name = student->text(u"parent_name"_s);
            record.month = month;
        }
        // A class that was not found gives an empty document, and the line still keeps its money.
        const store::Document klass = classes.value(id_text(bill.get(u"class_id"_s)));
        const auto found = paid.find(id_text(bill.get(u"_id"_s)));
        record.lines.append({klass.text(u"code"_s), klass.text(u"name"_s),
                             bill.get(u"amount"_s).as_int64(), bill.get(u"discount"_s).as_int64(),
                             found == paid.end() ? 0 : found->second});
        if (const auto due = bill.get(u"due_date"_s).as_date()) {
            const QDate day = due->to_qdate();
            // The earliest date wins: bills due on 10 and 5 May give 5 May, and a bill without a
            // due date changes nothing.
            if (!record.due_date.isValid() || day < record.due_date)
                record.due_date = day;
        }
    }
    std::vector<NoticeRecord> records;
    for (auto &[id, record] : by_student) {
        std::sort(record.lines.begin(), record.lines.end(),
                  [](const NoticeRecord::Line &a, const NoticeRecord::Line &b) {
                      return text_less(a.class_code, b.class_code);
                  });
        records.push_back(std::move(record));
    }
    // The map handed the records over in id order; this puts them in name order, with the student
    // code deciding between equal names.
    std::sort(records.begin(), records.end(), [](const NoticeRecord &a, const NoticeRecord &b) {
        const QString a_key = person_sort_key(a.student_name);
        const QString b_key = person_sort_key(b.student_name);
        return a_key != b_key ? a_key < b_key : a.student_code < b.student_code;
    });
    return records;
}

ResultWith<TuitionNotices> TuitionNoticeService::student_notice(const QString &student_id,
                                                                const QString &month,
                                                                const Actor &actor) const
{
    using R = ResultWith<TuitionNotices>;
    if (const auto refusal = refusal_for(month, actor))
        return R::failure(*refusal);
    std::vector<store::Document> bills;
    // The query is given only the student, so the month and the center are tested here; the center
    // test keeps out bills that belong to another one.
    for (store::Document &bill : bills_.find_open_by_student(student_id))
        if (bill.text(u"month"_s) == month && id_text(bill.get(u"center_id"_s)) == actor.center_id)
            bills.push_back(std::move(bill));
    TuitionNotices result{month, _records(bills, month, actor), std::nullopt};
    if (result.notices.empty())
        return R::failure(
            u"Học sinh không có phiếu học phí tháng %1."_s.arg(models::month_label(month)));
    result.account = accounts_.get_account(actor);
    return R::success({}, std::move(result));
}

ResultWith<TuitionNotices> TuitionNoticeService::month_notices(const QString &month,
                                                               const QString &class_id,
                                                               const Actor &actor) const
{
    using R = ResultWith<TuitionNotices>;
    if (const auto refusal = refusal_for(month, actor))
        return R::failure(*refusal);
    std::vector<store::Document> bills;
    for (store::Document &bill : bills_.find_month(actor.center_id, month, class_id))
        if (bill.text(u"status"_s) == models::BILL_OPEN)
            bills.push_back(std::move(bill));
    TuitionNotices result{month, {}, std::nullopt};
    // Payment does not change a bill's status, so open bills may be fully paid; that shows only
    // after _records has joined the receipts.
    for (NoticeRecord &record : _records(bills, month, actor))
        if (record.left() > 0)
            result.notices.push_back(std::move(record));
    if (result.notices.empty())
        return R::failure(
            u"Không có học sinh nào còn nợ học phí tháng %1."_s.arg(models::month_label(month)));
    result.account = accounts_.get_account(actor);
    return R::success({}, std::move(result));
}

} // namespace vantora
