/*
 * Builds a center's cash book for a period and records, voids, counts and exports what belongs in
 * it. Both the book and the drawer count take their balances from balances_at, which combines
 * stored openings with the movements figures_ sums up. Each write checks rights and input first,
 * then stores, then logs. Ids are chosen before a write, so that a try whose reply was lost can be
 * recognized. "Today" is always the server's time in the center's zone.
 */
#include "services/cash_book_service.h"

#include "models/base.h"
#include "models/cash_opening.h"
#include "models/stored_money.h"
#include "services/server_time.h"
#include "store/database_error.h"
#include "store/date.h"
#include "store/object_id.h"
#include "store/read_batch.h"
#include "utils/clean_text.h"
#include "utils/clock.h"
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

QString invalid_method()
{
    return u"Hình thức thanh toán không hợp lệ."_s;
}

// Before any center kept its books here.
const QDate EARLIEST_DAY(1970, 1, 2);

// The book a line belongs to; empty for neither.
QString book_of(const QString &method)
{
    // Any other text falls under the empty key too, so an unexpected method never opens a book of
    // its own.
    return method == models::METHOD_CASH || method == models::METHOD_TRANSFER ? method : QString();
}

QString entry_not_found()
{
    return u"Không tìm thấy khoản thu chi."_s;
}

QString kind_word(const QString &kind)
{
    // Whatever is not income reads as an expense; add_to and cash_kind_label split the same way.
    return kind == models::CASH_INCOME ? u"thu"_s : u"chi"_s;
}

// Keyed by the id as text, to match a line's person_id. An id with no document is simply absent,
// and value() then gives an empty name in the description.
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

QString book_label(const QString &method)
{
    if (const QString label = payment_method_label(method); !label.isEmpty())
        return label;
    return u"Chưa ghi hình thức"_s;
}

// The empty answer doubles as the validity test: cash_book, set_opening and add_entry refuse a
// method without a label. A new method needs a label here, and also a place in book_of and
// openings().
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
    // A teacher is refused even when granted the permission.
    return !actor.center_id.isEmpty() && actor.role != UserRole::TEACHER &&
           actor.has_permission(MODULE);
}

bool CashBookService::can_void(const Actor &actor)
{
    // Rests on can_read, so the role alone is not enough: the center and the permission are needed
    // as well.
    return can_read(actor) &&
           (actor.role == UserRole::CENTER_ADMIN || actor.role == UserRole::ACCOUNTANT);
}

ResultWith<CashBook> CashBookService::cash_book(const Period &period, const Actor &actor,
                                                const QString &method) const
{
    if (!can_read(actor))
        return ResultWith<CashBook>::failure(no_access());
    if (!period.is_valid())
        return ResultWith<CashBook>::failure(u"Khoảng thời gian không hợp lệ."_s);
    // An empty method is valid here and means both books; in set_opening and add_entry it is
    // refused.
    if (!method.isEmpty() && payment_method_label(method).isEmpty())
        return ResultWith<CashBook>::failure(invalid_method());
    // Two round trips: the lines with the books' openings, then the names with what moved
    // before the period, each pair read together.
    struct First
    {
        std::vector<CashBookLine> lines;
        std::vector<CashOpening> openings;
    };
    // Filled by the reading as a side effect, outside the gathered result, which is why the lambda
    // has to clear it at its start.
    QStringList skipped;
    First first = store::ReadBatch::gathered([&] {
        // The reading runs twice; only the second, answered, run's skips count.
        skipped.clear();
        return First{figures_.cash_book(actor.center_id, period, &skipped),
                     openings(actor.center_id)};
    });
    const std::vector<CashBookLine> &lines = first.lines;
    // The ids are split by source because each kind of person is looked up in a different
    // repository. Manual entries carry their own description and need no name.
    QStringList student_ids;
    QStringList teacher_ids;
    QStringList staff_ids;
    for (const CashBookLine &line : lines) {
        if (line.source == CashBookLine::Source::receipt)
            student_ids << line.person_id;
        else if (line.source == CashBookLine::Source::payslip)
            teacher_ids << line.person_id;
        else if (line.source == CashBookLine::Source::staff_payslip)
            staff_ids << line.person_id;
    }
    // A student with three receipts in the period is asked for once.
    student_ids.removeDuplicates();
    teacher_ids.removeDuplicates();
    staff_ids.removeDuplicates();
    struct Second
    {
        QHash<QString, QString> students;
        QHash<QString, QString> teachers;
        QHash<QString, QString> staff;
        std::map<QString, std::int64_t> start;
    };
    // Cannot join the first batch: the names need the ids found in the lines, and balances_at
    // needs the openings.
    const Second second = store::ReadBatch::gathered([&] {
        return Second{names_by_id(students_.find_by_ids(student_ids), u"full_name"_s),
                      names_by_id(users_.find_by_ids(teacher_ids), u"full_name"_s),
                      names_by_id(staff_records_.find_by_ids(staff_ids), u"full_name"_s),
                      balances_at(actor.center_id, period.first, first.openings)};
    });
    const QHash<QString, QString> &students = second.students;
    const QHash<QString, QString> &teachers = second.teachers;
    const QHash<QString, QString> &staff = second.staff;
    const std::map<QString, std::int64_t> &start = second.start;

    CashBook book;
    book.period = period;
    book.method = method;
    // Moved only after balances_at has read it. The reference `lines` still points into `first`,
    // whose lines stay where they are.
    book.openings = std::move(first.openings);
    // Each book gets its own opening, but only the shown ones add to the total. With cash at 500,
    // transfer at 300 and nothing under the empty key, the book opens at 800 for both and at 500
    // for "cash".
    for (const auto &[key, amount] : start) {
        book.by_method[key].opening = amount;
        if (method.isEmpty() || key == method)
            book.opening += amount;
    }
    std::int64_t balance = book.opening;
    book.rows.reserve(lines.size());
    const bool voids = can_void(actor);
    for (const CashBookLine &line : lines) {
        const bool income = line.kind == models::CASH_INCOME;
        // Counted before the filter below, so by_method covers each book even when a single one is
        // shown.
        MethodFigures &figures = book.by_method[book_of(line.method)];
        (income ? figures.income : figures.expense) += line.amount;
        // Compared with the line's own method, so with a book chosen the lines of neither are left
        // out. A skipped line does not move the running balance.
        if (!method.isEmpty() && line.method != method)
            continue;
        // Amounts carry no sign of their own; the kind decides it. From an opening of 800, an
        // income of 200 and then an expense of 50 give rows with balances 1000 and 950. The lines
        // must therefore be taken in the order they were read.
        balance += income ? line.amount : -line.amount;
        CashBookRow row{line, {}, {}, false, balance};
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
        case CashBookLine::Source::staff_payslip:
            row.source = u"Phiếu lương nhân viên %1"_s.arg(month_label(line.reference));
            row.description = u"Lương %1 tháng %2"_s.arg(staff.value(line.person_id),
                                                         month_label(line.reference));
            break;
        case CashBookLine::Source::entry:
            row.source = u"Thu chi"_s;
            row.description = line.description;
            // Only manual entries can be voided from the book; rows of receipts and payslips keep
            // false whatever the role.
            row.can_void = voids;
            break;
        }
        // Takes the shown lines only, as book.opening does, so closing() speaks of the same book
        // as the rows.
        add_to(book.totals, line);
        book.rows.push_back(std::move(row));
    }
    // The lines of neither book are listed only where there are some.
    if (const auto neither = book.by_method.find(QString());
        neither != book.by_method.end() && neither->second.opening == 0 &&
        neither->second.income == 0 && neither->second.expense == 0)
        book.by_method.erase(neither);
    // Skipped records do not fail the call: they go into the message of a successful result.
    return ResultWith<CashBook>::success(
        models::skipped_money_message(u"cash book records"_s, skipped), std::move(book));
}

std::vector<CashOpening> CashBookService::openings(const QString &center_id) const
{
    // Both books are present in this fixed order even when nothing is stored; such a book keeps
    // set false and amount 0. balances_at relies on this to return a balance for each.
    std::vector<CashOpening> found(2);
    found[0].method = models::METHOD_CASH;
    found[1].method = models::METHOD_TRANSFER;
    for (const store::Document &doc : openings_.find_for_center(center_id)) {
        // An opening without a usable day is passed over, since balances_at could not place its
        // amount in time.
        const auto day = doc.get(u"as_of"_s).as_date();
        for (CashOpening &opening : found)
            if (opening.method == doc.text(u"method"_s) && day) {
                opening.set = true;
                opening.amount = doc.get(u"amount"_s).as_int64();
                opening.as_of = day->to_qdate();
                opening.revision = CashOpeningRepository::revision(doc, u"revision"_s);
            }
    }
    return found;
}

std::map<QString, std::int64_t>
CashBookService::balances_at(const QString &center_id, const QDate &day,
                             const std::vector<CashOpening> &openings) const
{
    // A book without an opening starts at 0 before its first movement; a day before the
    // opening's day is the opening less what moved from that day until it.
    std::vector<FinanceFigures::MethodSpan> spans;
    // Runs parallel to spans, and both follow the order of openings, with one extra item at the
    // end. The sum below pairs them by index, so each push to one needs a push to the other.
    std::vector<std::int64_t> signs;
    for (const CashOpening &opening : openings) {
        // Take an opening of 1000 on 10 March. For 15 March the span is 10 to 14 March, and 300
        // moved gives 1300. For 5 March the span is 5 to 9 March, and 200 moved is taken off,
        // giving 800. The asked day itself is left out when counting forward, because the balance
        // is the one at its start.
        if (!opening.set)
            spans.push_back({opening.method, {EARLIEST_DAY, day.addDays(-1)}});
        else if (day >= opening.as_of)
            spans.push_back({opening.method, {opening.as_of, day.addDays(-1)}});
        else
            spans.push_back({opening.method, {day, opening.as_of.addDays(-1)}});
        // Must repeat the choice made for the span: -1 only when counting back from a later
        // opening. On the opening's own day the span ends before it begins and holds no day, which
        // leaves the opening amount as it is.
        signs.push_back(opening.set && day < opening.as_of ? -1 : 1);
    }
    // The lines of neither book have no opening, so they are summed from the earliest day.
    spans.push_back({QString(), {EARLIEST_DAY, day.addDays(-1)}});
    signs.push_back(1);
    // One call for all spans; the answers are read back in the order the spans were pushed.
    const std::vector<std::int64_t> moved = figures_.balance_in_each(center_id, spans);
    std::map<QString, std::int64_t> balances;
    // The last index lies past the openings and belongs to the empty key, so it starts from 0.
    for (std::size_t i = 0; i < spans.size(); ++i)
        balances[spans[i].method] =
            (i < openings.size() ? openings[i].amount : 0) + signs[i] * moved[i];
    return balances;
}

Result CashBookService::set_opening(const QString &method, const QString &amount_text,
                                    const QDate &as_of, const CashOpening &shown,
                                    const Actor &actor)
{
    if (!can_read(actor))
        return Result::failure(no_access());
    // Asked after can_read, so staff who may read the book are told that only this action is
    // closed to them.
    if (!can_set_opening(actor))
        return Result::failure(u"Bạn không có quyền đặt số dư đầu kỳ."_s);
    const QString label = payment_method_label(method);
    if (label.isEmpty())
        return Result::failure(invalid_method());
    const auto amount = money::parse(amount_text);
    if (!amount)
        return Result::failure(money::invalid_message());
    if (!as_of.isValid())
        return Result::failure(u"Ngày không hợp lệ."_s);
    const QDateTime now = server_now();
    // Today itself is accepted. The day is worked out in the center's zone, so near midnight the
    // computer's own date does not decide.
    if (as_of > now.toTimeZone(clock::center_zone()).date())
        return Result::failure(u"Ngày của số dư đầu kỳ không được sau hôm nay."_s);
    const Result changed_elsewhere = Result::failure(
        u"Số dư đầu kỳ %1 vừa được thay đổi ở máy khác. Vui lòng tải lại."_s.arg(label));
    const auto center = models::to_object_id(actor.center_id);
    const auto stored = openings_.find_one({{u"center_id"_s, *center}, {u"method"_s, method}});
    // Catches an opening that appeared or vanished since the screen was drawn. A changed amount is
    // caught later, when update_at_revision is given the shown revision.
    if (shown.set != stored.has_value())
        return changed_elsewhere;
    if (!stored) {
        store::Document doc =
            models::build_cash_opening_doc(actor.center_id, method, *amount, as_of, actor.id, now);
        // Chosen here and not left to the insert, because the duplicate branch has to look for
        // this exact id.
        const store::ObjectId id = store::ObjectId::generate();
        doc.set(u"_id"_s, id);
        try {
            openings_.insert(doc);
        } catch (const store::DatabaseError &error) {
            // Other database errors go on to the caller. After a duplicate, finding our id means
            // this very write had landed; not finding it means another opening for the book came
            // first, and the user has to reload.
            if (error.kind() != store::DatabaseError::Kind::duplicate_key)
                throw;
            // A reply lost after the write: the retry finds its own opening.
            const auto now_stored = openings_.find_by_id(id.to_hex());
            if (!now_stored)
                return changed_elsewhere;
        }
    } else if (!openings_.update_at_revision(id_text(stored->get(u"_id"_s)), u"revision"_s,
                                             shown.revision,
                                             {{u"amount"_s, *amount},
                                              {u"as_of"_s, store::Date(as_of)},
                                              {u"updated_by"_s, models::to_object_id(actor.id)}})) {
        return changed_elsewhere;
    }
    const QString what = u"số dư đầu kỳ %1: %2"_s.arg(label, money::format(*amount));
    // Reached only once the opening is stored, so a refused change leaves no audit record.
    audit_.log(actor.id, actor.name, u"Đặt "_s + what, MODULE,
               {{u"method"_s, method}, {u"amount"_s, *amount}, {u"as_of"_s, store::Date(as_of)}},
               actor.center_id);
    return Result::success(u"Đã đặt %1 từ ngày %2."_s.arg(what, as_of.toString(u"dd/MM/yyyy"_s)));
}

ResultWith<DrawerCount> CashBookService::count_drawer(const QDate &day, const QString &counted,
                                                      const Actor &actor) const
{
    if (!can_read(actor))
        return ResultWith<DrawerCount>::failure(no_access());
    if (!day.isValid())
        return ResultWith<DrawerCount>::failure(u"Ngày không hợp lệ."_s);
    // Checked before the balance is asked for, since a future day has no final balance to count
    // against.
    if (day > server_now().toTimeZone(clock::center_zone()).date())
        return ResultWith<DrawerCount>::failure(u"Ngày kiểm quỹ không được sau hôm nay."_s);
    // Zero gets no refusal of its own here, unlike in add_entry: a drawer may be empty.
    const auto amount = money::parse(counted);
    if (!amount)
        return ResultWith<DrawerCount>::failure(money::invalid_message());
    // balances_at answers for the start of a day, so the end of 31 March is asked for as 1 April.
    // Only the cash book is taken, as transfers never lie in the drawer.
    const std::int64_t book = balances_at(actor.center_id, day.addDays(1),
                                          openings(actor.center_id))[models::METHOD_CASH];
    return ResultWith<DrawerCount>::success({}, DrawerCount{day, book, *amount});
}

Result CashBookService::record_count_difference(const DrawerCount &count, const Actor &actor)
{
    // Runs the whole count again: rights, day and amount are checked anew and the book's balance
    // is read afresh.
    const auto now_counted = count_drawer(count.day, QString::number(count.counted), actor);
    if (!now_counted.ok)
        return Result::failure(now_counted.message);
    const QString day = count.day.toString(u"dd/MM/yyyy"_s);
    // The difference holds only against the balance the user saw. With a book of 500 and 480
    // counted, 20 is missing; if someone has since entered that expense of 20, the book is at 480
    // and recording the old difference would take it off twice.
    if (now_counted.value->book != count.book)
        return Result::failure(
            u"Sổ tiền mặt ngày %1 vừa thay đổi, số dư nay là %2. Vui lòng kiểm quỹ lại."_s.arg(
                day, money::format(now_counted.value->book)));
    const std::int64_t difference = count.difference();
    if (difference == 0)
        return Result::failure(u"Tiền đếm được khớp với sổ, không có chênh lệch để ghi."_s);
    // The sign moves into the kind and the amount stays positive: 480 counted against 500 becomes
    // an expense of 20, and 520 an income of 20.
    const models::CashEntryData data{
        difference > 0 ? models::CASH_INCOME : models::CASH_EXPENSE,
        models::DRAWER_COUNT_CATEGORY,
        difference > 0 ? difference : -difference,
        count.day,
        u"Kiểm quỹ ngày %1: đếm được %2, sổ %3"_s.arg(day, money::format(count.counted),
                                                      money::format(count.book)),
        models::METHOD_CASH};
    // The text joins the day and the book's balance, as in "2026-03-31/500". The same count
    // recorded from two computers thus carries the same text, whatever amount each one counted.
    const store::Document doc = models::build_count_entry_doc(
        actor.center_id, data, u"%1/%2"_s.arg(count.day.toString(Qt::ISODate)).arg(count.book),
        actor.id, server_now());
    try {
        entries_.insert(doc);
    } catch (const store::DatabaseError &error) {
        if (error.kind() != store::DatabaseError::Kind::duplicate_key)
            throw;
        // Finding the document's id means the entry is stored, so the method goes on to log and
        // report it; otherwise the difference was recorded elsewhere.
        if (!entries_.find_by_id(id_text(doc.get(u"_id"_s))))
            return Result::failure(
                u"Chênh lệch kiểm quỹ ngày %1 vừa được ghi ở máy khác."_s.arg(day));
    }
    const QString what = u"Kiểm quỹ ngày %1: chênh lệch %2"_s.arg(day, money::format(difference));
    audit_.log(actor.id, actor.name, what, MODULE,
               {{u"entry_id"_s, doc.get(u"_id"_s)},
                {u"counted"_s, count.counted},
                {u"book"_s, count.book}},
               actor.center_id);
    return Result::success(
        u"Đã ghi chênh lệch kiểm quỹ ngày %1: %2."_s.arg(day, money::format(difference)));
}

Result CashBookService::add_entry(const CashEntryInput &input, const Actor &actor)
{
    if (!can_read(actor))
        return Result::failure(no_access());
    // Tested before the category list, so the user learns where staff pay is recorded instead of
    // reading that the category is invalid.
    if (input.kind == models::CASH_EXPENSE && input.category == models::STAFF_PAY_CATEGORY)
        return Result::failure(u"Lương nhân viên được ghi từ trang Nhân sự."_s);
    // The list depends on the kind, so a category offered only for expenses is refused on an
    // income.
    if (!models::manual_categories(input.kind).contains(input.category))
        return Result::failure(u"Danh mục không hợp lệ."_s);
    const auto amount = money::parse(input.amount);
    if (!amount)
        return Result::failure(money::invalid_message());
    // A zero amount passes the parser and needs its own refusal, since such an entry would move no
    // balance.
    if (*amount == 0)
        return Result::failure(u"Số tiền phải lớn hơn 0."_s);
    if (!input.date.isValid())
        return Result::failure(u"Ngày không hợp lệ."_s);
    // Today by the server's clock in the center's zone, as the cash book reads its days.
    const QDateTime now = server_now();
    if (input.date > now.toTimeZone(clock::center_zone()).date())
        return Result::failure(u"Ngày thu chi không được sau hôm nay."_s);
    if (payment_method_label(input.method).isEmpty())
        return Result::failure(invalid_method());
    // From here on the cleaned description and the parsed amount are used, no longer the typed
    // text.
    const models::CashEntryData data{
        input.kind,  input.category, *amount, input.date, clean_text(input.description),
        input.method};
    // A caller's id makes a second try collide with the first instead of adding a second entry.
    // With an empty or unreadable id a new one is made, and a repeated call would then store
    // another entry.
    const store::ObjectId id = models::to_object_id(input.id).value_or(models::new_id());
    try {
        entries_.insert(models::with_id(
            id, models::build_cash_entry_doc(actor.center_id, data, actor.id, now)));
    } catch (const store::DatabaseError &error) {
        // Stored already by an earlier try of this entry whose reply was lost.
        if (!is_duplicate_id(error))
            throw;
        // The duplicate counts as an earlier try only if the stored entry belongs to the actor's
        // center; otherwise the database error goes on to the caller.
        const auto stored = entries_.find_by_id(id.to_hex());
        if (!stored || id_text(stored->get(u"center_id"_s)) != actor.center_id)
            throw;
    }
    const QString what =
        u"khoản %1 %2: %3"_s.arg(kind_word(input.kind), input.category, money::format(*amount));
    // Logged under the entry's own id, so a retry that arrives here names the same audit record as
    // the first try.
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
    // Cleaned before it is stored, so that a retry with the same typed reason equals the stored
    // void_reason.
    const QString why = clean_text(reason);
    if (why.isEmpty())
        return Result::failure(u"Vui lòng nhập lý do hủy."_s);
    // Text that is no object id is treated as not found, without asking the repository.
    const auto entry =
        models::to_object_id(entry_id) ? entries_.find_by_id(entry_id) : std::nullopt;
    // An entry of another center gets the same answer as a missing one.
    if (!entry || id_text(entry->get(u"center_id"_s)) != actor.center_id)
        return Result::failure(entry_not_found());
    const QString what =
        u"khoản %1 %2: %3"_s.arg(kind_word(entry->text(u"kind"_s)), entry->text(u"category"_s),
                                 money::format(entry->get(u"amount"_s).as_int64()));
    // Shared ending of a fresh void and a recognized retry, so both log and answer alike.
    const auto voided = [&](const std::optional<store::ObjectId> &audit_id) {
        // A void from before its record's id was kept has its record already.
        if (audit_id)
            audit_.log_once(*audit_id, actor.id, actor.name, u"Hủy "_s + what, MODULE,
                            {{u"entry_id"_s, models::to_object_id(entry_id)}, {u"reason"_s, why}},
                            actor.center_id);
        return Result::success(u"Đã hủy "_s + what + u'.');
    };
    const QString already = u"Khoản thu chi này đã được hủy."_s;
    // This first look answers most repeats with a clear result; the write further down still has
    // its own check, because the entry may change in between.
    if (entry->text(u"status"_s) != models::ENTRY_VALID) {
        // The same void tried again after its reply was lost: void for this very reason, logged
        // under the id the first try stored.
        if (entry->text(u"status"_s) == models::ENTRY_VOID && entry->text(u"void_reason"_s) == why)
            return voided(entry->get(u"void_audit_id"_s).as_object_id());
        return Result::failure(already);
    }
    // Made before the void and stored along with it. If the reply or the log is lost after the
    // write, the retry reads this id back and completes the record under it.
    const store::ObjectId audit_id = models::new_id();
    // A void made elsewhere after the entry was read above ends here, and nothing is logged for
    // this call.
    if (!entries_.void_entry(entry_id, why, server_now(), audit_id))
        return Result::failure(already);
    return voided(audit_id);
}

Result CashBookService::export_book(const Period &period, const QString &path, const Actor &actor,
                                    const QString &method) const
{
    // Goes through cash_book, so the rights, the period and the method are checked there. The
    // writer is created only afterwards, so a refused export never gets as far as the file.
    const auto book = cash_book(period, actor, method);
    if (!book.ok)
        return Result::failure(book.message);
    const QString file_name = QFileInfo(path).fileName();
    XlsxWriter writer(path, u"Sổ thu chi"_s);
    // Eight titles and eight widths; the rows below fill their cells in this same order.
    writer.write_header({u"Ngày"_s, u"Loại"_s, u"Danh mục"_s, u"Số tiền"_s, u"Số dư"_s,
                         u"Nội dung"_s, u"Hình thức"_s, u"Nguồn"_s},
                        {12, 6, 22, 14, 14, 36, 14, 22});
    using Cell = XlsxWriter::Cell;
    const QString none;
    // The opening goes in the fifth column, under the running balance, while the totals further
    // down go in the fourth, under the amounts.
    writer.write_total_cells({u"Số dư đầu kỳ"_s, none, none, none, Cell(book.value->opening)});
    for (const CashBookRow &row : book.value->rows)
        writer.write_cells({row.line.date, cash_kind_label(row.line.kind), row.line.category,
                            row.line.amount, row.balance, row.description,
                            payment_method_label(row.line.method), row.source});
    const PeriodTotals &totals = book.value->totals;
    writer.write_total_cells({u"Số dư cuối kỳ"_s, none, none, none, Cell(book.value->closing())});
    writer.write_cells({});
    writer.write_total_cells({u"Tổng thu"_s, none, none, Cell(totals.income)});
    writer.write_total_cells({u"Tổng chi"_s, none, none, Cell(totals.expense)});
    writer.write_total_cells({u"Chênh lệch"_s, none, none, Cell(totals.balance())});
    // The table by book is written only when both are exported together. With a single book
    // chosen, by_method still holds the others, which the rows above do not show.
    if (method.isEmpty()) {
        writer.write_cells({});
        writer.write_total_cells({u"Hình thức"_s, u"Đầu kỳ"_s, u"Thu"_s, u"Chi"_s, u"Cuối kỳ"_s});
        // The map runs in key order, so the lines of neither book, under the empty key, come first
        // when there are any.
        for (const auto &[key, figures] : book.value->by_method)
            writer.write_cells({book_label(key), figures.opening, figures.income, figures.expense,
                                figures.closing()});
    }
    // Success is reported only after close() has answered, so a file that could not be written is
    // not announced as exported.
    if (!writer.close())
        return Result::failure(u"Không ghi được file %1."_s.arg(file_name));
    return Result::success(u"Đã xuất sổ thu chi %1 ra file %2."_s.arg(period.label(), file_name));
}

} // namespace vantora
