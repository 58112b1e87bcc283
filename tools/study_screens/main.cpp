// Fills a center with a dozen classes, their students and a few weeks of lessons, signs its
// administrator in and photographs the schedule and attendance pages (before and after a save),
// the tuition page of a month, the month's pay, the cash book, the dashboard's money and the
// reports page of the month and of the year (scrolled through) at 1200×750 and 1920×1080 with
// ImageMagick's `import`. Run it on an X display of its own:
//   study_screens OUTPUT_FOLDER
// The connection comes from MONGODB_URI, as for the program; use an empty database.

#include "config/database.h"
#include "models/receipt.h"
#include "models/tuition_bill.h"
#include "models/user.h"
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/user_repository.h"
#include "screen_session/screen_session.h"
#include "services/auth_service.h"
#include "services/cash_book_service.h"
#include "services/center_service.h"
#include "services/pay_service.h"
#include "services/tuition_service.h"
#include "study_seed/study_seed.h"
#include "utils/clock.h"
#include "utils/id_text.h"
#include "utils/security.h"
#include "views/main_window.h"
#include "views/page.h"
#include "views/reports/reports_view.h"
#include "views/tuition/tuition_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace vantora;
using namespace vantora::tools;

namespace {

struct Plan
{
    QString code, name, subject;
    int teacher;
    QString room;
    QList<int> weekdays;
    QString start, end;
    int students;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!tools::start_screen_session(app, "study_screens"))
        return 2;

    CenterService centers;
    const QString password = u"AnhDuong@2025"_s;
    const auto center = centers.create_center(u"Trung tâm Ánh Dương"_s, u"ANHDUONG"_s,
                                              u"lan.admin"_s, password, u"Nguyễn Thị Lan"_s);
    const QString center_id = *center.value;
    centers.update_subscription(center_id, u"pro"_s, 10);
    const QString hash = hash_password(password);
    QStringList teachers;
    for (const QString &name : {u"Trần Văn Minh"_s, u"Lê Thu Hà"_s, u"Phạm Quốc Bảo"_s,
                                u"Đỗ Ngọc Ánh"_s, u"Vũ Hải Nam"_s})
        teachers << UserRepository().insert(models::build_user_doc(
            u"gv%1"_s.arg(teachers.size() + 1), hash, name, u"TEACHER"_s, center_id,
            u"giaovien%1.anhduong@gmail.com"_s.arg(teachers.size() + 1)));

    const QDate today = clock::today();
    const Plan plans[] = {
        {u"TOAN6A"_s,
         u"Toán 6 nâng cao"_s,
         u"Toán"_s,
         0,
         u"P101"_s,
         {1, 3, 5},
         u"17:30"_s,
         u"19:00"_s,
         25},
        {u"TOAN7B"_s,
         u"Toán 7 cơ bản"_s,
         u"Toán"_s,
         0,
         u"P101"_s,
         {2, 4},
         u"19:15"_s,
         u"20:45"_s,
         18},
        {u"VAN6A"_s,
         u"Ngữ văn 6"_s,
         u"Ngữ văn"_s,
         1,
         u"P102"_s,
         {1, 3},
         u"18:00"_s,
         u"19:30"_s,
         16},
        {u"VAN9"_s,
         u"Ôn thi vào 10 – Văn"_s,
         u"Ngữ văn"_s,
         1,
         u"P102"_s,
         {6},
         u"08:00"_s,
         u"10:00"_s,
         22},
        {u"ANH5"_s,
         u"Tiếng Anh thiếu nhi 5"_s,
         u"Tiếng Anh"_s,
         2,
         u"P201"_s,
         {2, 4, 6},
         u"17:45"_s,
         u"19:15"_s,
         14},
        {u"IELTS1"_s,
         u"IELTS Foundation"_s,
         u"Tiếng Anh"_s,
         2,
         u"P202"_s,
         {1, 3},
         u"19:30"_s,
         u"21:00"_s,
         12},
        {u"LY8"_s, u"Vật lý 8"_s, u"Vật lý"_s, 3, u"P201"_s, {5}, u"18:00"_s, u"19:30"_s, 15},
        {u"HOA9"_s, u"Hóa học 9"_s, u"Hóa học"_s, 3, u"P202"_s, {2, 7}, u"09:00"_s, u"10:30"_s, 17},
        {u"TOAN9"_s,
         u"Ôn thi vào 10 – Toán"_s,
         u"Toán"_s,
         4,
         u"P103"_s,
         {7},
         u"08:00"_s,
         u"10:30"_s,
         24},
        {u"TINHOC"_s,
         u"Tin học văn phòng"_s,
         u"Tin học"_s,
         4,
         u"Phòng máy"_s,
         {6},
         u"14:00"_s,
         u"16:00"_s,
         10},
        {u"ANH7"_s,
         u"Tiếng Anh 7"_s,
         u"Tiếng Anh"_s,
         2,
         u"P201"_s,
         {1},
         u"18:00"_s,
         u"19:30"_s,
         13},
        {u"TOAN8"_s, u"Toán 8"_s, u"Toán"_s, 4, u"P103"_s, {3, 5}, u"18:00"_s, u"19:30"_s, 19},
    };
    int next_student = 1;
    QHash<QString, QString> class_ids; // by code
    for (const Plan &plan : plans) {
        const tools::ClassPlan klass{
            plan.code,     plan.name,  plan.subject, teachers[plan.teacher], plan.room,
            plan.weekdays, plan.start, plan.end,     plan.students,          next_student};
        const auto seeded = tools::seed_class(center_id, klass, today);
        class_ids.insert(plan.code, seeded.id);
        next_student += plan.students;
        tools::seed_past_lessons(center_id, seeded, klass, 4, today);
    }

    AuthService auth;
    if (!auth.login(u"lan.admin"_s, password).ok)
        return 1;
    MainWindow window(auth);
    window.setGeometry(0, 0, 1600, 1000);
    window.show();
    window.navigate_to(u"dashboard"_s);

    open_menu(&window, u"Lịch học"_s);
    shot(u"schedule-week"_s);
    open_menu(&window, u"Điểm danh"_s);
    shot(u"attendance-before"_s);

    // Marks a day without a stored lesson: everybody present, two late, one absent.
    auto *roster = window.findChild<QTableWidget *>(u"rosterTable"_s);
    QTest::mouseClick(visible_button(&window, u"Tất cả có mặt"_s), Qt::LeftButton);
    const QList<QRadioButton *> late = roster->findChildren<QRadioButton *>(u"state_late"_s);
    const QList<QRadioButton *> absent = roster->findChildren<QRadioButton *>(u"state_absent"_s);
    if (late.size() > 3 && !absent.isEmpty()) {
        late[1]->click();
        late[3]->click();
        absent[2]->click();
    }
    shot(u"attendance-marked"_s);
    // The box of the save runs its own event loop: photograph and close it from there.
    QTimer box_watch;
    QObject::connect(&box_watch, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            box_watch.stop();
            shot(u"attendance-saved-box"_s);
            box->accept();
        }
    });
    box_watch.start(100);
    QTest::mouseClick(visible_button(&window, u"Lưu điểm danh"_s), Qt::LeftButton);
    shot(u"attendance-after"_s);

    // The study pages at the window's minimum and at full HD: the classes list with a class's
    // roster, the teachers, the week, and the attendance with its selectors and roster.
    for (const QSize size : standard_sizes()) {
        window.setGeometry(0, 0, size.width(), size.height());
        const QString width = QString::number(size.width());
        open_menu(&window, u"Lớp học"_s);
        shot(u"classes-"_s + width);
        shoot_next_modal(u"classes-roster-"_s + width);
        QTest::mouseClick(visible_button(window.page(u"classes"_s), u"Học sinh"_s), Qt::LeftButton);
        open_menu(&window, u"Giáo viên"_s);
        shot(u"teachers-"_s + width);
        open_menu(&window, u"Lịch học"_s);
        shot(u"schedule-"_s + width);
        open_menu(&window, u"Điểm danh"_s);
        window.findChild<QWidget *>(u"rosterTable"_s)->setFocus();
        shot(u"attendance-"_s + width);
    }
    window.setGeometry(0, 0, 1600, 1000);

    // A month of tuition: fees on classes up to about 150 enrollments, the month's bills, and
    // receipts in full, in part and by transfer; the page at the window's minimum and full HD.
    {
        const Actor actor = auth.current_actor();
        int enrolled = 0;
        for (const store::Document &klass : ClassRepository().find_by_center(center_id)) {
            const auto count = EnrollmentRepository().count_active(id_text(klass.get(u"_id"_s)));
            if (enrolled + count > 150)
                continue;
            enrolled += int(count);
            store::Document fee{{u"tuition_fee"_s, std::int64_t{1'200'000}}};
            ClassRepository().update(id_text(klass.get(u"_id"_s)), fee);
        }
        TuitionService tuition;
        const QString month = models::month_key(today);
        tuition.make_month_bills(month, {}, actor);
        const TuitionMonth made = *tuition.get_month(month, {}, actor).value;
        for (std::size_t i = 0; i < made.bills.size(); i += 3) {
            models::ReceiptData data;
            data.student_id = id_text(made.bills[i].bill.get(u"student_id"_s));
            data.method = i % 2 ? models::PAYMENT_TRANSFER : models::PAYMENT_CASH;
            data.lines.append({id_text(made.bills[i].bill.get(u"_id"_s)),
                               i % 9 == 0 ? std::int64_t{500'000} : std::int64_t{1'200'000}});
            tuition.collect(data, actor);
        }
    }
    open_menu(&window, u"Học phí"_s);
    for (const QSize size : {QSize(1200, 750), QSize(1920, 1080)}) {
        window.setGeometry(0, 0, size.width(), size.height());
        auto *tabs = window.findChild<QTabWidget *>(u"tuitionTabs"_s);
        tabs->setCurrentIndex(0);
        shot(u"tuition-bills-%1"_s.arg(size.width()));
        tabs->setCurrentIndex(1);
        shot(u"tuition-receipts-%1"_s.arg(size.width()));
        tabs->setCurrentIndex(2);
        shot(u"tuition-debts-%1"_s.arg(size.width()));
    }
    {
        window.findChild<QTabWidget *>(u"tuitionTabs"_s)->setCurrentIndex(0);
        QTimer dialog_watch;
        QObject::connect(&dialog_watch, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<CollectDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog_watch.stop();
            auto *search = dialog->findChild<QLineEdit *>(u"studentSearchEdit"_s);
            search->setText(u"HS00002"_s);
            QTest::keyClick(search, Qt::Key_Return);
            shot(u"tuition-collect-dialog"_s);
            dialog->reject();
        });
        dialog_watch.start(100);
        QTest::mouseClick(visible_button(&window, u"+  Thu học phí"_s), Qt::LeftButton);
    }
    // The month's pay: rates for all teachers but the last (one with a class of its own), one
    // month closed with a bonus and one paid; a few of the month's expenses and incomes beside
    // the receipts and the paid payslip in the cash book.
    {
        const Actor actor = auth.current_actor();
        const QString month = models::month_key(today);
        PayService pay;
        for (int t = 0; t + 1 < teachers.size(); ++t) {
            QList<RateInput> rates{{{}, QString::number(150'000 + 20'000 * t), {}}};
            if (t == 0)
                rates.append({class_ids.value(u"TOAN6A"_s), u"200000"_s, {}});
            pay.save_rates(teachers[t], rates, actor);
        }
        pay.close_month(teachers[0], month, u"500000"_s, u"0"_s, u"Thưởng dạy thêm"_s, actor);
        pay.close_month(teachers[1], month, {}, u"100000"_s, {}, actor);
        pay.pay_month(teachers[1], month, actor, nullptr, models::METHOD_TRANSFER);
        CashBookService book;
        const QDate first(today.year(), today.month(), 1);
        book.set_opening(models::METHOD_CASH, u"18.500.000"_s, first, {}, actor);
        book.set_opening(models::METHOD_TRANSFER, u"64.200.000"_s, first, {}, actor);
        const CashEntryInput entries[] = {
            {models::CASH_EXPENSE, u"Thuê mặt bằng"_s, u"12.000.000"_s, first, u"Tiền thuê tháng"_s,
             models::METHOD_TRANSFER},
            {models::CASH_EXPENSE, u"Điện nước"_s, u"1.850.000"_s, first.addDays(4),
             u"Điện nước tháng trước"_s},
            {models::CASH_EXPENSE, u"Marketing"_s, u"2.500.000"_s, first.addDays(7),
             u"Tờ rơi tuyển sinh"_s},
            {models::CASH_INCOME, u"Bán giáo trình"_s, u"640.000"_s, first.addDays(9),
             u"Giáo trình IELTS"_s},
            {models::CASH_EXPENSE, u"Tài liệu, giáo trình"_s, u"980.000"_s, first.addDays(11),
             u"In đề kiểm tra"_s},
        };
        for (const CashEntryInput &entry : entries)
            if (entry.date <= today)
                book.add_entry(entry, actor);
    }
    open_menu(&window, u"Thu nhập"_s);
    for (const QSize size : {QSize(1200, 750), QSize(1920, 1080)}) {
        window.setGeometry(0, 0, size.width(), size.height());
        shot(u"income-%1"_s.arg(size.width()));
    }
    open_menu(&window, u"Tài chính"_s);
    for (const QSize size : {QSize(1200, 750), QSize(1920, 1080)}) {
        window.setGeometry(0, 0, size.width(), size.height());
        shot(u"finance-%1"_s.arg(size.width()));
    }
    open_menu(&window, u"Tổng quan"_s);
    for (const QSize size : {QSize(1200, 750), QSize(1920, 1080)}) {
        window.setGeometry(0, 0, size.width(), size.height());
        shot(u"dashboard-money-%1"_s.arg(size.width()));
    }

    // The report of the month and of the year, with the attendance and the tuition above.
    open_menu(&window, u"Báo cáo"_s);
    auto *kind = window.findChild<QComboBox *>(u"reportKindCombo"_s);
    for (const QSize size : {QSize(1200, 750), QSize(1920, 1080)}) {
        window.setGeometry(0, 0, size.width(), size.height());
        kind->setCurrentIndex(0);
        shot(u"reports-month-%1"_s.arg(size.width()));
        kind->setCurrentIndex(1);
        shot(u"reports-year-%1"_s.arg(size.width()));
        // The rest of the year's sections, a screen at a time.
        QScrollBar *bar =
            window.findChild<ReportsView *>()->findChild<QScrollArea *>()->verticalScrollBar();
        for (int part = 2; bar->value() < bar->maximum(); ++part) {
            bar->setValue(bar->value() + bar->pageStep());
            shot(u"reports-year-%1-%2"_s.arg(size.width()).arg(part));
        }
        bar->setValue(0);
    }
    window.hide();
    close_connection();
    return 0;
}
