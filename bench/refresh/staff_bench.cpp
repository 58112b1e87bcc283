/*
 * Fills one center with staff records, paid payslips and honors, then times the staff, pay and
 * honors screens and services against baselines that read the same data one document at a time.
 * Seeding has to come before measuring, because the measurements ask for last month and expect the
 * fifty honors placed there. The per-row functions reduce what they read to plain strings or a
 * sum, and the product's answers are brought into the same form. After the direct timings the two
 * are compared, and a difference becomes a note in the report.
 */
#include "staff_bench.h"

#include "sampler.h"

#include "config/database.h"
#include "models/assignment.h"
#include "models/base.h"
#include "models/cash_entry.h"
#include "models/honor.h"
#include "models/pay.h"
#include "models/staff_record.h"
#include "models/submission.h"
#include "repositories/assignment_repository.h"
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/file_repository.h"
#include "repositories/honor_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/staff_record_repository.h"
#include "repositories/student_repository.h"
#include "repositories/submission_repository.h"
#include "repositories/user_repository.h"
#include "services/auth_service.h"
#include "services/file_service.h"
#include "services/honor_service.h"
#include "services/staff_pay_calculator.h"
#include "services/staff_pay_service.h"
#include "services/staff_service.h"
#include "utils/clock.h"
#include "utils/constants.h"
#include "utils/id_text.h"
#include "utils/marks.h"
#include "utils/study_constants.h"
#include "views/honors/honors_view.h"
#include "views/staff/staff_pay_panel.h"
#include "views/staff/staff_view.h"

#include <QColor>
#include <QDateEdit>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vantora::bench {

namespace {

constexpr int MONTHS = 12;
constexpr std::int64_t HOURS_A_MONTH = 8000; // 80 hours, in hundredths

// The record of the n-th person: every sixth by the hour, some starting or leaving mid-year.
models::StaffRecordData staff_data(int n, const QString &user_id, const QDate &today)
{
    // The remainders of n spread the cases evenly and repeatably. For n = 10 the result is part
    // time with a base of 7,000,000, started on the 15th five months ago and with no end date; for
    // n = 11 it is hourly at 40,000, started two years ago.
    models::StaffRecordData data;
    data.user_id = user_id;
    data.full_name = u"Nhân viên %1"_s.arg(n + 1, 2, 10, QChar(u'0'));
    data.position = n % 3 == 0 ? u"Lễ tân"_s : n % 3 == 1 ? u"Tư vấn"_s : u"Bảo vệ"_s;
    data.phone = u"09%1"_s.arg(10'000'000 + n);
    data.contract = n % 6 == 5   ? models::CONTRACT_HOURLY
                    : n % 6 == 4 ? u"part_time"_s
                                 : u"full_time"_s;
    // One field holds two units: a rate per hour for hourly contracts and a monthly salary for the
    // others. Code that reads it has to look at the contract first.
    data.base_salary = data.contract == models::CONTRACT_HOURLY ? 40'000 : 6'000'000 + n * 100'000;
    data.start_on = n % 7 == 3 ? QDate(today.addMonths(-5).year(), today.addMonths(-5).month(), 15)
                               : today.addYears(-2);
    // A person can both start and leave within the year, as n = 38 does. The start five months
    // back and the end four months back keep the two dates in order.
    if (n % 8 == 6)
        data.end_on = QDate(today.addMonths(-4).year(), today.addMonths(-4).month(), 10);
    return data;
}

// The month's pay of a record as it was closed: the base its contract gives, an allowance for
// full time, a bonus or a deduction now and then.
store::Document pay_fields(int n, const models::StaffRecordData &data, const Period &month)
{
    // Hourly pay comes from the fixed hours, while a salary goes through the same prorated_base
    // call that per_row_pay uses for a month without a payslip.
    const bool hourly = data.contract == models::CONTRACT_HOURLY;
    const std::int64_t base =
        hourly ? hourly_base(data.base_salary, HOURS_A_MONTH)
               : prorated_base(data.base_salary, data.start_on, data.end_on, month);
    // For n = 0, full time, this gives an allowance of 500,000, a bonus of 200,000 and a deduction
    // of 100,000. For n = 5, hourly, there is no allowance and no bonus, just the deduction and
    // the hours.
    return models::staff_pay_fields(base, hourly ? HOURS_A_MONTH : 0,
                                    data.contract == u"full_time"_s ? 500'000 : 0,
                                    n % 3 == 0 ? 200'000 : 0, n % 5 == 0 ? 100'000 : 0, {});
}

// The staff list read the straightforward way: the records, the accounts, then one record read
// per account to tell those that have none.
QStringList per_row_list(const QString &center_id)
{
    const StaffRecordRepository records;
    QStringList rows;
    for (const store::Document &record : records.find_by_center(center_id))
        rows << record.text(u"full_name"_s);
    // The lookup inside this loop costs one read per account, which is the growth the baseline is
    // there to show.
    for (const store::Document &user :
         UserRepository().find_all({{u"center_id"_s, models::to_object_id(center_id)}}, 0, 0))
        if (!records.find_by_user(id_text(user.get(u"_id"_s))))
            rows << u"Chưa có hồ sơ: "_s + user.text(u"username"_s);
    // Sorting makes the comparison with the product's list independent of the order in which
    // either side reads people.
    rows.sort();
    return rows;
}

QStringList product_list(const StaffList &list)
{
    // The strings, including the prefix for accounts without a record, must match those of
    // per_row_list letter for letter, or the comparison in measure reports a difference that is
    // not in the data.
    QStringList rows;
    for (const store::Document &record : list.records)
        rows << record.text(u"full_name"_s);
    for (const store::Document &user : list.accounts_without_record)
        rows << u"Chưa có hồ sơ: "_s + user.text(u"username"_s);
    rows.sort();
    return rows;
}

// The month's staff pay the straightforward way: the records, then each one's payslip.
std::int64_t per_row_pay(const QString &center_id, const Period &month)
{
    const StaffPayslipRepository payslips;
    std::int64_t total = 0;
    for (const store::Document &record : StaffRecordRepository().find_by_center(center_id)) {
        // A stored payslip is final and its total is taken as it stands. Without one, a salaried
        // person counts with the prorated base, and an hourly person adds nothing because the
        // record holds no hours.
        if (const auto payslip =
                payslips.find_of(id_text(record.get(u"_id"_s)), month.month_key())) {
            total += payslip->get(u"total"_s).as_int64();
            continue;
        }
        const models::StaffRecordData data = models::staff_record_data(record);
        if (data.contract != models::CONTRACT_HOURLY)
            total += prorated_base(data.base_salary, data.start_on, data.end_on, month);
    }
    return total;
}

// The board the straightforward way: the month's honors, then each one's student, class and
// photo.
QStringList per_row_board(const QString &center_id, const QString &month)
{
    const StudentRepository students;
    const ClassRepository classes;
    const FileRepository files;
    QStringList cards;
    // Each honor costs a student read, a class read and, where it has a photo, a file read. The
    // cards keep the order of the month's honors, so the later comparison checks the order as well
    // as the content.
    for (const store::Document &honor : HonorRepository().find_month(center_id, month)) {
        const auto student = students.find_by_id(id_text(honor.get(u"student_id"_s)));
        const auto klass = classes.find_by_id(id_text(honor.get(u"class_id"_s)));
        // The file's document is read and dropped: the card text does not use it, but the baseline
        // has to pay for the round trip.
        if (const QString photo = id_text(honor.get(u"photo_file_id"_s)); !photo.isEmpty())
            files.find_by_id(photo);
        // An honor whose student is not found gives no card, while a missing class just leaves the
        // code empty.
        if (student)
            cards << u"%1 %2 %3"_s.arg(student->text(u"full_name"_s),
                                       klass ? klass->text(u"code"_s) : QString(),
                                       honor.text(u"title"_s));
    }
    return cards;
}

QStringList product_board(const std::vector<HonorCard> &board)
{
    QStringList cards;
    for (const HonorCard &card : board)
        cards << u"%1 %2 %3"_s.arg(card.student_name, card.class_code, card.title);
    return cards;
}

// The suggestions the straightforward way: per class the month's lessons and the items of the
// month and the one before, per enrolled student their marks in the class; then the month's
// board and a student and a class read per proposal. Each proposal as "category name class".
QStringList per_row_suggestions(const QString &center_id, const Period &month)
{
    // The range spans two whole months: for March it runs from the first of February to the end of
    // March. The earlier month is needed for the progress proposals.
    const Period before = Period::month_of(month.first.addMonths(-1));
    const Period both{before.first, month.last};
    const LessonRepository lessons;
    const AssignmentRepository assignments;
    const EnrollmentRepository enrollments;
    const SubmissionRepository submissions;
    struct Tally
    {
        // Counts the student's attendance marks over all classes together, so two classes with
        // four marked lessons each make eight.
        std::int64_t lessons = 0;
        // Starts true and turns false for good at the first mark that is neither present nor late.
        bool always = true;
        QStringList classes;
    };
    // The three categories have different scopes. Attendance is gathered per student across the
    // center, so the map lives outside the class loop; the best average is restarted for each
    // class; the largest rise is a single value for the whole center.
    std::map<QString, Tally> tallies;
    // category, student, class
    std::vector<std::tuple<QString, QString, QString>> proposals;
    double rise = 0;
    std::vector<std::tuple<QString, QString, QString>> risen;
    for (const store::Document &klass :
         ClassRepository().find_all({{u"center_id"_s, models::to_object_id(center_id)}}, 0, 0)) {
        const store::Value class_value = klass.get(u"_id"_s);
        const QString class_id = id_text(class_value);
        for (const store::Document &lesson : lessons.find_all(
                 {{u"class_id"_s, class_value}, {u"date"_s, month.day_filter()}}, 0, 0))
            for (const store::Value &value : lesson.get(u"attendance"_s).as_array()) {
                const store::Document mark = value.as_document();
                // The lookup creates the tally at the first mark, so a student without marks never
                // enters the map and cannot be proposed for attendance.
                Tally &tally = tallies[id_text(mark.get(u"student_id"_s))];
                ++tally.lessons;
                if (!tally.classes.contains(class_id))
                    tally.classes << class_id;
                const QString status = mark.text(u"status"_s);
                tally.always =
                    tally.always && (status == ATTENDANCE_PRESENT || status == ATTENDANCE_LATE);
            }
        QHash<QString, store::Document> items;
        // Keeps items assigned within the two months that have a maximum score. A mark on another
        // item finds nothing in this map later and is left out of both averages.
        for (const store::Document &item : assignments.find_for_period(class_id, both))
            if (both.contains(item.get(u"assigned_on"_s).as_date()->to_qdate()) &&
                models::max_score_of(item))
                items.insert(id_text(item.get(u"_id"_s)), item);
        // Starting below zero lets an average of 0 still become the best of its class.
        double best = -1;
        std::vector<std::tuple<QString, QString, QString>> best_ones;
        for (const store::Document &enrollment :
             enrollments.find_by_class_during(class_id, both.first, both.last)) {
            const store::Value student = enrollment.get(u"student_id"_s);
            std::vector<marks::Mark> now, then;
            // This query runs once per enrollment and brings the student's marks in the class from
            // any month; the item map then narrows them down. Whatever is not in the current month
            // belongs to the one before, because the map holds no other months.
            for (const store::Document &mark : submissions.find_all(
                     {{u"class_id"_s, class_value}, {u"student_id"_s, student}}, 0, 0))
                if (const auto item = items.find(id_text(mark.get(u"assignment_id"_s)));
                    item != items.end())
                    (month.contains(item->get(u"assigned_on"_s).as_date()->to_qdate()) ? now : then)
                        .push_back({models::score_of(mark), models::max_score_of(*item),
                                    item->get(u"weight"_s).as_double(), mark.text(u"status"_s)});
            const auto average_now = marks::average(now);
            // Too few counting marks this month rule the student out of both study and progress,
            // since the rest of the loop body is skipped.
            if (std::count_if(now.begin(), now.end(), marks::counts) < HonorService::MIN_MARKS ||
                !average_now)
                continue;
            // A higher average discards the earlier leaders and an equal one joins them, so
            // averages of 7, 9 and 9 leave the last two students.
            if (*average_now > best)
                best_ones.clear(), best = *average_now;
            if (*average_now == best)
                best_ones.emplace_back(u"study"_s, id_text(student), class_id);
            const auto average_then = marks::average(then);
            if (std::count_if(then.begin(), then.end(), marks::counts) < HonorService::MIN_MARKS ||
                !average_then)
                continue;
            // Rounds the rise to one decimal, so 8.25 after 7.5 counts as 0.8. It also removes
            // tiny floating-point differences, which the comparison for ties below depends on.
            const double by = std::round((*average_now - *average_then) * 10.0) / 10.0;
            if (by <= 0 || by < rise)
                continue;
            // Rises of 0.5, 0.8, 0.8 and 0.3 end with the two students at 0.8: the first 0.8
            // clears the list, the second is added and 0.3 has already been skipped.
            if (by > rise)
                risen.clear(), rise = by;
            risen.emplace_back(u"progress"_s, id_text(student), class_id);
        }
        // Leaders are added class by class, so a student who leads two classes is proposed twice,
        // each time with that class.
        proposals.insert(proposals.end(), best_ones.begin(), best_ones.end());
    }
    proposals.insert(proposals.end(), risen.begin(), risen.end());
    // The class is named when all the student's marks come from one class. With several it stays
    // empty, because the proposal then belongs to none of them in particular.
    for (const auto &[student, tally] : tallies)
        if (tally.always && tally.lessons >= HonorService::MIN_LESSONS)
            proposals.emplace_back(u"attendance"_s, student,
                                   tally.classes.size() == 1 ? tally.classes.front() : QString());

    // The result is not used; the call adds the cost of reading the month's board to the baseline.
    HonorRepository().find_month(center_id, month.month_key());
    const StudentRepository students;
    const ClassRepository classes;
    QStringList found;
    for (const auto &[category, student_id, class_id] : proposals) {
        const auto student = students.find_by_id(student_id);
        // An empty class id skips the read and leaves the code empty in the text below.
        const auto klass = class_id.isEmpty() ? std::nullopt : classes.find_by_id(class_id);
        if (student)
            found << u"%1 %2 %3"_s.arg(category, student->text(u"full_name"_s),
                                       klass ? klass->text(u"code"_s) : QString());
    }
    // Proposals were collected by category and class, so both sides are sorted before they are
    // compared.
    found.sort();
    return found;
}

QStringList product_suggestions(const std::vector<HonorSuggestion> &suggestions)
{
    // Uses the same pattern of category, name and class code as per_row_suggestions; a change to
    // one has to be made in the other.
    QStringList found;
    for (const HonorSuggestion &suggestion : suggestions)
        found << u"%1 %2 %3"_s.arg(suggestion.category, suggestion.student_name,
                                   suggestion.class_code);
    found.sort();
    return found;
}

} // namespace

void StaffBench::seed(const QString &center_id)
{
    const QDate today = clock::today();
    // The id is dereferenced in the filters below, so center_id must be the text of a valid object
    // id.
    const auto center = models::to_object_id(center_id);
    const auto admin = UserRepository().find_center_admin(center_id);
    // Without a center admin the seeding goes on: the honors get an empty author id and the
    // payslips a null payer.
    const QString admin_id = admin ? id_text(admin->get(u"_id"_s)) : QString();
    // Receptionists and accountants have accounts; the rest of the people have none.
    const std::vector<store::Document> accounts = UserRepository().find_all(
        {{u"center_id"_s, *center},
         {u"role"_s, store::Document{{u"$in"_s, store::Array::from_strings(
                                                    {role_value(UserRole::STAFF),
                                                     role_value(UserRole::ACCOUNTANT)})}}}},
        0, LINKED_ACCOUNTS, {{u"_id"_s, 1}});

    std::vector<store::Document> records, payslips;
    for (int n = 0; n < RECORDS; ++n) {
        // Accounts are handed out in the order of their ids to the first records. Once they run
        // out, the remaining records get an empty user id.
        const QString user_id =
            n < int(accounts.size()) ? id_text(accounts[std::size_t(n)].get(u"_id"_s)) : QString();
        const models::StaffRecordData data = staff_data(n, user_id, today);
        // The id is made here and not left to the database, because the payslips below refer to
        // the record before it has been inserted.
        const store::ObjectId id = models::new_id();
        store::Document record{{u"_id"_s, id}};
        const store::Document built =
            models::build_staff_record_doc(center_id, data, clock::now_utc());
        // Copies the built fields in after the id, so the stored record carries the id chosen
        // above.
        for (std::size_t k = 0; k < built.size(); ++k)
            record.set(built.key_at(k), built.value_at(k));
        // The status follows the end date: those who left four months ago are stored as gone, not
        // as active staff with a past date.
        if (data.end_on && *data.end_on < today)
            record.set(u"status"_s, models::STAFF_LEFT);
        records.push_back(std::move(record));
        // The twelve months up to the last one, closed and paid a few days after each.
        for (int back = MONTHS; back >= 1; --back) {
            const Period month = Period::month_of(today.addMonths(-back));
            // Months without a day of work get no payslip. The person with n = 3 started five
            // months ago and so has five payslips instead of twelve.
            if (staff_days_worked(data.start_on, data.end_on, month) == 0)
                continue;
            store::Document payslip =
                models::build_staff_payslip_doc(center_id, id.to_hex(), month.month_key(),
                                                pay_fields(n, data, month), clock::now_utc());
            // Caps the payment date at yesterday so that no payslip is paid in the future. On 2
            // March the one for February would fall on 3 March and is moved to 1 March.
            const QDate paid_on = std::min(month.last.addDays(3), today.addDays(-1));
            payslip.set(u"status"_s, models::PAYSLIP_PAID);
            payslip.set(u"method"_s, n % 2 ? models::METHOD_TRANSFER : models::METHOD_CASH);
            payslip.set(u"paid_at"_s, store::DateTime::from_qdatetime(
                                          QDateTime(paid_on, QTime(10, 0), Qt::LocalTime)));
            payslip.set(u"paid_by"_s, admin ? admin->get(u"_id"_s) : store::Value(store::Null{}));
            payslip.set(StaffPayslipRepository::REVISION, std::int64_t{2});
            payslips.push_back(std::move(payslip));
        }
    }
    // The documents are gathered first and stored with one bulk insert per collection, which
    // avoids a round trip for each record and payslip.
    StaffRecordRepository().collection().insert_many(records);
    StaffPayslipRepository().collection().insert_many(payslips);

    // Fifty honors a month over the year, each of another student with their class, every third
    // with a photo.
    const std::vector<store::Document> enrollments = EnrollmentRepository().find_all(
        {{u"center_id"_s, *center}}, 0, MONTHS * HONORS_PER_MONTH, {{u"_id"_s, 1}});
    // One portrait, uploaded into the data folder's images for each honor with a photo, as the
    // dialog does.
    QTemporaryDir photo_folder;
    const QString portrait = photo_folder.filePath(u"chan-dung.png"_s);
    QImage image(240, 300, QImage::Format_RGB32);
    image.fill(QColor(0x2f, 0x6f, 0xb0));
    // Stops here if the picture cannot be saved, since the uploads below read it from this path.
    // The temporary folder lasts until seeding returns, after the last upload.
    if (!image.save(portrait))
        throw std::runtime_error("the benchmark's portrait could not be written");
    FileService files;
    int photos = 0;
    std::vector<store::Document> honors;
    for (std::size_t i = 0; i < enrollments.size(); ++i) {
        // The division drops the remainder: entries 0 to 49 fall in the current month, 50 to 99 in
        // last month and 550 to 599 eleven months back. Last month is therefore complete only if
        // the center has at least 100 enrollments.
        const Period month = Period::month_of(today.addMonths(-int(i) / HONORS_PER_MONTH));
        models::HonorData data;
        data.student_id = id_text(enrollments[i].get(u"student_id"_s));
        data.class_id = id_text(enrollments[i].get(u"class_id"_s));
        data.month = month.month_key();
        data.category = models::HONOR_CATEGORIES[int(i) % models::HONOR_CATEGORIES.size()].value;
        data.title = u"Học sinh tiêu biểu tháng %1"_s.arg(month.first.toString(u"MM/yyyy"_s));
        data.description = u"Đạt thành tích tốt trong tháng."_s;
        const store::ObjectId id = models::new_id();
        if (i % 3 == 0) {
            // The upload is given the honor's id, which is why the id is created before the honor
            // itself is built.
            const auto uploaded =
                files.upload_file(portrait, center_id, u"image"_s, admin_id, {}, id.to_hex());
            if (!uploaded.ok || !uploaded.value)
                throw std::runtime_error(uploaded.message.toStdString());
            data.photo_file_id = uploaded.value->_id;
            ++photos;
        }
        // Each honor gets a time of its own, one minute per entry after 08:00 on the first of its
        // month. Entry 120, two months back, gets 10:00.
        honors.push_back(models::with_id(
            id, models::build_honor_doc(
                    center_id, data, admin_id,
                    QDateTime(month.first, QTime(8, 0), Qt::LocalTime).addSecs(qint64(i) * 60))));
    }
    if (!honors.empty())
        HonorRepository().collection().insert_many(honors);
    std::fprintf(stderr,
                 "  staff: %zu records (%zu with accounts), %zu payslips, %zu honors (%d with a "
                 "photo)\n",
                 records.size(), accounts.size(), payslips.size(), honors.size(), photos);
}

void StaffBench::measure(AuthService &auth, int runs, bool delayed, const Add &add, Report &report)
{
    const Actor actor = auth.current_actor();
    // Last month is the newest one for which payslips were seeded, and its honors are complete
    // too, so the pages and baselines all work on full data.
    const Period last_month = Period::month_of(clock::today().addMonths(-1));
    const StaffService staff;
    const StaffPayService pay;
    const HonorService honors;
    // Through the proxy the per-row ways are run once, cold.
    const int per_row_runs = delayed ? 1 : runs;

    {
        // Each page lives in a block of its own and is destroyed before the next timing, so its
        // widgets do not weigh on the measurements that follow.
        StaffView page(auth);
        page.resize(1400, 900);
        page.show();
        add(LIST, Report::Kind::page, Sampler::measure(runs, [&] { page.refresh(); }));
    }
    add(LIST_SERVICE, Report::Kind::service, Sampler::measure(runs, [&] {
            if (!staff.list(actor).ok)
                throw std::runtime_error("the staff list was refused");
        }));
    // The last argument turns the warm-up off through the proxy. Otherwise the slow per-row way
    // would run there twice for one timed result.
    add(LIST_PER_ROW, Report::Kind::baseline,
        Sampler::measure(
            per_row_runs, [&] { per_row_list(actor.center_id); }, {}, !delayed));

    {
        StaffPayPanel panel(auth);
        panel.resize(1400, 900);
        panel.show();
        // Chooses the month before the timing starts, so that the panel, the service and the
        // baseline all cover the same one. The panel's first date field has to be the month
        // selector.
        panel.findChild<QDateEdit *>()->setDate(last_month.first);
        add(PAY, Report::Kind::money_page, Sampler::measure(runs, [&] { panel.refresh(); }));
    }
    add(PAY_SERVICE, Report::Kind::service, Sampler::measure(runs, [&] {
            if (!pay.month_sheet(last_month.month_key(), actor).ok)
                throw std::runtime_error("the staff pay sheet was refused");
        }));
    add(PAY_PER_ROW, Report::Kind::baseline,
        Sampler::measure(
            per_row_runs, [&] { per_row_pay(actor.center_id, last_month); }, {}, !delayed));

    {
        HonorsView page(auth);
        page.resize(1400, 900);
        page.show();
        page.findChild<QDateEdit *>()->setDate(last_month.first);
        add(BOARD_PAGE, Report::Kind::page, Sampler::measure(runs, [&] { page.refresh(); }));
        // Confirms that the page which was timed really shows a full month; a half-empty board
        // would look faster than it is.
        if (!delayed && page.shown_cards().size() != HONORS_PER_MONTH)
            report.add_note(u"The honors page does not show the month's 50 cards."_s);
    }
    add(BOARD, Report::Kind::service, Sampler::measure(runs, [&] {
            if (!honors.board(last_month.month_key(), actor).ok)
                throw std::runtime_error("the honors board was refused");
        }));
    add(BOARD_PER_ROW, Report::Kind::baseline,
        Sampler::measure(
            per_row_runs, [&] { per_row_board(actor.center_id, last_month.month_key()); }, {},
            !delayed));

    add(SUGGESTIONS, Report::Kind::service, Sampler::measure(runs, [&] {
            if (!honors.suggestions(last_month.month_key(), actor).ok)
                throw std::runtime_error("the honor suggestions were refused");
        }));
    add(SUGGESTIONS_PER_ROW, Report::Kind::baseline,
        Sampler::measure(
            per_row_runs, [&] { per_row_suggestions(actor.center_id, last_month); }, {}, !delayed));

    // The delay changes the timings but not the answers, so the comparisons run in the direct mode
    // and are not repeated over the slow connection.
    if (delayed)
        return;
    // The values below are dereferenced without a check of their own; the same calls already ran
    // in the timings above, where a refusal throws.
    const auto suggested = honors.suggestions(last_month.month_key(), actor);
    std::fprintf(stderr, "    suggestions of %s: %zu\n", qPrintable(last_month.month_key()),
                 suggested.value->size());
    if (product_suggestions(*suggested.value) != per_row_suggestions(actor.center_id, last_month))
        report.add_note(u"The honor suggestions and their per-row baseline propose different "
                        u"students."_s);
    if (product_list(*staff.list(actor).value) != per_row_list(actor.center_id))
        report.add_note(u"The staff records and their per-row baseline list different people."_s);
    // Compares the month's total, not the single payslips.
    if (pay.month_sheet(last_month.month_key(), actor).value->total !=
        per_row_pay(actor.center_id, last_month))
        report.add_note(u"The month's staff pay and its per-row baseline add up differently."_s);
    const auto board = honors.board(last_month.month_key(), actor);
    // The count is tested as well, because two empty boards would otherwise pass as equal.
    if (board.value->size() != HONORS_PER_MONTH ||
        product_board(*board.value) != per_row_board(actor.center_id, last_month.month_key()))
        report.add_note(u"The honors board and its per-row baseline show different cards."_s);
}

void StaffBench::pair_baselines(Report &report)
{
    // The report finds rows by these names, so they must be the ones used in measure; a pair with
    // an unknown name is left out of the ratio table. One baseline serves both the page and the
    // bare service, while the suggestions are timed through the service alone.
    report.pair_baseline(LIST, LIST_PER_ROW);
    report.pair_baseline(LIST_SERVICE, LIST_PER_ROW);
    report.pair_baseline(PAY, PAY_PER_ROW);
    report.pair_baseline(PAY_SERVICE, PAY_PER_ROW);
    report.pair_baseline(BOARD_PAGE, BOARD_PER_ROW);
    report.pair_baseline(BOARD, BOARD_PER_ROW);
    report.pair_baseline(SUGGESTIONS, SUGGESTIONS_PER_ROW);
}

} // namespace vantora::bench
