// Fills a center with a year of leads (every source and state, notes, trial lessons) and a week
// of placement tests, signs its administrator in and photographs the Tuyển sinh page (the list,
// a lead's dialog, the figures of the year), the Test đầu vào page with a result being typed and
// the dashboard at 1200×750 and 1920×1080, and writes a result sheet as PDF beside them. Run it
// on an X display of its own:
//   admissions_screens OUTPUT_FOLDER
// The connection comes from MONGODB_URI, as for the program; use an empty database.

#include "config/database.h"
#include "documents/placement_result_document.h"
#include "models/lead.h"
#include "models/user.h"
#include "repositories/lead_repository.h"
#include "repositories/user_repository.h"
#include "screen_session/screen_session.h"
#include "services/admission_service.h"
#include "services/auth_service.h"
#include "services/center_service.h"
#include "services/placement_test_service.h"
#include "study_seed/study_seed.h"
#include "utils/clock.h"
#include "utils/security.h"
#include "views/main_window.h"
#include "views/placement_tests/placement_tests_view.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace vantora;
using namespace vantora::tools;

namespace {

const QStringList FAMILY = {u"Nguyễn"_s, u"Trần"_s, u"Lê"_s,  u"Phạm"_s, u"Hoàng"_s,
                            u"Vũ"_s,     u"Đặng"_s, u"Bùi"_s, u"Đỗ"_s,   u"Phan"_s};
// The last name is much longer than the others and shows how the columns and dialogs cope with it.
const QStringList GIVEN = {u"Minh Anh"_s,  u"Gia Bảo"_s,     u"Khánh Linh"_s,
                           u"Đức Huy"_s,   u"Ngọc Hân"_s,    u"Hoàng Nam"_s,
                           u"Thu Trang"_s, u"Quang Vinh"_s,  u"Bảo Ngọc"_s,
                           u"Tuấn Kiệt"_s, u"Phương Thảo"_s, u"Nguyễn Hoàng Bảo Châu Anh"_s};
const QStringList INTERESTS = {u"Tiếng Anh giao tiếp lớp 6"_s, u"Toán 7 nâng cao"_s,
                               u"Ôn thi vào 10 môn Văn"_s, u"IELTS 5.5 trong 6 tháng"_s,
                               u"Tiếng Anh thiếu nhi"_s};
const QStringList REASONS = {u"Học phí cao"_s, u"Nhà xa trung tâm"_s, u"Chọn trung tâm khác"_s,
                             u"Lịch học không phù hợp"_s};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Exit code 2 stands for a session that did not start, 1 further down for a failed login.
    if (!tools::start_screen_session(app, "admissions_screens"))
        return 2;
    CenterService centers;
    // Kept in a variable because the same plain text serves to create the administrator, to log in
    // and to make the hash of the other two accounts.
    const QString password = u"AnhDuong@2025"_s;
    const QString center_id = *centers
                                   .create_center(u"Trung tâm Ánh Dương"_s, u"ANHDUONG"_s,
                                                  u"lan.admin"_s, password, u"Nguyễn Thị Lan"_s)
                                   .value;
    // The repository takes finished user documents, so the password is hashed here, once for both
    // accounts.
    const QString hash = hash_password(password);
    const QString consultant = UserRepository().insert(
        models::build_user_doc(u"tuvan.hoa"_s, hash, u"Phạm Thu Hoà"_s, u"STAFF"_s, center_id, {},
                               {u"admissions"_s, u"tests"_s, u"students"_s}));
    const QString teacher = UserRepository().insert(models::build_user_doc(
        u"gv.minh"_s, hash, u"Trần Văn Minh"_s, u"TEACHER"_s, center_id, {}));
    const QDate today = clock::today();
    // Moves on by the same 14 that each plan holds, so the three classes start at students 1, 15
    // and 29.
    int next_student = 1;
    for (const auto &[code, name] :
         {std::pair{u"ANH6A"_s, u"Tiếng Anh 6 giao tiếp"_s},
          std::pair{u"TOAN7B"_s, u"Toán 7 nâng cao"_s}, std::pair{u"IELTS55"_s, u"IELTS 5.5"_s}}) {
        const ClassPlan plan{code,       name,       {}, teacher,      u"P101"_s, {1, 3, 5},
                             u"18:00"_s, u"19:30"_s, 14, next_student, 18};
        seed_class(center_id, plan, today);
        next_student += 14;
    }

    // A year of leads straight through the builder, so that they come in on their own days.
    LeadRepository leads;
    // The order matters: the first four are the states of a lead still in progress, and the loop
    // picks from those alone for the newest leads.
    const QStringList states = {u"new"_s,   u"contacted"_s, u"tested"_s,
                                u"trial"_s, u"enrolled"_s,  u"lost"_s};
    // Everything is computed from n and not drawn at random, so two runs on the same day give the
    // same leads.
    for (int n = 0; n < 160; ++n) {
        models::LeadData data;
        // Stepping by 7 through 12 given names visits all of them, as 7 and 12 share no factor.
        // For n = 13 this gives FAMILY[3] and GIVEN[91 % 12 = 7], "Phạm Quang Vinh". The pairs
        // repeat after 60 leads.
        data.full_name = FAMILY[n % FAMILY.size()] + u" "_s + GIVEN[(n * 7) % GIVEN.size()];
        data.parent_name = u"%1 Văn Hùng"_s.arg(FAMILY[(n + 3) % FAMILY.size()]);
        // "09" and eight digits make ten. For n = 1: 12345678 + 7919 = 12353597, so 0912353597.
        // Every lead gets a different number.
        data.parent_phone = u"09%1"_s.arg(12345678 + n * 7919 % 80000000, 8, 10, QLatin1Char('0'));
        data.grade = QString::number(5 + n % 5);
        data.school = u"THCS Cầu Giấy"_s;
        data.source = models::LEAD_SOURCES[(n * 3) % models::LEAD_SOURCES.size()].value;
        data.interest = INTERESTS[n % INTERESTS.size()];
        // Leads 0, 3, 6 and so on have no consultant, so the page also shows unassigned ones.
        data.consultant_id = n % 3 ? consultant : QString();
        // The twelve newest leads stay in progress. After them the step of 5 runs through all six
        // states: n = 12 gives 60 % 6 = 0, new; n = 13 gives 65 % 6 = 5, lost; n = 14 gives 4,
        // enrolled.
        const QString state = n < 12 ? states[n % 4] : states[(n * 5) % states.size()];
        // Closed leads get no next contact. For the others n % 5 - 2 runs from -2 to 2, so some
        // are overdue, some due today and some ahead.
        if (state != u"enrolled"_s && state != u"lost"_s)
            data.next_contact_on = today.addDays(n % 5 - 2);
        // Spreads 160 leads over 360 days, newest first, in whole days: n = 0 is today, n = 1 is
        // 360 / 160 = 2 days ago and n = 159 is 357. The time is a local one between 8:00 and
        // 16:59, converted to UTC for storage.
        const QDateTime created =
            QDateTime(today.addDays(-(n * 360 / 160)), QTime(8 + n % 9, (n * 13) % 60)).toUTC();
        store::Document lead = models::build_lead_doc(center_id, data, created);
        // Set on the document itself, so the lead is stored in its final state without passing
        // through the earlier ones.
        lead.set(u"status"_s, state);
        if (state == u"lost"_s)
            lead.set(u"lost_reason"_s, REASONS[n % REASONS.size()]);
        // The first note comes ten minutes after the lead; the second, about the change of state,
        // two days after it.
        store::Array notes{models::lead_note(created.addSecs(600), consultant,
                                             u"Phụ huynh gọi hỏi lịch học buổi tối."_s)};
        // A new lead has not changed its state, so it keeps the single note.
        if (state != u"new"_s)
            notes.push_back(models::lead_note(created.addDays(2), consultant,
                                              AdmissionService::status_note(u"new"_s, state)));
        lead.set(u"notes"_s, notes);
        leads.insert(lead);
    }

    AuthService auth;
    if (!auth.login(u"lan.admin"_s, password).ok)
        return 1;
    // Taken after the login, as the service calls below act in the name of the signed-in
    // administrator.
    const Actor actor = auth.current_actor();
    // The week's tests: some done with their results, some still to come.
    PlacementTestService tests;
    LeadQuery open_leads;
    open_leads.status = u"contacted"_s;
    const auto contacted = AdmissionService().list_leads(open_leads, actor).rows;
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday: a Wednesday goes back 1 - 3 = -2 days, a
    // Sunday 6, so the result is the Monday of the current week.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const auto classes = tests.open_classes(actor);
    // At most eight tests, fewer if there are not that many contacted leads.
    for (std::size_t i = 0; i < std::min<std::size_t>(8, contacted.size()); ++i) {
        models::PlacementTestData data;
        data.lead_id = contacted[i].lead.get(u"_id"_s).as_object_id()->to_hex();
        // Monday to Saturday, at 8:30, 10:30, 12:30 or 14:30. For i = 5 that is Saturday at 10:30;
        // i = 6 is Monday again, at 12:30, so it does not meet the test of i = 0 at 8:30.
        data.scheduled_at = QDateTime(monday.addDays(int(i % 6)), QTime(8 + int(i % 4) * 2, 30));
        data.subject = i % 2 ? u"Toán"_s : u"Tiếng Anh"_s;
        // Tests 0, 3 and 6 have no examiner.
        data.examiner_id = i % 3 ? teacher : QString();
        const auto scheduled = tests.schedule_test(data, actor);
        // The value is read only after ok has been checked. The first four tests get results, with
        // one skill marked out of 50 and the rest out of 10, so the sheet has to show different
        // maximums. Without open classes the suggested class stays empty, which also avoids a
        // modulo by zero.
        if (scheduled.ok && i < 4)
            tests.record_result(*scheduled.value,
                                {{{u"Nghe"_s, 7.5, 10},
                                  {u"Nói"_s, 6.25, 10},
                                  {u"Đọc"_s, 8, 10},
                                  {u"Viết"_s, 35.5, 50}},
                                 i % 2 ? u"A2"_s : u"Pre-A1"_s,
                                 classes.empty() ? QString() : classes[i % classes.size()].class_id,
                                 u"Phát âm khá, cần luyện thêm ngữ pháp thì hiện tại."_s},
                                actor);
    }

    // Built after the seeding and the login, so its pages open on the finished data and with a
    // signed-in user.
    MainWindow window(auth);
    window.show();
    // The width is part of every picture's name, so the second size does not overwrite the first.
    for (const QSize size : standard_sizes()) {
        window.setGeometry(0, 0, size.width(), size.height());
        open_menu(&window, u"Tuyển sinh"_s);
        shot(u"admissions-list-%1"_s.arg(size.width()));
        auto *table = window.findChild<QTableWidget *>(u"leadsTable"_s);
        // Called before the click, because it is the dialog opened by the click that is to be
        // photographed.
        shoot_next_modal(u"admissions-lead-dialog-%1"_s.arg(size.width()));
        // Without a visible button the click is skipped and the run goes on with the next picture.
        if (QPushButton *notes = visible_button(table, u"Ghi chú"_s))
            notes->click();
        auto *tabs = window.findChild<QTabWidget *>(u"admissionsTabs"_s);
        tabs->setCurrentIndex(1);
        // Keeps events running for 300 ms, so the figures can be laid out and painted before the
        // picture is taken.
        QTest::qWait(300);
        shot(u"admissions-figures-%1"_s.arg(size.width()));
        // Back to the list, because the next size starts with a picture of it and looks for a
        // visible button in its table.
        tabs->setCurrentIndex(0);

        open_menu(&window, u"Test đầu vào"_s);
        shot(u"tests-week-%1"_s.arg(size.width()));
        shoot_next_modal(u"tests-result-dialog-%1"_s.arg(size.width()));
        if (QPushButton *result =
                visible_button(window.findChild<QTableWidget *>(u"testsTable"_s), u"Sửa kết quả"_s))
            result->click();
        open_menu(&window, u"Tổng quan"_s);
        shot(u"dashboard-admissions-%1"_s.arg(size.width()));
    }

    // The longest sheet: every skill and the suggested class.
    auto *page = window.findChild<PlacementTestsView *>();
    // The check on page stands in the loop condition, so without the view the loop does not run at
    // all. Rows that give no job are passed over.
    for (std::size_t row = 0; page && row < page->shown_rows().size(); ++row)
        if (const auto job = page->result_job(int(row))) {
            // The folder is the first argument after the program's name, and the file name comes
            // from the job.
            const QString path = QDir(QApplication::arguments().value(1)).filePath(job->file_name);
            std::printf("%s: %s\n", qPrintable(path),
                        qPrintable(job->document.write_pdf(path).message));
            // One sheet is enough: the loop ends at the first row that has a result.
            break;
        }
    // Hidden before the connection is closed; the window object itself lives until main returns.
    window.hide();
    close_connection();
    return 0;
}
