#include "services/cash_book_service.h"

#include "models/base.h"
#include "services/server_time.h"
#include "store/database_error.h"
#include "utils/clean_text.h"
#include "utils/duplicate_key.h"
#include "utils/id_text.h"
#include "utils/money.h"
#include "utils/xlsx_writer.h"

#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString MODULE = u"finance"_s;

QString no_access()
{
    return u"Bạn không có quyền quản lý tài chính."_s;
}

QString entry_not_found()
{
    return u"Không tìm thấy khoản thu chi."_s;
}

QString kind_word(const QString &kind)
{
    return kind == models::CASH_INCOME ? u"thu"_s : u"chi"_s;
}

QHash<QString, QString> names_by_id(const std::vector<store::Document> &documents,
                                    const QString &key)
{
    QHash<QString, QString> names;
    for (const store::Document &doc : documents)
        names.insert(id_text(doc.get(u"_id"_s)), doc.text(key));
    return names;
}

void add_to(PeriodTotals &totals, const CashBookLine &line)
{
    if (line.kind == models::CASH_INCOME) {
        totals.income += line.amount;
        totals.income_by_category[line.category] += line.amount;
    } else {
        totals.expense += line.amount;
        totals.expense_by_category[line.category] += line.amount;
    }
}

} // namespace

QString cash_kind_label(const QString &kind)
{
    return kind == models::CASH_INCOME ? u"Thu"_s : u"Chi"_s;
}

QString payment_method_label(const QString &method)
{
    if (method == models::METHOD_CASH)
        return u"Tiền mặt"_s;
    if (method == models::METHOD_TRANSFER)
        return u"Chuyển khoản"_s;
    return {};
}

bool CashBookService::can_read(const Actor &actor)
{
    return !actor.center_id.isEmpty() && actor.role != UserRole::TEACHER &&
           actor.has_permission(MODULE);
}

bool CashBookService::can_void(const Actor &actor)
{
    return can_read(actor) &&
           (actor.role == UserRole::CENTER_ADMIN || actor.role == UserRole::ACCOUNTANT);
}

ResultWith<CashBook> CashBookService::cash_book(const Period &period, const Actor &actor) const
{
    if (!can_read(actor))
        return ResultWith<CashBook>::failure(no_access());
    if (!period.is_valid())
        return ResultWith<CashBook>::failure(u"Khoảng thời gian không hợp lệ."_s);
    const std::vector<CashBookLine> lines = figures_.cash_book(actor.center_id, period);
    QStringList student_ids;
    QStringList teacher_ids;
    for (const CashBookLine &line : lines) {
        if (line.source == CashBookLine::Source::receipt)
            student_ids << line.person_id;
        else if (line.source == CashBookLine::Source::payslip)
            teacher_ids << line.person_id;
    }
    student_ids.removeDuplicates();
    teacher_ids.removeDuplicates();
    const QHash<QString, QString> students =
        names_by_id(students_.find_by_ids(student_ids), u"full_name"_s);
    const QHash<QString, QString> teachers =
        names_by_id(users_.find_by_ids(teacher_ids), u"full_name"_s);

    CashBook book;
    book.period = period;
    book.rows.reserve(lines.size());
    const bool voids = can_void(actor);
    for (const CashBookLine &line : lines) {
        CashBookRow row{line, {}, {}, false};
        switch (line.source) {
        case CashBookLine::Source::receipt:
            row.source = u"Phiếu thu %1"_s.arg(line.reference);
            row.description = u"Học phí – %1"_s.arg(students.value(line.person_id));
            break;
        case CashBookLine::Source::payslip:
            row.source = u"Phiếu lương %1"_s.arg(month_label(line.reference));
            row.description = u"Lương %1 tháng %2"_s.arg(teachers.value(line.person_id),
                                                         month_label(line.reference));
            break;
        case CashBookLine::Source::entry:
            row.source = u"Thu chi"_s;
            row.description = line.description;
            row.can_void = voids;
            break;
        }
        add_to(book.totals, line);
        book.rows.push_back(std::move(row));
    }
    return ResultWith<CashBook>::success({}, std::move(book));
}

Result CashBookService::add_entry(const CashEntryInput &input, const Actor &actor)
{
    if (!can_read(actor))
        return Result::failure(no_access());
    if (!models::manual_categories(input.kind).contains(input.category))
        return Result::failure(u"Danh mục không hợp lệ."_s);
    const auto amount = money::parse(input.amount);
    if (!amount)
        return Result::failure(money::invalid_message());
    if (*amount == 0)
        return Result::failure(u"Số tiền phải lớn hơn 0."_s);
    if (!input.date.isValid())
        return Result::failure(u"Ngày không hợp lệ."_s);
    // Today by the server's clock, in this computer's time zone, like the stored times below.
    const QDateTime now = server_now();
    if (input.date > now.toLocalTime().date())
        return Result::failure(u"Ngày thu chi không được sau hôm nay."_s);
    if (payment_method_label(input.method).isEmpty())
        return Result::failure(u"Hình thức thanh toán không hợp lệ."_s);
    const models::CashEntryData data{
        input.kind,  input.category, *amount, input.date, clean_text(input.description),
        input.method};
    const store::ObjectId id = models::to_object_id(input.id).value_or(models::new_id());
    try {
        entries_.insert(models::with_id(
            id, models::build_cash_entry_doc(actor.center_id, data, actor.id, now)));
    } catch (const store::DatabaseError &error) {
        // Stored already by an earlier try of this entry whose reply was lost.
        if (!is_duplicate_id(error))
            throw;
        const auto stored = entries_.find_by_id(id.to_hex());
        if (!stored || id_text(stored->get(u"center_id"_s)) != actor.center_id)
            throw;
    }
    const QString what =
        u"khoản %1 %2: %3"_s.arg(kind_word(input.kind), input.category, money::format(*amount));
    audit_.log_once(id, actor.id, actor.name, u"Thêm "_s + what, MODULE,
                    {{u"entry_id"_s, id}, {u"amount"_s, *amount}}, actor.center_id);
    return Result::success(u"Đã thêm "_s + what + u'.');
}

Result CashBookService::void_entry(const QString &entry_id, const QString &reason,
                                   const Actor &actor)
{
    if (!can_read(actor))
        return Result::failure(no_access());
    if (!can_void(actor))
        return Result::failure(u"Bạn không có quyền hủy khoản thu chi."_s);
    const QString why = clean_text(reason);
    if (why.isEmpty())
        return Result::failure(u"Vui lòng nhập lý do hủy."_s);
    const auto entry =
        models::to_object_id(entry_id) ? entries_.find_by_id(entry_id) : std::nullopt;
    if (!entry || id_text(entry->get(u"center_id"_s)) != actor.center_id)
        return Result::failure(entry_not_found());
    const QString already = u"Khoản thu chi này đã được hủy."_s;
    if (entry->text(u"status"_s) != models::ENTRY_VALID)
        return Result::failure(already);
    if (!entries_.void_entry(entry_id, why, server_now()))
        return Result::failure(already);
    const QString what =
        u"khoản %1 %2: %3"_s.arg(kind_word(entry->text(u"kind"_s)), entry->text(u"category"_s),
                                 money::format(entry->get(u"amount"_s).as_int64()));
    audit_.log(actor.id, actor.name, u"Hủy "_s + what, MODULE,
               {{u"entry_id"_s, models::to_object_id(entry_id)}, {u"reason"_s, why}},
               actor.center_id);
    return Result::success(u"Đã hủy "_s + what + u'.');
}

Result CashBookService::export_book(const Period &period, const QString &path,
                                    const Actor &actor) const
{
    const auto book = cash_book(period, actor);
    if (!book.ok)
        return Result::failure(book.message);
    const QString file_name = QFileInfo(path).fileName();
    XlsxWriter writer(path, u"Sổ thu chi"_s);
    writer.write_header({u"Ngày"_s, u"Loại"_s, u"Danh mục"_s, u"Số tiền"_s, u"Nội dung"_s,
                         u"Hình thức"_s, u"Nguồn"_s},
                        {12, 6, 22, 14, 36, 14, 22});
    using Cell = XlsxWriter::Cell;
    for (const CashBookRow &row : book.value->rows)
        writer.write_cells({row.line.date, cash_kind_label(row.line.kind), row.line.category,
                            row.line.amount, row.description, payment_method_label(row.line.method),
                            row.source});
    const PeriodTotals &totals = book.value->totals;
    writer.write_cells({});
    writer.write_total_cells({u"Tổng thu"_s, QString(), QString(), Cell(totals.income)});
    writer.write_total_cells({u"Tổng chi"_s, QString(), QString(), Cell(totals.expense)});
    writer.write_total_cells({u"Chênh lệch"_s, QString(), QString(), Cell(totals.balance())});
    if (!writer.close())
        return Result::failure(u"Không ghi được file %1."_s.arg(file_name));
    return Result::success(u"Đã xuất sổ thu chi %1 ra file %2."_s.arg(period.label(), file_name));
}

} // namespace vantora
