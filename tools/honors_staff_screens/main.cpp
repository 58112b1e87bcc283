// Fills a center with three classes, last month's lessons and marks, a board of honors (some
// with photos, one with the longest title) and five staff records (one hourly, one who left, one
// for an account) with last month closed and partly paid, signs its administrator in and
// photographs the Vinh danh page, its suggestions and its dialog, and the Nhân sự tabs at
// 1200×750 and 1920×1080, and writes a certificate and the month's board as PDF beside them. Run
// it on an X display of its own:
//   honors_staff_screens OUTPUT_FOLDER
// The connection comes from MONGODB_URI, as for the program; use an empty database.

#include "config/database.h"
#include "documents/honor_certificate_document.h"
#include "screen_session/screen_session.h"
#include "services/assignment_service.h"
#include "services/auth_service.h"
#include "services/center_service.h"
#include "services/honor_service.h"
#include "services/staff_pay_service.h"
#include "services/staff_service.h"
#include "study_seed/study_seed.h"
#include "utils/clock.h"
#include "utils/file_manager.h"
#include "views/honors/honors_view.h"
#include "views/main_window.h"
#include "views/staff/staff_pay_panel.h"
#include "views/staff/staff_view.h"
#include "widgets/month_edit.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace vantora;
using namespace vantora::tools;

namespace {

// A portrait stand-in: a coloured background with a head and shoulders.
QString write_portrait(const QString &folder, int n)
{
    // Returns the path of the PNG it writes, and `n` picks both the file name and the colour: 0, 1
    // and 3 give anh-0.png, anh-1.png and anh-3.png, with 3 wrapping round to the first colour.
    // Calling it again with the same number and folder replaces the picture.
    QImage image(300, 375, QImage::Format_RGB32);
    const QColor colours[] = {QColor(u"#BFDBFE"_s), QColor(u"#FBCFE8"_s), QColor(u"#BBF7D0"_s)};
    image.fill(colours[n % 3]);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(u"#475569"_s));
    painter.drawEllipse(QPointF(150, 150), 70, 80);
    // The circle reaches down to y = 470 on an image 375 high, so it is cut off at the bottom edge
    // and only its upper part shows, as shoulders.
    painter.drawEllipse(QRectF(40, 250, 220, 220));
    // Painting ends before the save, so that the file holds the finished drawing and the painter
    // has let go of the image.
    painter.end();
    const QString path = QDir(folder).filePath(u"anh-%1.png"_s.arg(n));
    image.save(path);
    return path;
}

} // namespace

// The order matters: data is seeded first, then the login supplies the actor that the services
// need, then the window is opened on what was stored, and the PDFs come last because they use the
// pages and the month left by the screenshots. The exit code is 2 if the screen session does not
// start, 1 if the login fails and 0 otherwise; a refused honor or staff record is only printed.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!tools::start_screen_session(app, "honors_staff_screens"))
        return 2;
    const QDir out(QApplication::arguments().value(1));
    // Set before the first service is used, so that the data folder of this run lies inside the
    // output folder.
    FileManager::instance().set_data_folder(out.filePath(u"Data"_s));
    const QString password = u"AnhDuong@2025"_s;
    const QString center_id = *CenterService()
                                   .create_center(u"Trung tâm Ánh Dương"_s, u"ANHDUONG"_s,
                                                  u"lan.admin"_s, password, u"Nguyễn Thị Lan"_s)
                                   .value;
    const QDate today = clock::today();
    // Going to day 1 before stepping back keeps month lengths out of it: 31 March becomes 1 March,
    // then 1 February. A run in January gives 1 December of the year before.
    const QDate month_first = QDate(today.year(), today.month(), 1).addMonths(-1);
    StudyWriter writer(center_id, month_first.addMonths(-3), month_first.addMonths(-2));
    std::vector<SeededClass> classes;
    int next_student = 1;
    for (const auto &[code, name] :
         {std::pair{u"ANH6A"_s, u"Tiếng Anh 6 giao tiếp"_s},
          std::pair{u"TOAN7B"_s, u"Toán 7 nâng cao"_s}, std::pair{u"IELTS55"_s, u"IELTS 5.5"_s}}) {
        const ClassPlan plan{code,       name,       {}, {},           u"P101"_s, {1, 3, 5},
                             u"18:00"_s, u"19:30"_s, 12, next_student, 18};
        classes.push_back(writer.add_class(plan));
        writer.add_past_lessons(classes.back(), plan, 10, today);
        // Keep this step equal to the 12 in the plan above; the classes start at 1, 13 and 25. The
        // honors board picks student index 11, so a class needs at least 12 students.
        next_student += 12;
    }
    // Flushed before the services below start to work with these classes and students.
    writer.flush();

    AuthService auth;
    // The same `auth` is handed to the main window later, so the window opens already signed in.
    if (!auth.login(u"lan.admin"_s, password).ok)
        return 1;
    const Actor actor = auth.current_actor();
    // Three marked items a class in each of the last two months.
    AssignmentService work;
    for (const SeededClass &klass : classes)
        for (int month = 0; month < 2; ++month)
            for (int item = 0; item < 3; ++item) {
                models::AssignmentData data;
                data.class_id = klass.id;
                data.kind = u"test"_s;
                data.title = u"Kiểm tra %1"_s.arg(item + 1);
                // Month 0 is last month and month 1 the one before; the items fall on the 4th,
                // 11th and 18th, dates that every month has.
                data.assigned_on = month_first.addMonths(-month).addDays(3 + item * 7);
                data.max_score = 10;
                data.weight = 2;
                const auto created = work.create_assignment(actor, data);
                if (!created.ok)
                    continue;
                QList<MarkInput> marks;
                // The remainder is 0 to 6, so scores stay between 4 and 10 and never pass
                // max_score. Student 5, item 2, month 1 gives 35 + 6 + 1 = 42, remainder 0, score
                // 4.
                for (int s = 0; s < klass.student_ids.size(); ++s)
                    marks.append({klass.student_ids[s], u"done"_s,
                                  double(4 + (s * 7 + item * 3 + month * (s % 4)) % 7)});
                work.save_marks(actor, *created.value, marks);
            }

    HonorService honors;
    const QString month = month_first.toString(u"yyyy-MM"_s);
    const struct
    {
        // Both are zero-based indexes, into `classes` and into that class's student_ids, so a new
        // row must stay within the seeded numbers.
        int klass, student;
        const char16_t *category, *title;
        bool photo;
    } board[] = {
        {0, 2, u"study", u"Học sinh xuất sắc lớp ANH6A", true},
        {1, 0, u"attendance", u"Học sinh chuyên cần", true},
        {1, 5, u"progress", u"Tiến bộ vượt bậc trong học kỳ", false},
        {2, 11, u"competition", u"Giải Nhì cuộc thi hùng biện tiếng Anh cấp quận năm học 2026",
         true},
        {2, 3, u"other", u"Tích cực tham gia hoạt động của lớp", false},
    };
    for (std::size_t i = 0; i < std::size(board); ++i) {
        const auto &honor = board[i];
        models::HonorData data{classes[std::size_t(honor.klass)].student_ids[honor.student],
                               classes[std::size_t(honor.klass)].id,
                               month,
                               QString::fromUtf16(honor.category),
                               QString::fromUtf16(honor.title),
                               u"Tháng %1"_s.arg(month_first.toString(u"MM/yyyy"_s)),
                               {}};
        // The row index names the portrait, which keeps the files apart; a row without a photo
        // passes an empty path.
        const auto created = honors.create_honor(
            data, actor, {}, honor.photo ? write_portrait(out.path(), int(i)) : QString());
        if (!created.ok)
            std::printf("honor: %s\n", qPrintable(created.message));
    }

    // Staff: every kind of record, last month closed for all and paid for some.
    StaffService staff;
    StaffPayService pay;
    const struct
    {
        const char16_t *name, *position, *contract;
        std::int64_t salary;
        // Counted back from the day of the run, so 20 days may fall in either month: on 10 May the
        // start is 20 April, on 25 May it is 5 May.
        int started_days_ago;
        bool left;
    } people[] = {
        {u"Phạm Thị Hồng Nhung", u"Lễ tân", u"full_time", 6'000'000, 400, false},
        {u"Nguyễn Văn Bảo", u"Bảo vệ", u"full_time", 5'500'000, 700, false},
        {u"Trần Thị Thanh Hương", u"Tư vấn tuyển sinh", u"full_time", 7'000'000, 20, false},
        {u"Lê Hoàng Minh Khôi", u"Trợ giảng", u"hourly", 60'000, 300, false},
        {u"Đỗ Thị Mai", u"Tạp vụ", u"full_time", 4'500'000, 900, true},
    };
    for (const auto &person : people) {
        models::StaffRecordData data;
        data.full_name = QString::fromUtf16(person.name);
        data.position = QString::fromUtf16(person.position);
        data.contract = QString::fromUtf16(person.contract);
        data.base_salary = person.salary;
        data.phone = u"0912 345 678"_s;
        data.start_on = today.addDays(-person.started_days_ago);
        if (person.left)
            data.end_on = month_first.addDays(14);
        if (const auto created = staff.create_record(data, actor); !created.ok)
            std::printf("staff: %s\n", qPrintable(created.message));
    }
    if (const auto sheet = pay.month_sheet(month, actor); sheet.ok)
        for (std::size_t i = 0; i < sheet.value->rows.size(); ++i) {
            const StaffPayRow &row = sheet.value->rows[i];
            // `i` follows the order of the sheet, which need not be that of `people`. Only hourly
            // rows get hours; odd rows get the third amount, and row 1 alone the fourth. Amounts
            // are text with dots between thousands.
            StaffPayInput input{row.hourly() ? u"42"_s : QString(),
                                u"500.000"_s,
                                i % 2 ? u"300.000"_s : QString(),
                                i == 1 ? u"200.000"_s : QString(),
                                {}};
            // Odd rows stop here, closed but unpaid. Even rows go on to be paid, row 0 in cash and
            // the others by transfer.
            if (!pay.close_month(row.staff_id, month, input, row.revision, actor).ok || i % 2)
                continue;
            // Read again after closing, so that the payment carries the revision of the closed row
            // and not the older one from the sheet.
            if (const auto closed = pay.get_row(row.staff_id, month, actor); closed.ok)
                pay.pay_month(row.staff_id, month, closed.value->revision,
                              i == 0 ? u"cash"_s : u"transfer"_s, actor);
        }

    MainWindow window(auth);
    window.show();
    for (const QSize size : standard_sizes()) {
        window.setGeometry(0, 0, size.width(), size.height());
        open_menu(&window, u"Vinh danh"_s);
        auto *page = window.findChild<HonorsView *>();
        // The honors were stored under last month, so the page has to be moved there before the
        // picture.
        page->findChild<MonthEdit *>(u"honorsMonthEdit"_s)->setDate(month_first);
        shot(u"honors-board-%1"_s.arg(size.width()));
        // Asked for before the click, because a modal dialog can hold up click() until it is
        // closed.
        shoot_next_modal(u"honors-suggestions-%1"_s.arg(size.width()));
        page->findChild<QPushButton *>(u"suggestHonorsButton"_s)->click();
        shoot_next_modal(u"honors-dialog-%1"_s.arg(size.width()));
        page->findChild<QPushButton *>(u"addHonorButton"_s)->click();

        open_menu(&window, u"Nhân sự"_s);
        shot(u"staff-records-%1"_s.arg(size.width()));
        auto *tabs = window.findChild<QTabWidget *>(u"staffTabs"_s);
        tabs->setCurrentIndex(1);
        // "Thu nhập" holds a pay tab of its own: this page's month.
        window.findChild<StaffView *>()
            ->findChild<MonthEdit *>(u"staffPayMonthEdit"_s)
            ->setDate(month_first);
        shot(u"staff-pay-%1"_s.arg(size.width()));
        // Back to the first tab, so that the staff-records picture of the next size shows the
        // records and not the pay tab.
        tabs->setCurrentIndex(0);
    }

    auto *page = window.findChild<HonorsView *>();
    // A braced list is evaluated from left to right, so the board job is made before card 3 is
    // selected. The comma operator drops the result of select_card and keeps the certificates job.
    for (const auto &job : {page->board_job(), (page->select_card(3), page->certificates_job())})
        if (job) {
            const QString path = out.filePath(job->file_name);
            std::printf("%s: %s\n", qPrintable(path),
                        qPrintable(job->document.write_pdf(path).message));
        }
    // A paid staff payslip, and one with deductions, as the accountant prints them.
    auto *staff_pay = window.findChild<StaffView *>()->findChild<StaffPayPanel *>();
    // The panel was set to last month in the screenshot loop, and these row numbers count within
    // it.
    for (int row : {0, 1})
        if (const auto job = staff_pay->payslip_job(row)) {
            const QString path = out.filePath(job->file_name);
            std::printf("%s: %s\n", qPrintable(path),
                        qPrintable(job->document.write_pdf(path).message));
        }
    // The window is only hidden here; it is destroyed when main returns, after the connection has
    // been closed.
    window.hide();
    close_connection();
    return 0;
}
