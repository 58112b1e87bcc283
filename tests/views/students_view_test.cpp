/*
 * Checks the students screen from the database up to the widgets: listing, paging, search,
 * editing, deletion, import, export and what each role may see. A test stores its data through the
 * helpers, then open_as() creates an account, signs it in and builds the view on that session.
 * Dialog handlers, answers to questions and chosen paths are queued before the click that uses
 * them. The clock is fixed for every test, so stored dates can be compared exactly. The view
 * itself is never shown, so visibility is asked relative to it.
 */
#include "views/account_screen_test.h"

#include "models/class.h"
#include "models/enrollment.h"
#include "models/lesson.h"
#include "models/student.h"
#include "models/user.h"
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/student_repository.h"
#include "repositories/user_repository.h"
#include "services/student_import.h"
#include "store/command_counter.h"
#include "support/scripted_chooser.h"
#include "utils/clock.h"
#include "views/students/import_csv_dialog.h"
#include "views/students/student_dialog.h"
#include "views/students/students_view.h"
#include "widgets/optional_date_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// Follows the order of the table's columns, from CODE at 0 to ACTIONS at 7, which the first test
// compares with the header texts. A moved column has to be moved here too.
enum Column { CODE, FULL_NAME, DATE_OF_BIRTH, PARENT, PARENT_PHONE, CLASSES, STATUS, ACTIONS };

// Used both for the fixed clock and for the documents built here, so both agree on the day.
const QDate TODAY(2026, 3, 10);

class StudentsViewTest : public AccountScreenTest
{
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        // The override is shared by the whole process, which is why TearDown clears it.
        clock::set_clock_for_tests([] { return QDateTime(TODAY, QTime(9, 0), Qt::UTC); });
        center_ = add_center(u"Trung tâm A"_s, u"TTA"_s);
    }
    void TearDown() override
    {
        // The view was built on auth_ from the base fixture, so it must be gone before the base
        // takes its part down.
        view_.reset();
        clock::set_clock_for_tests({});
        AccountScreenTest::TearDown();
    }
    // Students, classes and enrollments stored before this call appear at once; anything added
    // later needs another refresh().
    void open_as(const QString &role, const QStringList &permissions = {})
    {
        UserRepository().insert(models::build_user_doc(
            u"nguoi.dung"_s, TEST_PASSWORD_HASH, u"Người Dùng"_s, role, center_, {}, permissions));
        // Signs in through the real login, so TEST_PASSWORD_HASH has to be the hash of
        // TEST_PASSWORD.
        ASSERT_TRUE(auth_->login(u"nguoi.dung"_s, TEST_PASSWORD).ok);
        // Kept so that a test can make this account the teacher of a class.
        user_id_ = id_of_signed_in();
        view_.emplace(*auth_);
        view_->resize(1200, 800);
        view_->refresh();
    }
    QString id_of_signed_in() const { return auth_->current_actor().id; }

    // Returns the id of the new student. The parent's name comes from the student's, so "An" gives
    // "PH An", and the birth date has a different day and month, so a swap of the two would show.
    QString add_student(const QString &name, const QString &code,
                        const QString &status = u"active"_s)
    {
        models::StudentData data;
        data.full_name = name;
        data.status = status;
        data.date_of_birth = QDate(2012, 3, 5);
        data.parent_name = u"PH "_s + name;
        data.parent_phone = u"0912345678"_s;
        return StudentRepository().insert(models::build_student_doc(center_, code, data, TODAY));
    }
    // The name comes from the code: "A1" becomes "Toán A1". Without a teacher id the class has no
    // teacher.
    QString add_class(const QString &code, const QString &teacher = {})
    {
        models::ClassData data;
        data.code = code;
        data.name = u"Toán "_s + code;
        data.teacher_id = teacher;
        return ClassRepository().insert(models::build_class_doc(center_, data));
    }
    void enroll(const QString &class_id, const QString &student_id)
    {
        EnrollmentRepository().insert(
            models::build_enrollment_doc(center_, class_id, student_id, TODAY));
    }
    // The name is the same each time because the messages quote ds.csv, and opening for writing
    // empties what an earlier call left. The file is closed, and so flushed, when the function
    // returns, before any import reads it.
    QString write_file(const QByteArray &bytes)
    {
        const QString path = files_.filePath(u"ds.csv"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTableWidget *table() const { return view_->findChild<QTableWidget *>(u"studentsTable"_s); }
    QString page_label() const { return view_->findChild<QLabel *>(u"pageLabel"_s)->text(); }
    QPushButton *toolbar_button(const QString &name) const
    {
        return view_->findChild<QPushButton *>(name);
    }
    // "Nhập từ CSV", then "Chọn file CSV" under the list of columns.
    void import_csv()
    {
        dialogs_.on_next<ImportCsvDialog>(
            [](ImportCsvDialog &dialog) { button(&dialog, u"Chọn file CSV"_s)->click(); });
        toolbar_button(u"importCsvButton"_s)->click();
        EXPECT_TRUE(dialogs_.ran());
    }
    // Return is what submits the search here; the tests do not rely on a reaction to setText()
    // alone.
    void search(const QString &text)
    {
        auto *edit = view_->findChild<QLineEdit *>(u"studentSearchEdit"_s);
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QString center_;
    QString user_id_;
    QTemporaryDir files_;
    // Hands out the queued paths in place of a file dialog and records each call with its caption,
    // folder and filter.
    ScopedChooser chooser_;
    // Optional because the view needs a signed-in user, so it can only be built in open_as() and
    // not with the fixture.
    std::optional<StudentsView> view_;
};

TEST_F(StudentsViewTest, ListsAPageOfStudentsWithTheirClasses)
{
    // Bình is stored first but has the higher code, so the expected order below shows that the
    // list is sorted by code.
    const QString binh = add_student(u"Bình"_s, u"HS00002"_s);
    add_student(u"An"_s, u"HS00001"_s, u"paused"_s);
    enroll(add_class(u"A1"_s), binh);
    open_as(u"CENTER_ADMIN"_s);

    EXPECT_EQ(header_texts(table()),
              (QStringList{u"Mã HS"_s, u"Họ tên"_s, u"Ngày sinh"_s, u"Phụ huynh"_s,
                           u"SĐT phụ huynh"_s, u"Lớp đang học"_s, u"Trạng thái"_s, u"Thao tác"_s}));
    EXPECT_EQ(column_texts(table(), CODE), (QStringList{u"HS00001"_s, u"HS00002"_s}));
    EXPECT_EQ(column_texts(table(), DATE_OF_BIRTH),
              (QStringList{u"05/03/2012"_s, u"05/03/2012"_s}));
    EXPECT_EQ(column_texts(table(), PARENT), (QStringList{u"PH An"_s, u"PH Bình"_s}));
    // An is in no class, which leaves an empty cell and does not drop the row.
    EXPECT_EQ(column_texts(table(), CLASSES), (QStringList{QString(), u"A1"_s}));
    EXPECT_EQ(column_texts(table(), STATUS), (QStringList{u"Bảo lưu"_s, u"Đang học"_s}));
    EXPECT_EQ(button_texts(table(), 0, ACTIONS), (QStringList{u"Sửa"_s, u"Xóa"_s}));
    EXPECT_EQ(view_->findChild<QLabel *>(u"studentCountLabel"_s)->text(), u"2 học sinh"_s);
    // isVisibleTo() tells whether the button would be visible if the view were shown, which is the
    // question that matters here.
    for (const QString &name : {u"addStudentButton"_s, u"importCsvButton"_s, u"exportXlsxButton"_s})
        EXPECT_TRUE(toolbar_button(name)->isVisibleTo(&*view_)) << name.toStdString();
    EXPECT_FALSE(view_->findChild<QLabel *>(u"studentsEmptyLabel"_s)->isVisibleTo(&*view_));
}

TEST_F(StudentsViewTest, PagesSearchesAndFiltersOnTheServer)
{
    std::vector<store::Document> docs;
    for (int i = 1; i <= 230; ++i) {
        models::StudentData data;
        data.full_name = u"Học Sinh %1"_s.arg(i, 3, 10, QLatin1Char('0'));
        // Every tenth student has left: 230 / 10 = 23, the number that the status filter must find
        // at the end.
        data.status = i % 10 == 0 ? u"left"_s : u"active"_s;
        docs.push_back(models::build_student_doc(center_, models::student_code(i), data, TODAY));
    }
    // Written in one call, as inserting 230 students one by one would take 230 commands.
    StudentRepository().collection().insert_many(docs);
    add_student(u"Nguyễn Thị Bình"_s, u"HS00231"_s);
    open_as(u"CENTER_ADMIN"_s);

    EXPECT_EQ(table()->rowCount(), 100);
    // 231 students at 100 a page make three pages, the last with 31.
    EXPECT_EQ(page_label(), u"Trang 1/3"_s);
    // Reset right before the click, so only the commands of this page change are counted. The
    // limit of three keeps the cost independent of the number of rows.
    store::CommandCounter::reset();
    view_->findChild<QPushButton *>(u"nextPageButton"_s)->click();
    EXPECT_LE(store::CommandCounter::count(), 3u);
    EXPECT_EQ(page_label(), u"Trang 2/3"_s);
    // With 100 rows on the first page, the second starts at student 101.
    EXPECT_EQ(column_texts(table(), FULL_NAME).first(), u"Học Sinh 101"_s);
    // Visiting again keeps the page.
    view_->refresh();
    EXPECT_EQ(page_label(), u"Trang 2/3"_s);

    // Capitals match "Bình" regardless of case. The search also leaves page 2, since its single
    // hit fits on page one.
    search(u"BÌNH"_s);
    EXPECT_EQ(column_texts(table(), FULL_NAME), QStringList{u"Nguyễn Thị Bình"_s});
    EXPECT_EQ(page_label(), u"Trang 1/1"_s);
    search(u"không ai"_s);
    EXPECT_EQ(table()->rowCount(), 0);
    auto *empty = view_->findChild<QLabel *>(u"studentsEmptyLabel"_s);
    EXPECT_TRUE(empty->isVisibleTo(&*view_));
    EXPECT_FALSE(table()->isVisibleTo(&*view_));
    EXPECT_EQ(empty->text(), u"Không có học sinh nào phù hợp."_s);

    // An empty search brings back all students, so that the filter below is tested alone.
    search({});
    auto *status = view_->findChild<QComboBox *>(u"statusFilter"_s);
    // The entry for all students plus one for each status: active, paused and left.
    EXPECT_EQ(status->count(), 4);
    EXPECT_EQ(status->itemText(0), u"Tất cả"_s);
    status->setCurrentIndex(status->findText(u"Đã nghỉ"_s));
    EXPECT_EQ(table()->rowCount(), 23);
    EXPECT_EQ(view_->findChild<QLabel *>(u"studentCountLabel"_s)->text(), u"23 học sinh"_s);
}

TEST_F(StudentsViewTest, TheDialogStaysOpenOnARefusalAndAddsTheStudent)
{
    open_as(u"CENTER_ADMIN"_s);
    // With no students at all the text differs from the one for a search that finds nothing.
    EXPECT_EQ(view_->findChild<QLabel *>(u"studentsEmptyLabel"_s)->text(),
              u"Chưa có học sinh nào."_s);
    // Noted inside the handler, because the dialog may be gone once the click below returns.
    bool stayed_open = false;
    dialogs_.on_next<StudentDialog>([&](StudentDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Thêm học sinh"_s);
        auto *date = dialog.findChild<OptionalDateEdit *>(u"dateOfBirthEdit"_s);
        EXPECT_FALSE(date->date()) << "no date until ticked";
        // First try with an empty name: it must be refused, and the dialog must stay open for the
        // second try.
        button(&dialog, u"Thêm học sinh"_s)->click();
        stayed_open = dialog.isVisible();

        dialog.findChild<QLineEdit *>(u"fullNameEdit"_s)->setText(u"  Trần Minh Khôi "_s);
        // The date counts only once its box is ticked; until then date() is empty.
        date->findChild<QCheckBox *>()->setChecked(true);
        date->findChild<QDateEdit *>()->setDate(QDate(2013, 9, 2));
        auto *gender = dialog.findChild<QComboBox *>(u"genderCombo"_s);
        gender->setCurrentIndex(gender->findText(u"Nam"_s));
        // The phone number is stored with its inner spaces as typed, unlike the name, which is
        // trimmed at the ends.
        dialog.findChild<QLineEdit *>(u"parentPhoneEdit"_s)->setText(u"0987 654 321"_s);
        button(&dialog, u"Thêm học sinh"_s)->click();
    });
    toolbar_button(u"addStudentButton"_s)->click();
    ASSERT_TRUE(dialogs_.ran());
    EXPECT_TRUE(stayed_open);
    EXPECT_EQ(boxes(), (QStringList{u"Lỗi|Họ tên học sinh không được để trống."_s,
                                    u"Thành công|Thêm học sinh thành công."_s}));

    EXPECT_EQ(column_texts(table(), FULL_NAME), QStringList{u"Trần Minh Khôi"_s});
    // Nobody typed a code: the first student of the center gets HS00001.
    EXPECT_EQ(column_texts(table(), CODE), QStringList{u"HS00001"_s});
    EXPECT_EQ(column_texts(table(), DATE_OF_BIRTH), QStringList{u"02/09/2013"_s});
    const auto stored = StudentRepository().find_one({});
    EXPECT_EQ(stored->text(u"gender"_s), u"male"_s);
    EXPECT_EQ(stored->text(u"parent_phone"_s), u"0987 654 321"_s);
    // The enrollment day is today according to the fixed clock, since the form was given none.
    EXPECT_EQ(stored->get(u"enrolled_at"_s).as_date(), store::Date(clock::today()));
}

TEST_F(StudentsViewTest, ASearchResultOpensTheStudentsDialog)
{
    const QString id = add_student(u"Lê Hoa"_s, u"HS00001"_s);
    open_as(u"CENTER_ADMIN"_s);
    // Waiting before open_record() is called, which opens the dialog by itself without a click in
    // the table.
    dialogs_.on_next<StudentDialog>([](StudentDialog &dialog) {
        EXPECT_EQ(dialog.findChild<QLabel *>(u"codeLabel"_s)->text(), u"HS00001"_s);
    });
    view_->open_record(id);
    EXPECT_TRUE(dialogs_.ran());
}

TEST_F(StudentsViewTest, EditShowsClassesAndAttendanceAndDeleteAsksFirst)
{
    const QString id = add_student(u"Lê Hoa"_s, u"HS00001"_s);
    const QString a1 = add_class(u"A1"_s);
    enroll(a1, id);
    QList<models::AttendanceMark> marks{{id, u"present"_s, {}}};
    for (int day = 0; day < 4; ++day) {
        // Present on days 0 to 2 and absent on day 3, with lessons on 10, 9, 8 and 7 March. That
        // is 3 of 4, the 75% the dialog must show.
        marks[0].status = day == 3 ? u"absent"_s : u"present"_s;
        LessonRepository().insert(models::build_lesson_doc(
            center_, {a1, TODAY.addDays(-day), u"18:00"_s, u"19:30"_s, {}, {}, marks}, {}));
    }
    open_as(u"CENTER_ADMIN"_s);

    dialogs_.on_next<StudentDialog>([&](StudentDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Sửa học sinh"_s);
        EXPECT_EQ(dialog.findChild<QLabel *>(u"codeLabel"_s)->text(), u"HS00001"_s);
        EXPECT_EQ(dialog.findChild<QLabel *>(u"classesLabel"_s)->text(), u"A1 – Toán A1"_s);
        EXPECT_EQ(dialog.findChild<QLabel *>(u"attendanceLabel"_s)->text(),
                  u"Chuyên cần: 3/4 buổi (75%)"_s);
        EXPECT_EQ(dialog.findChild<OptionalDateEdit *>(u"dateOfBirthEdit"_s)->date(),
                  QDate(2012, 3, 5));
        auto *status = dialog.findChild<QComboBox *>(u"statusCombo"_s);
        status->setCurrentIndex(status->findText(u"Bảo lưu"_s));
        button(&dialog, u"Lưu"_s)->click();
    });
    button(table(), 0, ACTIONS, u"Sửa"_s)->click();
    ASSERT_TRUE(dialogs_.ran());
    // The saved status is in the table without a call to refresh() from the test.
    EXPECT_EQ(column_texts(table(), STATUS), QStringList{u"Bảo lưu"_s});

    // The student has attendance: refused after the question.
    presenter_->answers = {false, true};
    // The first click meets the answer no and ends there. The second is confirmed, and only then
    // does the attendance stop the deletion.
    button(table(), 0, ACTIONS, u"Xóa"_s)->click();
    button(table(), 0, ACTIONS, u"Xóa"_s)->click();
    // Guards the access to index 1 below. The first question is there because the message of the
    // saved edit comes before it.
    ASSERT_GE(presenter_->boxes.size(), 3);
    EXPECT_EQ(presenter_->boxes[1].title, u"Xác nhận xóa"_s);
    EXPECT_TRUE(presenter_->boxes[1].text.startsWith(u"Bạn có chắc muốn xóa học sinh 'Lê Hoa'"_s));
    EXPECT_EQ(presenter_->boxes.last().text,
              u"Học sinh đã có dữ liệu điểm danh, không thể xóa. Hãy chuyển sang trạng thái "
              u"Đã nghỉ."_s);
    EXPECT_EQ(table()->rowCount(), 1);
}

TEST_F(StudentsViewTest, ATeacherOnlyReadsTheStudentsOfTheirClasses)
{
    UserRepository users;
    const QString mine = add_student(u"Của Tôi"_s, u"HS00001"_s);
    add_student(u"Không Phải"_s, u"HS00002"_s);
    open_as(u"TEACHER"_s);
    // The class needs the id of the signed-in teacher, so it can only be made after open_as(), and
    // the view has to be refreshed.
    enroll(add_class(u"A1"_s, user_id_), mine);
    view_->refresh();

    // The other student belongs to the same center but to none of this teacher's classes, so the
    // row is left out.
    EXPECT_EQ(column_texts(table(), FULL_NAME), QStringList{u"Của Tôi"_s});
    EXPECT_EQ(button_texts(table(), 0, ACTIONS), QStringList{u"Xem"_s});
    for (const QString &name : {u"addStudentButton"_s, u"importCsvButton"_s, u"exportXlsxButton"_s})
        EXPECT_FALSE(toolbar_button(name)->isVisibleTo(&*view_)) << name.toStdString();

    dialogs_.on_next<StudentDialog>([&](StudentDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Thông tin học sinh"_s);
        // The same dialog serves for reading: its fields are locked and the save button is hidden.
        EXPECT_TRUE(dialog.findChild<QLineEdit *>(u"fullNameEdit"_s)->isReadOnly());
        EXPECT_FALSE(dialog.findChild<QComboBox *>(u"statusCombo"_s)->isEnabled());
        EXPECT_EQ(button(&dialog, u"Lưu"_s)->isVisibleTo(&dialog), false);
        // Without any lesson there is no percentage to work out, so a sentence takes its place.
        EXPECT_EQ(dialog.findChild<QLabel *>(u"attendanceLabel"_s)->text(),
                  u"Chuyên cần: chưa có buổi điểm danh"_s);
    });
    button(table(), 0, ACTIONS, u"Xem"_s)->click();
    EXPECT_TRUE(dialogs_.ran());
}

TEST_F(StudentsViewTest, ImportsAndExportsThroughTheChoosers)
{
    // Staff get these buttons through the "students" permission, not through the role itself.
    open_as(u"STAFF"_s, {u"students"_s});
    chooser_->answers = {write_file("Họ tên,Ngày sinh\nAn,31/02/2012\n")};
    import_csv();
    EXPECT_EQ(boxes(), QStringList{u"Lỗi|File có 1 dòng lỗi, chưa nhập học sinh nào:\nDòng 2: "
                                   u"Ngày sinh \"31/02/2012\" không hợp lệ (định dạng "
                                   u"dd/MM/yyyy)."_s});
    EXPECT_EQ(table()->rowCount(), 0);

    // Semicolons separate the columns this time, and only two of the possible columns are given;
    // both are accepted.
    chooser_->answers = {write_file("Họ tên;Giới tính\nAn;Nữ\nBình;Nam\n")};
    import_csv();
    EXPECT_EQ(boxes().last(), u"Thành công|Đã nhập 2 học sinh từ file ds.csv."_s);
    EXPECT_EQ(column_texts(table(), FULL_NAME), (QStringList{u"An"_s, u"Bình"_s}));
    // The first call is checked, as later calls to the chooser may use another filter.
    EXPECT_EQ(chooser_->calls.first().filter, u"File CSV (*.csv);;Tất cả các file (*)"_s);

    // The path has no extension, so the export has to add .xlsx both to the file and to the name
    // in its message.
    const QString target = files_.filePath(u"xuất"_s);
    chooser_->answers = {target};
    toolbar_button(u"exportXlsxButton"_s)->click();
    EXPECT_EQ(boxes().last(), u"Thành công|Đã xuất 2 học sinh ra file xuất.xlsx."_s);
    EXPECT_TRUE(QFile::exists(target + u".xlsx"_s));
    EXPECT_TRUE(chooser_->calls.last().dir.endsWith(u".xlsx"_s));
}

TEST_F(StudentsViewTest, TheImportListsTheColumnsAndSavesTheSampleFile)
{
    open_as(u"CENTER_ADMIN"_s);
    const QString sample = files_.filePath(u"mẫu"_s);
    chooser_->answers = {sample};
    dialogs_.on_next<ImportCsvDialog>([](ImportCsvDialog &dialog) {
        auto *columns = dialog.findChild<QTableWidget *>(u"csvColumnsTable"_s);
        ASSERT_NE(columns, nullptr);
        // The dialog marks the first column with a star, which the plain header list does not
        // have.
        QStringList expected = STUDENT_CSV_HEADERS;
        expected[0] += u" *"_s;
        EXPECT_EQ(column_texts(columns, 0), expected);
        // The second column of the table shows the first example row, one value per header.
        EXPECT_EQ(column_texts(columns, 1), STUDENT_CSV_EXAMPLES[0]);
        button(&dialog, u"Lưu file mẫu"_s)->click();
        // Saving leaves the columns in view; "Đóng" chooses no file.
        EXPECT_TRUE(dialog.isVisible());
        button(&dialog, u"Đóng"_s)->click();
    });
    toolbar_button(u"importCsvButton"_s)->click();
    EXPECT_TRUE(dialogs_.ran());
    // One call only, for saving the sample: closing the dialog must not go on to ask for a file to
    // import.
    ASSERT_EQ(chooser_->calls.size(), 1);
    EXPECT_EQ(chooser_->calls[0].caption, u"Lưu file mẫu"_s);
    EXPECT_TRUE(chooser_->calls[0].dir.endsWith(u"mau_nhap_hoc_sinh.csv"_s));
    QFile saved(sample + u".csv"_s);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Compared byte by byte, so encoding and line ends count too.
    EXPECT_EQ(saved.readAll(), student_csv_sample());
    EXPECT_EQ(boxes(), QStringList{u"Thành công|Đã lưu file mẫu %1."_s.arg(
                           QDir::toNativeSeparators(sample + u".csv"_s))});
    EXPECT_EQ(table()->rowCount(), 0);
}

TEST_F(StudentsViewTest, TheImportShowsTheRowsWrittenWhileWriting)
{
    open_as(u"CENTER_ADMIN"_s);
    QByteArray bytes = "Họ tên\n";
    // More than two blocks of 500 rows, so that progress is reported between the start and the
    // end.
    for (int i = 1; i <= 1200; ++i)
        bytes += QStringLiteral("Học Sinh %1\n").arg(i).toUtf8();
    chooser_->answers = {write_file(bytes)};
    // The window keeps handling events during the import: a timer sees the progress.
    QStringList seen;
    // With an interval of 0 it fires whenever the event loop runs. If the import blocked the loop,
    // nothing would be seen.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The progress dialog exists only for part of the time, so a null result is normal. A text
        // is added only when it differs from the last one, or the list would fill with repeats.
        if (auto *progress = view_->findChild<QProgressDialog *>(u"importProgress"_s))
            if (seen.isEmpty() || seen.last() != progress->labelText())
                seen << progress->labelText();
    });
    watch.start(0);
    import_csv();
    watch.stop();
    EXPECT_EQ(boxes().last(), u"Thành công|Đã nhập 1200 học sinh từ file ds.csv."_s);
    // Only these two texts are looked for, as what else the timer catches depends on timing. The
    // counts use a dot for thousands.
    EXPECT_TRUE(seen.contains(u"Đang ghi học sinh: 500/1.200"_s))
        << seen.join(u" | "_s).toStdString();
    EXPECT_TRUE(seen.contains(u"Đang ghi học sinh: 1.000/1.200"_s));
}

TEST_F(StudentsViewTest, StaffWithoutTheKeySeesNothing)
{
    add_student(u"An"_s, u"HS00001"_s);
    // This account has a permission, but not the one for students: the stored student must stay
    // out of the table, and the button to add one out of the toolbar.
    open_as(u"STAFF"_s, {u"files"_s});
    EXPECT_EQ(table()->rowCount(), 0);
    EXPECT_FALSE(toolbar_button(u"addStudentButton"_s)->isVisibleTo(&*view_));
}

} // namespace
} // namespace vantora::testing
