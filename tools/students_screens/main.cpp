// Fills a center with a few classes and about three hundred students (most of them through the
// CSV import), signs its administrator in and photographs the students page, the student
// dialog, the import's columns, the box of a refused import and the dashboard with ImageMagick's
// `import`. Run it on an X display of its own:
//   students_screens OUTPUT_FOLDER
// The connection comes from MONGODB_URI, as for the program; use an empty database.

#include "config/database.h"
#include "screen_session/screen_session.h"
#include "services/auth_service.h"
#include "services/center_service.h"
#include "services/student_service.h"
#include "study_seed/study_seed.h"
#include "utils/clock.h"
#include "views/main_window.h"
#include "views/students/import_csv_dialog.h"
#include "widgets/file_chooser.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;
using namespace vantora;
using namespace vantora::tools;

namespace {

// Answers the import's file chooser with a prepared file.
class PreparedChooser : public FileChooser
{
public:
    // The path is kept for the life of the chooser; the file itself has to exist by the time
    // open_file is asked for it.
    explicit PreparedChooser(QString path)
        : path_(std::move(path))
    {}
    // Answers at once without showing a window, whatever parent, title, folder or filter the
    // caller passes.
    QString open_file(QWidget *, const QString &, const QString &, const QString &) override
    {
        return path_;
    }
    QString existing_directory(QWidget *, const QString &, const QString &) override { return {}; }
    QString save_file(QWidget *, const QString &, const QString &, const QString &) override
    {
        return {};
    }

private:
    QString path_;
};

// The lengths of these three lists (12, 9 and 18) decide how soon students_csv repeats a full
// name: row 180 is the first to bear the name of an earlier one, row 0.
const QStringList FAMILY = {u"Nguyễn"_s, u"Trần"_s, u"Lê"_s, u"Phạm"_s, u"Hoàng"_s, u"Huỳnh"_s,
                            u"Phan"_s,   u"Vũ"_s,   u"Võ"_s, u"Đặng"_s, u"Bùi"_s,   u"Đỗ"_s};
const QStringList MIDDLE = {u"Văn"_s, u"Thị"_s, u"Minh"_s, u"Ngọc"_s, u"Gia"_s,
                            u"Thu"_s, u"Đức"_s, u"Hoài"_s, u"Khánh"_s};
const QStringList GIVEN = {u"An"_s,   u"Bảo"_s,   u"Châu"_s, u"Duy"_s, u"Giang"_s, u"Hiếu"_s,
                           u"Huy"_s,  u"Lan"_s,   u"Long"_s, u"My"_s,  u"Ngân"_s,  u"Nhi"_s,
                           u"Oanh"_s, u"Quỳnh"_s, u"Sơn"_s,  u"Tâm"_s, u"Uyên"_s,  u"Yến"_s};

// Builds the same semicolon-separated text on every run, since each column is computed from the
// row number alone. Row 1 gives "Trần Văn Lan;04/06/2009;Nữ;THCS Cầu Giấy;7;Trần Văn
// Hùng;0910007919".
QByteArray students_csv(int rows)
{
    QString text = u"Họ tên;Ngày sinh;Giới tính;Trường;Khối lớp;Phụ huynh;SĐT phụ huynh\r\n"_s;
    for (int n = 0; n < rows; ++n) {
        const QString family = FAMILY[n % FAMILY.size()];
        // The step of 7 shares no factor with the 18 given names, so all of them are used before
        // one returns; the middle name changes every five rows.
        const QString name = u"%1 %2 %3"_s.arg(family, MIDDLE[(n / 5) % MIDDLE.size()],
                                               GIVEN[(n * 7) % GIVEN.size()]);
        // The day stays within 1 to 28, so the date exists in every month, February included. It
        // also tells namesakes apart: row 0 is born on 01/01/2008, row 180 on 09/01/2008.
        const QDate born(2008 + n % 10, 1 + (n * 5) % 12, 1 + (n * 3) % 28);
        // Adding 10000000 keeps the last number at eight digits, so with "09" in front every phone
        // has ten.
        text += u"%1;%2;%3;THCS Cầu Giấy;%4;%5 %6;09%7\r\n"_s.arg(
            name, born.toString(u"dd/MM/yyyy"_s), n % 2 ? u"Nữ"_s : u"Nam"_s,
            QString::number(6 + n % 7), family, n % 3 ? u"Văn Hùng"_s : u"Thị Hoa"_s,
            QString::number(10000000 + n * 7919 % 90000000));
    }
    return text.toUtf8();
}

// Replaces whatever the file held; when it cannot be opened, nothing is written and the caller is
// not told.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!tools::start_screen_session(app, "students_screens"))
        return 2;

    CenterService centers;
    // Used both to create the administrator and to sign in below, so the two must stay the same.
    const QString password = u"AnhDuong@2025"_s;
    const QString center_id = *centers
                                   .create_center(u"Trung tâm Ánh Dương"_s, u"ANHDUONG"_s,
                                                  u"lan.admin"_s, password, u"Nguyễn Thị Lan"_s)
                                   .value;
    const QDate today = clock::today();
    int next_student = 1;
    const struct
    {
        QString code, name;
        int students;
    } plans[] = {{u"TOAN6A"_s, u"Toán 6 nâng cao"_s, 25},
                 {u"VAN6A"_s, u"Ngữ văn 6"_s, 18},
                 {u"ANH5"_s, u"Tiếng Anh thiếu nhi 5"_s, 20}};
    for (const auto &plan : plans) {
        // Subject and teacher stay empty, and the capacity keeps its default of 0: 25 places for
        // the first class, 20 for the other two.
        const tools::ClassPlan klass{plan.code,     plan.name,   {},         {},
                                     u"P101"_s,     {1, 3},      u"18:00"_s, u"19:30"_s,
                                     plan.students, next_student};
        const auto seeded = tools::seed_class(center_id, klass, today);
        // Keeps student numbers from overlapping: the classes start at 1, 26 and 44. klass holds
        // its own copy of the number, so the lessons below still match it.
        next_student += plan.students;
        tools::seed_past_lessons(center_id, seeded, klass, 5, today);
    }

    AuthService auth;
    if (!auth.login(u"lan.admin"_s, password).ok)
        return 1;
    // Deletes the folder and both CSV files when main ends, so it has to outlive the two imports.
    QTemporaryDir files;
    const QString good = files.filePath(u"danh_sach_hoc_sinh.csv"_s);
    write(good, students_csv(260));
    // Goes straight to the service, with no dialog, and needs the sign-in above for its actor.
    const auto imported = StudentService().import_csv(good, auth.current_actor());
    std::printf("%s\n", qPrintable(imported.message));

    MainWindow window(auth);
    window.setGeometry(0, 0, 1600, 1000);
    window.show();
    window.navigate_to(u"dashboard"_s);
    shot(u"dashboard-center"_s);

    open_menu(&window, u"Học sinh"_s);
    auto *search = window.findChild<QLineEdit *>(u"studentSearchEdit"_s);
    auto *table = window.findChild<QTableWidget *>(u"studentsTable"_s);
    for (const QSize size : standard_sizes()) {
        window.setGeometry(0, 0, size.width(), size.height());
        search->clear();
        // Changing the text does not press Return, so the signal is emitted by hand.
        Q_EMIT search->returnPressed();
        shot(u"students-page-%1"_s.arg(size.width()));

        // A student of a class, with its attendance.
        search->setText(u"HS00001"_s);
        Q_EMIT search->returnPressed();
        QTest::qWait(200); // the previous page's cells go with the next events
        QPushButton *edit = nullptr;
        for (auto *found : table->findChildren<QPushButton *>())
            if (found->isVisible() && found->text() == u"Sửa"_s && !edit)
                edit = found;
        // Set up before the click, because the modal dialog that the click opens has to be
        // photographed and closed while it is up.
        shoot_next_modal(u"students-dialog-%1"_s.arg(size.width()));
        if (edit)
            edit->click();
    }
    window.setGeometry(0, 0, 1600, 1000);

    const QString bad = files.filePath(u"loi.csv"_s);
    // After one complete row come a missing name, a date that does not exist (31 February) and a
    // phone of five digits, so the refusal has several rows to report.
    write(bad, "Họ tên,Ngày sinh,SĐT phụ huynh\n"
               "Nguyễn Văn An,12/05/2012,0912345678\n"
               ",03/04/2013,\n"
               "Trần Thị Bình,31/02/2012,\n"
               "Lê Minh Châu,01/09/2011,09123\n");
    set_file_chooser(std::make_unique<PreparedChooser>(bad));
    // The columns come first; "Chọn file CSV" goes on to the file and its refusal.
    auto *columns = new QTimer(&window);
    // Looks every 100 ms until the columns dialog is the active modal window; the cast gives null
    // for no window or another kind.
    QObject::connect(columns, &QTimer::timeout, [columns] {
        auto *dialog = qobject_cast<ImportCsvDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped first, so that a later tick cannot start the sequence again while the dialog is
        // still open.
        columns->stop();
        shot(u"students-import-columns"_s);
        shoot_next_modal(u"students-import-error"_s);
        for (auto *found : dialog->findChildren<QPushButton *>())
            if (found->text() == u"Chọn file CSV"_s)
                found->click();
    });
    // Has to run before the click below, which opens the dialog that the timer waits for.
    columns->start(100);
    for (auto *found : window.findChildren<QPushButton *>(u"importCsvButton"_s))
        found->click();

    window.hide();
    close_connection();
    return 0;
}
