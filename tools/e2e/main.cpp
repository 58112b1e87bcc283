// Runs the whole program as a first-time user would and saves a screenshot after every step:
// setup wizard, first login as the system administrator, a new center with its administrator,
// that administrator's login, a teacher, an uploaded file found again by the files page's search,
// the teacher found by the header's search, the center's own record and the settings, a student
// added and found again, a class for the teacher with that student enrolled and the teachers
// page, today's attendance of another class of the teacher, a student of it who left coming back
// and the rosters of their two periods, the week's schedule, the month's tuition collected (the
// receiving account set, a receipt and the notice with its QR code saved as PDF) and a receipt
// voided, that lesson's pay rated, closed and paid (its payslip saved as PDF), an expense in the
// cash book and the dashboard's money, the administrator's own password change, the center's
// backup and the audit page filtered to it, and logout.
// scripts/e2e runs it on a private X display against a local database.
//
// The program is the real one (run_application); the script only presses keys and buttons in
// its windows, as a user would, waiting for each window to appear. A step that waits in vain
// for 30 seconds fails the run with exit status 2.
#include "app/startup.h"
#include "models/lesson.h"
#include "models/message.h"
#include "repositories/center_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/user_repository.h"
#include "services/server_time.h"
#include "study_seed/study_seed.h"
#include "utils/clock.h"
#include "utils/id_text.h"
#include "utils/period.h"
#include "views/schedule/week_grid.h"
#include "widgets/sidebar_button.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// An unset variable comes back as an empty string, so a missing setting does not stop the run
// here. It shows up where the value is used: a port read with toInt() becomes 0, for example.
QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

// Captions carry "&" shortcut markers in some widgets; compare texts without them.
QString plain(QString text)
{
    // The text is taken by value because remove() edits it in place. Every "&" goes, so a caption
    // such as "&Lưu" compares equal to "Lưu".
    return text.remove(u'&');
}

// Page classes, boxes and popups can all be top-level widgets, and Qt also lists the hidden ones.
// Keeping the visible ones lets a step tell a window on show from one that was only built, or was
// closed and not yet deleted.
QList<QWidget *> visible_windows()
{
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            windows.append(widget);
    return windows;
}

// The visible top-level window of the given class name (for example "vantora::LoginView").
QWidget *window(const char *class_name)
{
    // inherits() compares class names from Qt's meta-object data, so the script can find a view
    // without including its header. The name must carry the namespace, and a subclass of the named
    // class matches as well. If several windows match, the first one in Qt's list is returned.
    for (QWidget *widget : visible_windows())
        if (widget->inherits(class_name))
            return widget;
    return nullptr;
}

// Boxes can be stacked, and activeModalWidget() gives the one on top. A null result therefore
// means that no modal box is on show, and many steps wait for exactly that before they touch the
// main window. Menus are popups, not modal widgets, so choose_from_menu looks for them another
// way.
QWidget *active_dialog()
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() ? modal : nullptr;
}

// The first child button that is visible, enabled and has exactly this caption once "&" markers
// and outer spaces are gone. A disabled button counts as absent, so a step waiting on button()
// also waits until the program enables it. A null root gives null, which lets a step pass the
// result of window() or active_dialog() straight in.
QPushButton *button(QWidget *root, const QString &text)
{
    if (!root)
        return nullptr;
    for (QPushButton *candidate : root->findChildren<QPushButton *>())
        if (candidate->isVisible() && candidate->isEnabled() &&
            plain(candidate->text()).trimmed() == text)
            return candidate;
    return nullptr;
}

// The visible label whose text contains the text.
QWidget *text_widget(QWidget *root, const QString &text)
{
    // Unlike button(), this accepts a part of the text, so a label that carries more than the
    // wanted words still matches. A null root gives null, so it can be polled before the window
    // exists.
    if (!root)
        return nullptr;
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisible() && label->text().contains(text))
            return label;
    return nullptr;
}

// The table of the page on show.
QTableWidget *visible_table(QWidget *root)
{
    // Pages that are not on show keep their tables as hidden children of the same main window, so
    // visibility picks the right one. Where two pages could be confused, the calling step also
    // checks the table's object name.
    if (!root)
        return nullptr;
    for (QTableWidget *table : root->findChildren<QTableWidget *>())
        if (table->isVisible())
            return table;
    return nullptr;
}

// The line edit of a form row with this caption, or the line edit with this placeholder.
QLineEdit *field(QWidget *root, const QString &caption)
{
    // Form rows are tried before placeholders, so a caption that exists as both finds the form
    // row. The form search does not ask for visibility; the placeholder search does, because the
    // pages of the main window are all searched together. A null root or no match gives null.
    if (!root)
        return nullptr;
    for (QFormLayout *form : root->findChildren<QFormLayout *>()) {
        // Either item can be missing, as in a row that spans both columns, and a label or field
        // may be a layout or another kind of widget, so each step of the lookup is checked. A row
        // with the right caption but no plain line edit is passed over and the search goes on.
        for (int row = 0; row < form->rowCount(); ++row) {
            auto *label_item = form->itemAt(row, QFormLayout::LabelRole);
            auto *field_item = form->itemAt(row, QFormLayout::FieldRole);
            auto *label = label_item ? qobject_cast<QLabel *>(label_item->widget()) : nullptr;
            if (label && field_item && plain(label->text()) == caption)
                if (auto *edit = qobject_cast<QLineEdit *>(field_item->widget()))
                    return edit;
        }
    }
    for (QLineEdit *edit : root->findChildren<QLineEdit *>())
        if (edit->isVisible() && edit->placeholderText() == caption)
            return edit;
    return nullptr;
}

// Types the text one character at a time. Vietnamese letters have no key of their own on the
// keyboards QTest knows, so each key event carries its character as an input method's would.
void type_into(QLineEdit *edit, const QString &text)
{
    // Clears the old text first, so a field that was already filled, like the user name after a
    // refused login, ends up with the new text alone. An empty text just clears the field. The
    // edit must not be null: it is used at once, and fill_dialog checks for that before calling.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // One press and release pair goes out for each UTF-16 unit; a composed Vietnamese letter such
    // as "ễ" is one unit and so one key press. sendEvent delivers directly, so the edit has
    // handled every letter by the time the function returns. No Return key is sent: a caller that
    // needs one presses it itself.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &release);
    }
}

// A queue of steps worked off by a repeating timer inside the program's own event loop. The front
// step's condition is polled until it holds; then the step is removed and its action runs once.
// Boxes opened with a nested event loop still let the timer fire, so the steps that answer a box
// run while the action that opened it has not yet returned. Failures end the process on the spot.
class Driver : public QObject
{
public:
    // ready may be called many times, every poll until it holds, so it should only look at the
    // widgets; act runs once. Both run long after the step was added, so they must capture values,
    // not references to locals of the function that added them. The name goes to the log and to
    // failure messages.
    struct Step
    {
        QString name;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    Driver()
        : QObject(qApp)
        , shots_(env("E2E_SHOTS"))
    {
        // Creates missing parent folders too and accepts a folder that is there already, so
        // repeated runs can share one.
        QDir().mkpath(shots_);
        // Ten polls a second: a step starts at most about a tenth of a second after its condition
        // comes true, if the event loop is free.
        timer_.setInterval(100);
        connect(&timer_, &QTimer::timeout, this, &Driver::_poll);
        timer_.start();
        // The clock starts together with the driver, so the first step's 30 seconds include the
        // time the program needs to bring up its first window.
        waiting_.start();
    }

    // Steps run strictly in the order they were added. Adding one does nothing by itself until the
    // event loop runs the timer, so helper functions can queue long sequences at once, before any
    // of the windows they mention exist.
    void add(const QString &name, std::function<bool()> ready, std::function<void()> act)
    {
        steps_.append({name, std::move(ready), std::move(act)});
    }

    // Without a window manager nothing maximises a window, so the script gives each one the
    // screen before photographing it.
    void shot(const QString &name, QWidget *fill = nullptr)
    {
        // Dialogs and message boxes keep the size they chose, even when passed as fill; other
        // windows are stretched over the screen they are on.
        if (fill && !fill->inherits("QDialog") && !fill->inherits("QMessageBox"))
            fill->setGeometry(fill->screen()->geometry());
        // Half a second in five waits, during which the event loop runs, so layouts, repaints and
        // loaded data can settle. The driver's timer fires in these waits too; it starts nothing
        // because busy_ is still set. For that reason a step must take its picture before click()
        // or press(), which clear busy_.
        for (int i = 0; i < 5; ++i)
            QTest::qWait(100);
        // The counter goes up before it is used and is padded to two digits, so the first picture
        // is "01-wizard-welcome.png" and names sort in the order of the run. Two is a minimum
        // width: the hundredth picture simply gets three digits.
        const QString path =
            QDir(shots_).filePath(u"%1-%2.png"_s.arg(++count_, 2, 10, QChar(u'0')).arg(name));
        // ImageMagick's import photographs the whole root window, so boxes and menus lying over
        // the main window are in the picture. execute() blocks until it ends and gives a negative
        // number if it cannot start or crashes, so a missing tool fails the run as well.
        if (QProcess::execute(u"import"_s, {u"-window"_s, u"root"_s, path}) != 0)
            _fail(u"import failed for %1"_s.arg(path));
        // Flushed at once, since the failure paths leave through _Exit, which need not write out
        // buffered output.
        std::printf("%s\n", qPrintable(path));
        std::fflush(stdout);
    }

    // A step leaves the queue before its action runs, so this already turns true while the last
    // action is still at work. That suits the last step, whose action closes the login window and
    // lets the program end.
    bool finished() const { return steps_.isEmpty(); }

    // Clicks as the last act of a step: a modal box it opens runs the next steps in its own
    // event loop.
    void click(QWidget *widget) { click_at(widget, widget ? widget->rect().center() : QPoint()); }
    void click_at(QWidget *widget, const QPoint &point)
    {
        // Lookups such as button() may give null, and callers pass their result on unchecked; this
        // is where a button that was not found fails the run. The number in the message is that of
        // the last picture taken, which shows how far the run had come.
        if (!widget)
            _fail(u"nothing to click after %1"_s.arg(count_));
        // Cleared before the click, not after it: if the click opens a modal box, mouseClick does
        // not return until that box is closed, and the steps that close it can only start once
        // busy_ is false. With the order turned round, the run would stall and end after 30
        // seconds.
        busy_ = false;
        QTest::mouseClick(widget, Qt::LeftButton, {}, point);
    }

    // The same for a key press.
    void press(QWidget *widget, Qt::Key key)
    {
        // The header's search needs this, since its Return key opens the results as a modal box.
        // Elsewhere Return is sent with QTest directly, where the key only closes a chooser or
        // starts a page's search, and the step then stays busy until its action is done.
        busy_ = false;
        QTest::keyClick(widget, key);
    }

private:
    // One tick of the timer: nothing while an action is busy, nothing while the front step is not
    // ready, otherwise that step is started. Both waits are measured with waiting_, which restarts
    // when a step is taken, so the 30 seconds of a step begin when the one before it starts, not
    // when that one ends.
    void _poll()
    {
        // This check comes first because the failure messages below read the front step's name,
        // and first() needs a list that is not empty.
        if (steps_.isEmpty())
            return;
        // An action that opened a modal box without handing over to it blocks the script.
        if (busy_) {
            // The message names the next step in the queue; the action that hangs belongs to the
            // step before it, the last one printed with "step:". Pictures count too: an action
            // that takes one spends at least half a second of its 30 there.
            if (waiting_.elapsed() > 30000)
                _fail(u"an action did not return before %1"_s.arg(steps_.first().name));
            return;
        }
        // ready() is polled again on each tick and its answer is not kept, so a condition that
        // held for a moment between two ticks may be missed. Conditions should therefore describe
        // a state that lasts until the script acts.
        if (!steps_.first().ready()) {
            if (waiting_.elapsed() > 30000)
                _fail(u"waited in vain: %1"_s.arg(steps_.first().name));
            return;
        }
        // The action runs outside this timer's slot, since a timer does not fire again inside
        // it, and the next step waits until the action is done or hands over to a modal box.
        const Step step = steps_.takeFirst();
        // From here the clock serves two purposes: the limit for this action to return or hand
        // over, and the limit for the next step to become ready.
        waiting_.restart();
        std::printf("step: %s\n", qPrintable(step.name));
        std::fflush(stdout);
        // Set before the action is scheduled, so that no tick between now and the action can start
        // a second step.
        busy_ = true;
        // The action is copied into the lambda, because step is a local that is gone when the
        // event loop gets to it.
        QTimer::singleShot(0, this, [this, act = step.act] {
            act();
            // Reached when the action returns. If it opened a modal box through click(), that is
            // only after later steps have closed the box, so actions can be nested: the one that
            // opened a dialog ends after those that filled it in. busy_ was false long before in
            // that case; for an action without click() or press(), this line is what lets the next
            // step start.
            busy_ = false;
        });
    }

    // Ends the whole process from wherever it is called, even deep inside nested event loops, so
    // callers need no path for going on after it.
    [[noreturn]] void _fail(const QString &why)
    {
        std::fprintf(stderr, "e2e failed: %s\n", qPrintable(why));
        // A last picture of the screen as it stood, under a fixed name without a number. Its
        // result is not checked, since the run is failing anyway.
        QProcess::execute(u"import"_s,
                          {u"-window"_s, u"root"_s, QDir(shots_).filePath(u"failure.png"_s)});
        // _Exit skips destructors and exit handlers, so nothing in the program can open another
        // box or wait while it shuts down. The step helpers that find a wrong text end the same
        // way, with the same status 2.
        std::_Exit(2);
    }

    QString shots_;
    // Number of pictures taken so far; it gives file names their prefix and click failures their
    // position.
    int count_ = 0;
    // Steps not yet started, the next one at the front.
    QList<Step> steps_;
    // True from the moment a step is taken until its action returns or hands over through click()
    // or press(). While it is true, _poll starts nothing.
    bool busy_ = false;
    QTimer timer_;
    // Time since the last step was taken, or since the driver was made if none has been.
    QElapsedTimer waiting_;
};

// Null until script() runs during the start of the application; main() reads that as a program
// that never got so far. The helpers below use it without a check, as script() makes the driver
// before it calls them.
Driver *driver = nullptr;
// The seeded class whose first student leaves and comes back.
vantora::tools::SeededClass returning;

// Waits for a message box with this title, checks its text and answers it.
void answer_box(const QString &name, const QString &title, const QString &text,
                QMessageBox::StandardButton answer = QMessageBox::Ok)
{
    // Adds one step. The title decides when the box is there; the text is compared only
    // afterwards, so a box with the right title and another message fails the run at once instead
    // of after 30 seconds. The text need only be a part of the message, which lets callers leave
    // out dates and other changing ends.
    driver->add(
        name,
        [title] {
            auto *box = qobject_cast<QMessageBox *>(active_dialog());
            return box && box->windowTitle() == title;
        },
        [name, text, answer] {
            // Looked up again and not kept from the condition, since the two lambdas run at
            // different moments. It is still there: nothing but this script answers boxes.
            auto *box = qobject_cast<QMessageBox *>(active_dialog());
            if (!box->text().contains(text)) {
                std::fprintf(stderr, "e2e failed: box reads \"%s\"\n", qPrintable(box->text()));
                std::_Exit(2);
            }
            driver->shot(name);
            // button() of a QMessageBox gives null when the box has no such standard button, and
            // click() then fails the run. A caller that expects a question must pass
            // QMessageBox::Yes, as the default is Ok.
            driver->click(box->button(answer));
        });
}

// Waits for a box offering choices (its buttons' texts), checks its text and clicks one.
void answer_choice(const QString &name, const QString &title, const QString &text,
                   const QString &choice)
{
    // Works like answer_box, except that the button is found by its caption and not by a standard
    // role, as needed for boxes with choices such as "Lưu PDF". A missing or disabled choice fails
    // the run together with a wrong text, and the message prints both.
    driver->add(
        name,
        [title] {
            auto *box = qobject_cast<QMessageBox *>(active_dialog());
            return box && box->windowTitle() == title;
        },
        [name, text, choice] {
            auto *box = qobject_cast<QMessageBox *>(active_dialog());
            QPushButton *chosen = button(box, choice);
            if (!box->text().contains(text) || !chosen) {
                std::fprintf(stderr, "e2e failed: box reads \"%s\" without \"%s\"\n",
                             qPrintable(box->text()), qPrintable(choice));
                std::_Exit(2);
            }
            driver->shot(name);
            driver->click(chosen);
        });
}

// Waits for the menu a print button opened and chooses the entry.
void choose_from_menu(const QString &name, const QString &entry)
{
    // A menu is a popup, so active_dialog() does not see it and activePopupWidget() is asked
    // instead. The step before must open the menu through click(), since the menu may run its own
    // event loop until an entry is chosen.
    driver->add(
        name, [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; },
        [name, entry] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // An entry is compared with its exact text, "&" markers included. Menu entries are not
            // widgets, so the click goes to the menu itself at the middle of the entry's
            // rectangle. The loop is left right after it, because choosing an entry closes the
            // menu.
            for (QAction *action : menu->actions())
                if (action->text() == entry) {
                    driver->shot(name);
                    driver->click_at(menu, menu->actionGeometry(action).center());
                    return;
                }
            std::fprintf(stderr, "e2e failed: no menu entry %s\n", qPrintable(entry));
            std::_Exit(2);
        });
}

// Accepts the save chooser's proposal (a name starting with the prefix, in the data folder's
// subfolder, reports unless said), waits for the box that says it was saved (by default naming
// the folder), and checks the file is there.
void save_proposed(const QString &name, const QString &data_folder, const QString &prefix,
                   const QString &extension, const QString &saved_text = {},
                   const QString &subfolder = u"reports"_s)
{
    // Adds three steps that belong together: the chooser, the box reporting success, and a look at
    // the disk. The caller must have clicked or chosen whatever opens the chooser just before. A
    // proposal for a receipt, for example, must start with "PT000001", end with ".pdf" and lie in
    // the reports folder.
    const QString reports = QDir(data_folder).filePath(subfolder);
    driver->add(
        name + u"-dialog"_s, [] { return qobject_cast<QFileDialog *>(active_dialog()) != nullptr; },
        [name, reports, prefix, extension] {
            auto *dialog = qobject_cast<QFileDialog *>(active_dialog());
            // "fileNameEdit" is the name Qt's own file dialog gives its line edit. The lookup,
            // like the cast above, relies on that dialog being used and not one drawn by the
            // desktop.
            auto *file_name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
            const QDir shown = dialog->directory();
            // cleanPath evens out doubled separators and "..", so two spellings of one folder
            // compare equal. It works on the text alone and does not follow symbolic links.
            if (QDir::cleanPath(shown.absolutePath()) != QDir::cleanPath(reports) ||
                !file_name->text().startsWith(prefix) || !file_name->text().endsWith(extension)) {
                std::fprintf(stderr, "e2e failed: the save chooser proposes %s in %s\n",
                             qPrintable(file_name->text()), qPrintable(shown.absolutePath()));
                std::_Exit(2);
            }
            driver->shot(name + u"-dialog"_s);
            // Return accepts the proposal unchanged. The chooser only closes here; the box that
            // reports the result comes up once its caller goes on, and the next step waits for it.
            QTest::keyClick(file_name, Qt::Key_Return);
        });
    // Without a text of its own, the box must name the folder, in the separators of the platform.
    // The reports page words its message differently, so its callers pass what to look for.
    answer_box(name + u"-saved"_s, u"Thành công"_s,
               saved_text.isEmpty() ? QDir::toNativeSeparators(reports) : saved_text);
    // Waits until the success box is gone, then reads the folder. One match is enough: for prefix
    // "BaoCao_" and extension ".xlsx" the pattern is "BaoCao_*.xlsx", which keeps the workbook
    // apart from the PDF of the same report. Not finding a file fails the run although the program
    // reported success.
    driver->add(
        name + u"-file"_s, [] { return !active_dialog(); },
        [reports, prefix, extension] {
            const QStringList found =
                QDir(reports).entryList({prefix + u"*"_s + extension}, QDir::Files);
            if (found.isEmpty()) {
                std::fprintf(stderr, "e2e failed: no %s*%s in %s\n", qPrintable(prefix),
                             qPrintable(extension), qPrintable(reports));
                std::_Exit(2);
            }
            std::printf("saved: %s\n", qPrintable(QDir(reports).filePath(found.first())));
        });
}

void log_in(const QString &name, const QString &username, const QString &password)
{
    // Only fills in the form and presses the button. Whether the login works is for the next step
    // to see, so the same helper serves the attempt with the old password that must be refused. No
    // box may be open, which matters for the second try after that refusal.
    driver->add(
        name, [] { return window("vantora::LoginView") && !active_dialog(); },
        [name, username, password] {
            QWidget *login = window("vantora::LoginView");
            type_into(field(login, u"Nhập tên đăng nhập"_s), username);
            type_into(field(login, u"Nhập mật khẩu"_s), password);
            driver->shot(name, login);
            driver->click(button(login, u"Đăng nhập"_s));
        });
}

// The main window's sidebar entry whose text holds the label.
vantora::SidebarButton *menu_entry(const QString &label)
{
    // Gives null while the main window does not exist, so it can be polled from the moment of
    // login. A part of the text is enough and the first visible entry wins, so a label must not
    // also occur in an entry listed before the wanted one.
    QWidget *main = window("vantora::MainWindow");
    if (!main)
        return nullptr;
    for (auto *entry : main->findChildren<vantora::SidebarButton *>())
        if (entry->isVisible() && entry->text().contains(label))
            return entry;
    return nullptr;
}

// Opens a sidebar entry of the main window.
void open_menu(const QString &name, const QString &label)
{
    driver->add(
        name, [label] { return menu_entry(label) != nullptr; },
        [label] {
            QWidget *entry = menu_entry(label);
            // Press and release are sent without driver->click(), so the step stays busy until the
            // page change has been handled. That fits entries that switch pages; one that opened a
            // modal box here would block the script.
            QTest::mousePress(entry, Qt::LeftButton, {}, entry->rect().center());
            QTest::mouseRelease(entry, Qt::LeftButton, {}, entry->rect().center());
        });
}

void log_out(const QString &name)
{
    // Handing over through click() keeps the script going even if leaving the session runs an
    // event loop of its own. The login window that follows is awaited by the next step.
    driver->add(
        name, [] { return button(window("vantora::MainWindow"), u"Đăng xuất"_s) != nullptr; },
        [] { driver->click(button(window("vantora::MainWindow"), u"Đăng xuất"_s)); });
}

void fill_dialog(const QString &name, const QString &title,
                 const QList<std::pair<QString, QString>> &fields, const QString &confirm)
{
    // Fields are typed in the order given, after the title has matched exactly. An empty list just
    // confirms, which suits dialogs the program has already filled or that only ask. The button is
    // searched inside the dialog, so "Thêm học sinh" there is not mistaken for a button of the
    // page behind it.
    driver->add(
        name, [title] { return active_dialog() && active_dialog()->windowTitle() == title; },
        [name, fields, confirm] {
            QWidget *dialog = active_dialog();
            for (const auto &[caption, text] : fields) {
                QLineEdit *edit = field(dialog, caption);
                // A caption that is not found ends the run here, before type_into would use a null
                // edit, and the message names the caption.
                if (!edit) {
                    std::fprintf(stderr, "e2e failed: no field %s\n", qPrintable(caption));
                    std::_Exit(2);
                }
                type_into(edit, text);
            }
            driver->shot(name);
            driver->click(button(dialog, confirm));
        });
}

// The students' import as a center starts it: the columns with their examples, the sample file
// saved from there, then that very file imported.
void import_students_from_the_sample()
{
    // One step writes this path and a later one reads it, both long after this function has
    // returned. A local variable would be gone by then; a static one lives on, and the lambdas can
    // use it without capturing it.
    static QString sample;
    open_menu(u"open-students-import"_s, u"Học sinh"_s);
    driver->add(
        u"students-import-open"_s,
        [] { return !active_dialog() && button(window("vantora::MainWindow"), u"Nhập từ CSV"_s); },
        [] { driver->click(button(window("vantora::MainWindow"), u"Nhập từ CSV"_s)); });
    // The dialog with the columns stays open through the whole import: the save chooser, the
    // success box and the open chooser come up over it one after another. That is why
    // students-import-choose waits for the same title again once the sample has been saved.
    driver->add(
        u"students-import-columns"_s,
        [] { return active_dialog() && active_dialog()->windowTitle() == u"Nhập từ CSV"_s; },
        [] {
            driver->shot(u"students-import-columns"_s);
            driver->click(button(active_dialog(), u"Lưu file mẫu"_s));
        });
    driver->add(
        u"students-sample-dialog"_s,
        [] { return qobject_cast<QFileDialog *>(active_dialog()) != nullptr; },
        [] {
            auto *dialog = qobject_cast<QFileDialog *>(active_dialog());
            auto *file_name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
            // Here the proposed name must match in full, unlike in save_proposed. The path is then
            // put together from the chooser's folder and this name before Return closes the
            // chooser, so the import later reads the file that was just saved.
            if (file_name->text() != u"mau_nhap_hoc_sinh.csv"_s) {
                std::fprintf(stderr, "e2e failed: the sample is proposed as %s\n",
                             qPrintable(file_name->text()));
                std::_Exit(2);
            }
            sample = dialog->directory().filePath(file_name->text());
            driver->shot(u"students-sample-dialog"_s);
            QTest::keyClick(file_name, Qt::Key_Return);
        });
    answer_box(u"students-sample-saved"_s, u"Thành công"_s, u"Đã lưu file mẫu"_s);
    driver->add(
        u"students-import-choose"_s,
        [] { return active_dialog() && active_dialog()->windowTitle() == u"Nhập từ CSV"_s; },
        [] { driver->click(button(active_dialog(), u"Chọn file CSV"_s)); });
    driver->add(
        u"students-import-file"_s,
        [] { return qobject_cast<QFileDialog *>(active_dialog()) != nullptr; },
        [] {
            auto *file_name = active_dialog()->findChild<QLineEdit *>(u"fileNameEdit"_s);
            type_into(file_name, sample);
            driver->shot(u"students-import-file"_s);
            QTest::keyClick(file_name, Qt::Key_Return);
        });
    // The message must say two students. The count comes from the sample file itself, so a change
    // to the number of its example rows has to be followed here.
    answer_box(u"students-imported"_s, u"Thành công"_s, u"Đã nhập 2 học sinh"_s);
    driver->add(
        u"students-imported-list"_s, [] { return !active_dialog(); },
        [] { driver->shot(u"students-imported-list"_s, window("vantora::MainWindow")); });
}

// The cashier's book: the cash book's opening balance set, the cash book alone with its running
// balance, and the drawer counted against it with the difference recorded.
void cashier_book()
{
    open_menu(u"cash-open-finance"_s, u"Tài chính"_s);
    driver->add(
        u"cash-open-opening"_s,
        [] { return !active_dialog() && button(window("vantora::MainWindow"), u"Số dư đầu kỳ"_s); },
        [] { driver->click(button(window("vantora::MainWindow"), u"Số dư đầu kỳ"_s)); });
    // The amount is typed with dots between the thousands, as Vietnamese users write it, and the
    // box that follows must repeat it as "5.000.000 đ", which shows it was read as five million.
    fill_dialog(u"cash-opening"_s, u"Số dư đầu kỳ"_s, {{u"Số dư đầu kỳ (đ) *"_s, u"5.000.000"_s}},
                u"Lưu"_s);
    answer_box(u"cash-opening-set"_s, u"Thành công"_s,
               u"Đã đặt số dư đầu kỳ Tiền mặt: 5.000.000 đ"_s);
    driver->add(
        u"cash-choose-book"_s, [] { return !active_dialog(); },
        [] {
            auto *books = window("vantora::MainWindow")->findChild<QComboBox *>(u"cashBookCombo"_s);
            // findText gives the position of the entry with this exact caption. Setting the index
            // is enough to make the page react to the change of book, and the next step waits for
            // the result and not for the click.
            books->setCurrentIndex(books->findText(u"Tiền mặt"_s));
        });
    // A filled cell in column 4 of the first row is the sign that the book on show has its running
    // balance. Waiting for rows alone would not do, since the table can still hold the rows of the
    // view before the choice.
    driver->add(
        u"cash-book"_s,
        [] {
            auto *book =
                window("vantora::MainWindow")->findChild<QTableWidget *>(u"cashBookTable"_s);
            return book && book->rowCount() > 0 && book->item(0, 4) &&
                   !book->item(0, 4)->text().isEmpty();
        },
        [] {
            QWidget *main = window("vantora::MainWindow");
            driver->shot(u"cash-book"_s, main);
            driver->click(button(main, u"Kiểm quỹ"_s));
        });
    driver->add(
        u"cash-count"_s,
        [] { return active_dialog() && active_dialog()->windowTitle() == u"Kiểm quỹ"_s; },
        [] {
            QWidget *dialog = active_dialog();
            type_into(dialog->findChild<QLineEdit *>(u"countedEdit"_s), u"1.234.000"_s);
            driver->click(button(dialog, u"Đối chiếu với sổ"_s));
        });
    // The record button being enabled shows that the comparison with the book is done. Looking it
    // up by object name, and not with button(), lets the step tell a disabled button from a
    // missing dialog while it waits.
    driver->add(
        u"cash-count-checked"_s,
        [] {
            QWidget *dialog = active_dialog();
            auto *record =
                dialog ? dialog->findChild<QPushButton *>(u"recordCountButton"_s) : nullptr;
            return record && record->isEnabled();
        },
        [] {
            QWidget *dialog = active_dialog();
            driver->shot(u"cash-count-checked"_s);
            driver->click(dialog->findChild<QPushButton *>(u"recordCountButton"_s));
        });
    // The expected text stops before the date, so the step works on whatever day the run takes
    // place.
    answer_box(u"cash-count-recorded"_s, u"Thành công"_s, u"Đã ghi chênh lệch kiểm quỹ ngày"_s);
    driver->add(
        u"cash-book-counted"_s,
        [] {
            auto *book =
                window("vantora::MainWindow")->findChild<QTableWidget *>(u"cashBookTable"_s);
            if (active_dialog() || !book)
                return false;
            // The recorded difference is looked for in every row by the text in column 2, so the
            // step does not depend on where the book places it. Until the book has been loaded
            // again the loop finds nothing and the step keeps waiting.
            for (int row = 0; row < book->rowCount(); ++row)
                if (book->item(row, 2) && book->item(row, 2)->text() == u"Chênh lệch kiểm quỹ"_s)
                    return true;
            return false;
        },
        [] { driver->shot(u"cash-book-counted"_s, window("vantora::MainWindow")); });
}

// The center's backup made from the settings page (the daily one of its first sign-in is there
// already), then the audit page filtered to the backups.
void backup_and_audit(const QString &data_folder)
{
    open_menu(u"backup-open-settings"_s, u"Cài đặt"_s);
    driver->add(
        u"backup-settings"_s,
        [] { return !active_dialog() && button(window("vantora::MainWindow"), u"Sao lưu ngay"_s); },
        [] {
            QWidget *main = window("vantora::MainWindow");
            driver->shot(u"backup-settings"_s, main);
            driver->click(button(main, u"Sao lưu ngay"_s));
        });
    answer_box(u"backup-made"_s, u"Thành công"_s, u"Đã sao lưu"_s);
    driver->add(
        u"backup-file"_s, [] { return !active_dialog(); },
        [data_folder] {
            // Two archives must be there, the daily one and the one just made. The center's code
            // is in capitals in the file name although the wizard of creation was given it in
            // small letters. entryList sorts by name, so the path printed is the last one by name.
            const QDir backups(QDir(data_folder).filePath(u"backups"_s));
            const QStringList found = backups.entryList({u"SaoLuu_AD-01_*.zip"_s}, QDir::Files);
            if (found.size() < 2) {
                std::fprintf(stderr, "e2e failed: not the daily and the new backup in %s\n",
                             qPrintable(backups.absolutePath()));
                std::_Exit(2);
            }
            std::printf("backup: %s\n", qPrintable(backups.filePath(found.last())));
            driver->click(button(window("vantora::MainWindow"), u"Nhật ký hoạt động"_s));
        });
    driver->add(
        u"audit-page"_s,
        [] { return active_dialog() && active_dialog()->windowTitle() == u"Nhật ký hoạt động"_s; },
        [] {
            QWidget *dialog = active_dialog();
            driver->shot(u"audit-page"_s);
            auto *text = dialog->findChild<QLineEdit *>(u"auditTextEdit"_s);
            // Typed without diacritics although the rows read "Sao lưu dữ liệu", so the step also
            // requires the filter to match across accents. Return starts the filter.
            type_into(text, u"sao luu"_s);
            QTest::keyClick(text, Qt::Key_Return);
        });
    driver->add(
        u"audit-filtered"_s,
        [] {
            QWidget *dialog = active_dialog();
            auto *table = dialog ? dialog->findChild<QTableWidget *>(u"auditTable"_s) : nullptr;
            if (!table || table->rowCount() == 0)
                return false;
            // Before the filter has worked, the table still lists other actions and this gives
            // false; it turns true once every row left is about a backup. The check for an empty
            // table above matters, as no rows at all would otherwise pass for a filtered list.
            for (int row = 0; row < table->rowCount(); ++row)
                if (!table->item(row, 2)->text().startsWith(u"Sao lưu dữ liệu"_s))
                    return false;
            return true;
        },
        [] {
            driver->shot(u"audit-filtered"_s);
            // Closes the dialog without looking for a button on it. The cast is needed because
            // active_dialog() returns a plain widget.
            qobject_cast<QDialog *>(active_dialog())->reject();
        });
}

// Class work: an item given to the seeded class with the teaching plan attached, its marks typed
// in the marking table, a comment in the grade book, and the class's report cards saved as PDF.
void class_work(const QString &data_folder, const QString &upload)
{
    // The class chooser of the page on show.
    const auto choose_class = [] {
        // The class pages each have their own chooser whose object name ends in "ClassCombo"; the
        // visible one is that of the page on show. returning is read when the step runs, after the
        // class was seeded, and not when the step is added. Entries are matched by their start, as
        // they may hold more than the code.
        for (auto *combo : window("vantora::MainWindow")->findChildren<QComboBox *>())
            if (combo->isVisible() && combo->objectName().endsWith(u"ClassCombo"_s))
                combo->setCurrentIndex(combo->findText(returning.code, Qt::MatchStartsWith));
    };
    // A hidden table counts as absent, so a step waiting on page_table does not take up a page
    // that was loaded earlier and is not on show.
    const auto page_table = [](const QString &name) {
        QWidget *main = window("vantora::MainWindow");
        auto *table = main ? main->findChild<QTableWidget *>(name) : nullptr;
        return table && table->isVisible() ? table : nullptr;
    };
    open_menu(u"work-open"_s, u"Bài tập"_s);
    driver->add(
        u"work-page"_s,
        [] { return !active_dialog() && button(window("vantora::MainWindow"), u"+ Giao bài"_s); },
        [choose_class] {
            // The class is chosen before the dialog is opened, so that the item is given to the
            // seeded class and its table later shows exactly one row.
            choose_class();
            driver->click(button(window("vantora::MainWindow"), u"+ Giao bài"_s));
        });
    driver->add(
        u"work-give"_s,
        [] { return active_dialog() && active_dialog()->windowTitle() == u"Giao bài"_s; },
        [] {
            QWidget *dialog = active_dialog();
            type_into(field(dialog, u"Tên bài *"_s), u"Bài tập chương 1: phương trình bậc hai"_s);
            driver->click(button(dialog, u"Thêm tệp…"_s));
        });
    driver->add(
        u"work-attach"_s, [] { return qobject_cast<QFileDialog *>(active_dialog()) != nullptr; },
        [upload] {
            auto *name = active_dialog()->findChild<QLineEdit *>(u"fileNameEdit"_s);
            name->setText(upload);
            QTest::keyClick(name, Qt::Key_Return);
        });
    // The dialog is photographed only now, when the attached file is in its list; the picture
    // therefore carries the name work-give from the step that began the dialog. One entry in the
    // list is the sign that the chooser has closed and its file was taken.
    driver->add(
        u"work-given"_s,
        [] {
            auto *list = active_dialog() ? active_dialog()->findChild<QListWidget *>() : nullptr;
            return list && list->count() == 1;
        },
        [] {
            driver->shot(u"work-give"_s);
            driver->click(button(active_dialog(), u"Giao bài"_s));
        });
    answer_box(u"work-given"_s, u"Thành công"_s, u"Đã giao bài"_s);
    driver->add(
        u"work-listed"_s,
        [page_table] {
            QTableWidget *table = page_table(u"assignmentsTable"_s);
            return !active_dialog() && table && table->rowCount() == 1;
        },
        [page_table] {
            driver->shot(u"work-listed"_s, window("vantora::MainWindow"));
            // Each row keeps its buttons in a widget in column 7. Searching inside that cell gives
            // the button of this row and not one of the same caption elsewhere on the page.
            driver->click(
                button(page_table(u"assignmentsTable"_s)->cellWidget(0, 7), u"Chấm bài"_s));
        });
    // Marks typed as on paper: a mark and Enter for each student, the last one "not handed in".
    driver->add(
        u"work-marking"_s,
        [] { return active_dialog() && active_dialog()->windowTitle().startsWith(u"Chấm bài"_s); },
        [] {
            QWidget *dialog = active_dialog();
            auto *marking = dialog->findChild<QTableWidget *>(u"markingTable"_s);
            // The marks mix both decimal signs and a whole number, so one pass covers "8,5", "7"
            // and "9.25". There are four marks for a class of five: rows 0 to 3 are given one, and
            // row 4 falls into the branch below.
            const QStringList typed = {u"8,5"_s, u"7"_s, u"9.25"_s, u"6,5"_s};
            for (int row = 0; row < marking->rowCount(); ++row) {
                if (row >= typed.size()) {
                    marking->setCurrentCell(row, 2);
                    // Rows past the typed marks get the key 3 in column 2, where the table takes a
                    // digit as the state of the work.
                    QTest::keyClick(marking, Qt::Key_3);
                    continue;
                }
                marking->setCurrentCell(row, 3);
                // The first character goes to the table and opens its editor; the rest must go to
                // that editor, a visible line edit inside the viewport. For "8,5" the table gets
                // "8" and the editor ",5"; for "7" the rest is empty and only Return follows,
                // which commits the mark.
                QTest::keyClicks(marking, typed[row].left(1));
                for (auto *editor : marking->viewport()->findChildren<QLineEdit *>())
                    if (editor->isVisible()) {
                        QTest::keyClicks(editor, typed[row].mid(1));
                        QTest::keyClick(editor, Qt::Key_Return);
                    }
                // Events left over from closing the editor run before the next row is handled,
                // since that row searches the viewport for a visible editor again.
                QCoreApplication::processEvents();
            }
            driver->shot(u"work-marking"_s);
            driver->click(dialog->findChild<QPushButton *>(u"saveMarksButton"_s));
        });
    answer_box(u"work-marked"_s, u"Thành công"_s, u"Đã lưu kết quả"_s);
    driver->add(
        u"work-marked-list"_s, [] { return !active_dialog(); },
        [] { driver->shot(u"work-marked-list"_s, window("vantora::MainWindow")); });

    open_menu(u"learning-open"_s, u"Học tập"_s);
    driver->add(
        u"learning-page"_s,
        [] { return !active_dialog() && button(window("vantora::MainWindow"), u"Lưu nhận xét"_s); },
        [choose_class] { choose_class(); });
    // More than seven columns are awaited, as the table may exist before its columns for the
    // chosen class do. Rows are needed too, because the action edits row 0.
    driver->add(
        u"learning-comment"_s,
        [page_table] {
            QTableWidget *table = page_table(u"gradeBookTable"_s);
            return table && table->rowCount() > 0 && table->columnCount() > 7;
        },
        [page_table] {
            QTableWidget *table = page_table(u"gradeBookTable"_s);
            // The comment is counted from the right, as the second column from the end; columns
            // for given work may come before it, and a fixed number would then point to the wrong
            // one.
            const int comment = table->columnCount() - 2;
            table->setCurrentCell(0, comment);
            // Opens the editor directly, so the whole sentence can go through type_into with its
            // accents. Return then commits it, and only this one student has a changed comment,
            // which the box confirms with a count of 1.
            table->editItem(table->item(0, comment));
            for (auto *editor : table->viewport()->findChildren<QLineEdit *>())
                if (editor->isVisible()) {
                    type_into(editor, u"Chăm chỉ, làm bài đầy đủ; cần trình bày cẩn thận hơn."_s);
                    QTest::keyClick(editor, Qt::Key_Return);
                }
            QCoreApplication::processEvents();
            driver->shot(u"learning-grade-book"_s, window("vantora::MainWindow"));
            driver->click(button(window("vantora::MainWindow"), u"Lưu nhận xét"_s));
        });
    answer_box(u"learning-commented"_s, u"Thành công"_s, u"Đã lưu nhận xét 1 học sinh."_s);
    driver->add(
        u"learning-print"_s, [] { return !active_dialog(); },
        [] {
            driver->shot(u"learning-commented"_s, window("vantora::MainWindow"));
            driver->click(button(window("vantora::MainWindow"), u"In phiếu liên lạc"_s));
        });
    choose_from_menu(u"learning-print-menu"_s, u"Lưu PDF"_s);
    save_proposed(u"learning-report-cards"_s, data_folder, u"PLL_"_s, u".pdf"_s);
}

// Admissions: a lead from a phone call with a note, its placement test scheduled today and its
// result typed, the result sheet saved as PDF, and the lead made a student of the teacher's
// class.
void admissions(const QString &data_folder)
{
    // Finds the lead's row by the name in column 0 and then the button inside column 6. It is
    // looked up afresh for each condition and each action, because the table may be filled anew
    // after every change to the lead. Null stands for a missing window, table, row or button, so
    // the result serves as a condition as it is.
    const auto lead_row_button = [](const QString &text) -> QPushButton * {
        QWidget *main = window("vantora::MainWindow");
        auto *leads = main ? main->findChild<QTableWidget *>(u"leadsTable"_s) : nullptr;
        for (int row = 0; leads && row < leads->rowCount(); ++row)
            if (leads->item(row, 0) && leads->item(row, 0)->text() == u"Đỗ Gia Hân"_s)
                return button(leads->cellWidget(row, 6), text);
        return nullptr;
    };
    open_menu(u"admissions-open"_s, u"Tuyển sinh"_s);
    driver->add(
        u"admissions-page"_s,
        [] {
            return !active_dialog() && button(window("vantora::MainWindow"), u"+  Thêm hồ sơ"_s);
        },
        [] {
            QWidget *main = window("vantora::MainWindow");
            driver->shot(u"admissions-page"_s, main);
            driver->click(button(main, u"+  Thêm hồ sơ"_s));
        });
    fill_dialog(u"admissions-new-lead"_s, u"Thêm hồ sơ tuyển sinh"_s,
                {{u"Họ tên *"_s, u"Đỗ Gia Hân"_s},
                 {u"Muốn học"_s, u"Toán 6"_s},
                 {u"Phụ huynh"_s, u"Đỗ Văn Thành"_s},
                 {u"Số điện thoại *"_s, u"0868 246 135"_s}},
                u"Thêm hồ sơ"_s);
    answer_box(u"admissions-lead-added"_s, u"Thành công"_s, u"Thêm hồ sơ tuyển sinh thành công."_s);
    driver->add(
        u"admissions-open-notes"_s,
        [=] { return !active_dialog() && lead_row_button(u"Ghi chú"_s); },
        [=] { driver->click(lead_row_button(u"Ghi chú"_s)); });
    driver->add(
        u"admissions-note"_s,
        [] { return active_dialog() && active_dialog()->windowTitle() == u"Hồ sơ tuyển sinh"_s; },
        [] {
            QWidget *dialog = active_dialog();
            auto *note = dialog->findChild<QPlainTextEdit *>(u"newNoteEdit"_s);
            note->setFocus();
            // Inserted as a whole at the cursor: type_into works on line edits only, and this is a
            // text box of several lines. The text arrives with its accents unharmed.
            note->insertPlainText(u"Mẹ gọi hỏi lớp Toán 6 buổi tối, hẹn test sáng nay."_s);
            driver->click(button(dialog, u"Thêm ghi chú"_s));
        });
    driver->add(
        u"admissions-note-added"_s,
        [] {
            QWidget *dialog = active_dialog();
            auto *notes = dialog ? dialog->findChild<QListWidget *>(u"notesList"_s) : nullptr;
            return notes && notes->count() == 1;
        },
        [] {
            driver->shot(u"admissions-note-added"_s);
            // By now the note is in the list, which the condition has checked, so the dialog can
            // be left through "Hủy" without pressing a button that saves.
            driver->click(button(active_dialog(), u"Hủy"_s));
        });
    driver->add(
        u"admissions-test-menu"_s,
        [=] { return !active_dialog() && lead_row_button(u"Thao tác"_s); },
        [=] { driver->click(lead_row_button(u"Thao tác"_s)); });
    choose_from_menu(u"admissions-test-step"_s, u"Lịch test"_s);
    driver->add(
        u"admissions-schedule-test"_s,
        [] { return active_dialog() && active_dialog()->windowTitle() == u"Xếp lịch test"_s; },
        [] {
            QWidget *dialog = active_dialog();
            // Early today, so that the week's page shows it whatever the weekday.
            dialog->findChild<QDateTimeEdit *>(u"testTimeEdit"_s)
                ->setDateTime(QDateTime(vantora::clock::today(), QTime(7, 30)));
            auto *examiner = dialog->findChild<QComboBox *>(u"examinerCombo"_s);
            // Takes the last examiner in the list, whoever that is, so the step does not depend on
            // a name.
            examiner->setCurrentIndex(examiner->count() - 1);
            driver->shot(u"admissions-schedule-test"_s);
            driver->click(button(dialog, u"Xếp lịch"_s));
        });
    answer_box(u"admissions-test-scheduled"_s, u"Thành công"_s, u"Đã xếp lịch test Đỗ Gia Hân"_s);
    open_menu(u"tests-open"_s, u"Test đầu vào"_s);
    driver->add(
        u"tests-page"_s,
        [] {
            QWidget *main = window("vantora::MainWindow");
            return main && !active_dialog() && button(main, u"Nhập kết quả"_s);
        },
        [] {
            QWidget *main = window("vantora::MainWindow");
            driver->shot(u"tests-page"_s, main);
            driver->click(button(main, u"Nhập kết quả"_s));
        });
    driver->add(
        u"tests-result"_s,
        [] { return active_dialog() && active_dialog()->windowTitle() == u"Nhập kết quả test"_s; },
        [] {
            QWidget *dialog = active_dialog();
            auto *scores = dialog->findChild<QTableWidget *>(u"scoresTable"_s);
            // Rows 0 to 2 are the subjects marked, and column 1 holds the mark. The texts are set
            // on the cells directly, without opening an editor; the marking table of the class
            // work is where real typing is exercised.
            for (const auto &[row, mark] :
                 {std::pair{0, u"8,5"_s}, std::pair{1, u"7"_s}, std::pair{2, u"9.25"_s}})
                scores->item(row, 1)->setText(mark);
            dialog->findChild<QComboBox *>(u"levelCombo"_s)->setCurrentText(u"Khá"_s);
            auto *classes = dialog->findChild<QComboBox *>(u"suggestedClassCombo"_s);
            classes->setCurrentIndex(classes->findText(u"TOAN6A"_s, Qt::MatchStartsWith));
            driver->shot(u"tests-result"_s);
            driver->click(button(dialog, u"Lưu kết quả"_s));
        });
    answer_box(u"tests-result-saved"_s, u"Thành công"_s, u"Đã lưu kết quả test."_s);
    driver->add(
        u"tests-sheet"_s,
        [] {
            return !active_dialog() && button(window("vantora::MainWindow"), u"In phiếu kết quả"_s);
        },
        [] { driver->click(button(window("vantora::MainWindow"), u"In phiếu kết quả"_s)); });
    choose_from_menu(u"tests-sheet-menu"_s, u"Lưu PDF"_s);
    // The proposed name carries the student's name without accents and with underscores for
    // spaces, so the prefix also checks that conversion.
    save_proposed(u"tests-sheet-pdf"_s, data_folder, u"KQ_Do_Gia_Han_"_s, u".pdf"_s);
    open_menu(u"admissions-reopen"_s, u"Tuyển sinh"_s);
    driver->add(
        u"admissions-convert-menu"_s,
        [=] { return !active_dialog() && lead_row_button(u"Thao tác"_s); },
        [=] { driver->click(lead_row_button(u"Thao tác"_s)); });
    choose_from_menu(u"admissions-convert-step"_s, u"Chuyển thành học sinh"_s);
    driver->add(
        u"admissions-convert"_s,
        [] {
            return active_dialog() && active_dialog()->windowTitle() == u"Chuyển thành học sinh"_s;
        },
        [] {
            QWidget *dialog = active_dialog();
            // The dialog must already hold the name from the lead; the script does not type it. An
            // empty or different name ends the run, since the student would otherwise be created
            // from the wrong data without any visible sign.
            if (field(dialog, u"Họ tên *"_s)->text() != u"Đỗ Gia Hân"_s) {
                std::fprintf(stderr,
                             "e2e failed: the student dialog is not filled from the lead\n");
                std::_Exit(2);
            }
            auto *classes = dialog->findChild<QComboBox *>(u"conversionClassCombo"_s);
            classes->setCurrentIndex(classes->findText(u"TOAN6A"_s, Qt::MatchStartsWith));
            driver->shot(u"admissions-convert"_s);
            driver->click(button(dialog, u"Thêm học sinh"_s));
        });
    // The expected words are the end of the message, the part about the class. A student created
    // but not enrolled would give another text and fail here.
    answer_box(u"admissions-converted"_s, u"Thành công"_s, u"và xếp vào lớp TOAN6A."_s);
    driver->add(
        u"admissions-enrolled"_s, [] { return !active_dialog(); },
        [] { driver->shot(u"admissions-enrolled"_s, window("vantora::MainWindow")); });
}

// A receptionist's record on "Nhân sự", her month closed and paid on its pay tab, and the
// expense "Lương nhân viên" seen in the cash book.
void staff_pay()
{
    open_menu(u"staff-open"_s, u"Nhân sự"_s);
    driver->add(
        u"staff-page"_s,
        [] {
            return !active_dialog() && button(window("vantora::MainWindow"), u"+  Thêm hồ sơ"_s);
        },
        [] {
            QWidget *main = window("vantora::MainWindow");
            driver->shot(u"staff-page"_s, main);
            driver->click(button(main, u"+  Thêm hồ sơ"_s));
        });
    fill_dialog(u"staff-record"_s, u"Thêm hồ sơ nhân sự"_s,
                {{u"Họ tên *"_s, u"Phạm Thị Hồng Nhung"_s},
                 {u"Chức vụ"_s, u"Lễ tân"_s},
                 {u"Số CMND/CCCD"_s, u"001203004567"_s},
                 {u"Lương cơ bản một tháng"_s, u"6.000.000"_s}},
                u"Thêm hồ sơ"_s);
    answer_box(u"staff-added"_s, u"Thành công"_s, u"Thêm hồ sơ nhân sự thành công."_s);
    driver->add(
        u"staff-pay-tab"_s, [] { return !active_dialog(); },
        [] {
            QWidget *main = window("vantora::MainWindow");
            driver->shot(u"staff-records"_s, main);
            // The tab is switched through its index, without a click. Index 1 is the pay tab, so a
            // tab inserted before it would have to be followed here.
            main->findChild<QTabWidget *>(u"staffTabs"_s)->setCurrentIndex(1);
        });
    driver->add(
        u"staff-close-open"_s,
        [] {
            // "Thu nhập" holds the same tab: the shown one is this page's.
            for (auto *sheet :
                 window("vantora::MainWindow")->findChildren<QTableWidget *>(u"staffPayTable"_s))
                if (sheet->isVisible() && sheet->rowCount() == 1)
                    return !active_dialog();
            return false;
        },
        [] { driver->click(button(window("vantora::MainWindow"), u"Chốt lương"_s)); });
    // Only the allowance is typed; the base pay was entered with the record and is left to the
    // dialog. The button has the same caption as the one on the page that opened the dialog, and
    // is found inside the dialog.
    fill_dialog(u"staff-close"_s, u"Chốt lương nhân viên"_s, {{u"Phụ cấp"_s, u"500.000"_s}},
                u"Chốt lương"_s);
    answer_box(u"staff-closed"_s, u"Thành công"_s, u"Đã chốt lương Phạm Thị Hồng Nhung"_s);
    driver->add(
        u"staff-pay-open"_s,
        [] { return !active_dialog() && button(window("vantora::MainWindow"), u"Đã trả lương"_s); },
        [] { driver->click(button(window("vantora::MainWindow"), u"Đã trả lương"_s)); });
    // The run pays the month it takes place in, so the program asks whether to go on although the
    // month is not over. The question must be answered with Yes here; the confirmation dialog
    // comes only after it.
    answer_box(u"staff-pay-month-open"_s, u"Tháng chưa kết thúc"_s,
               u"chưa kết thúc. Vẫn trả lương?"_s, QMessageBox::Yes);
    fill_dialog(u"staff-pay-confirm"_s, u"Xác nhận trả lương"_s, {}, u"Đã trả lương"_s);
    answer_box(u"staff-paid"_s, u"Thành công"_s, u"Đã trả lương Phạm Thị Hồng Nhung"_s);
    driver->add(
        u"staff-pay-paid"_s, [] { return !active_dialog(); },
        [] { driver->shot(u"staff-pay-paid"_s, window("vantora::MainWindow")); });
    open_menu(u"staff-open-finance"_s, u"Tài chính"_s);
    driver->add(
        u"staff-expense"_s,
        [] {
            auto *book =
                window("vantora::MainWindow")->findChild<QTableWidget *>(u"cashBookTable"_s);
            if (active_dialog() || !book || !book->isVisible())
                return false;
            // Paying must have written an expense of its own into the cash book. The loop looks
            // through every row, since the book also holds earlier entries.
            for (int row = 0; row < book->rowCount(); ++row)
                if (book->item(row, 2) && book->item(row, 2)->text() == u"Lương nhân viên"_s)
                    return true;
            return false;
        },
        [] { driver->shot(u"staff-expense"_s, window("vantora::MainWindow")); });
}

// Messages to the families: the center's mail server and text-message gateway typed on the
// settings page, the month's tuition notice of the student's class mailed with its PDF, and the
// debt it leaves reminded by text message; each waits in the outbox until it reads "Đã gửi".
void messages_to_parents()
{
    // Finds a child of the main window by object name and by class. The class check is what makes
    // the static_casts of the callers valid. It does not look at visibility, so a caller that
    // needs the page on show asks for that itself.
    const auto main_child = [](const char *type, const QString &name) -> QWidget * {
        QWidget *main = window("vantora::MainWindow");
        if (!main)
            return nullptr;
        for (QWidget *child : main->findChildren<QWidget *>(name))
            if (child->inherits(type))
                return child;
        return nullptr;
    };
    open_menu(u"messages-open-settings"_s, u"Cài đặt"_s);
    driver->add(
        u"messages-settings"_s,
        [main_child] {
            return !active_dialog() && main_child("QLineEdit", u"smtpHostEdit"_s) &&
                   main_child("QLineEdit", u"smtpHostEdit"_s)->isVisible();
        },
        [main_child] {
            const auto edit = [main_child](const QString &name) {
                return static_cast<QLineEdit *>(main_child("QLineEdit", name));
            };
            type_into(edit(u"smtpHostEdit"_s), u"127.0.0.1"_s);
            // The port is that of a mail server started for the run and passed in through the
            // environment. An unset variable would give 0 here.
            static_cast<QSpinBox *>(main_child("QSpinBox", u"smtpPortSpin"_s))
                ->setValue(env("E2E_SMTP_PORT").toInt());
            type_into(edit(u"smtpUserEdit"_s), u"thongbao@anhduong.vn"_s);
            type_into(edit(u"senderNameEdit"_s), u"Trung tâm Ánh Dương"_s);
            type_into(edit(u"senderAddressEdit"_s), u"thongbao@anhduong.vn"_s);
            type_into(edit(u"gatewayUrlEdit"_s),
                      u"https://127.0.0.1:%1/tin-nhan"_s.arg(env("E2E_SMS_PORT")));
            auto *body =
                static_cast<QPlainTextEdit *>(main_child("QPlainTextEdit", u"gatewayBodyEdit"_s));
            body->setFocus();
            // The old template is selected so that the insert replaces it; otherwise the new text
            // would be added to what is there. The words in braces inside it are left for the
            // program to fill in for each message.
            body->selectAll();
            body->insertPlainText(uR"({"to": "{phone}", "message": "{text}"})"_s);
            static_cast<QSpinBox *>(main_child("QSpinBox", u"perMinuteSpin"_s))->setValue(120);
            QWidget *group = main_child("QGroupBox", u"messageSettingsGroup"_s);
            // Climbs from the group through its parents to the first scroll area and brings the
            // group into view, so that the picture shows it and the click on its button lands on a
            // visible spot.
            for (QWidget *outer = group; outer; outer = outer->parentWidget())
                if (auto *area = qobject_cast<QScrollArea *>(outer)) {
                    area->ensureWidgetVisible(group, 0, 0);
                    break;
                }
            driver->shot(u"messages-settings"_s, window("vantora::MainWindow"));
            driver->click(button(group, u"Lưu cài đặt tin nhắn"_s));
        });
    answer_box(u"messages-settings-saved"_s, u"Thành công"_s, u"Đã lưu cài đặt tin nhắn."_s);

    // Sent from the tuition page for the class of the student whose debt is left; the outbox
    // opens and sends in the background.
    const auto send_from_tuition = [main_child](const QString &name, const QString &action,
                                                const QString &channel, const QString &kind) {
        // Queues a whole sending: the page, the class, the channel, the confirmation and the
        // outbox. The action text is used three times, as the caption of the button and as the
        // title of both boxes, so those three must stay equal in the program. One message is
        // expected because the class has a single student.
        open_menu(name + u"-open-tuition"_s, u"Học phí"_s);
        driver->add(
            name + u"-tuition"_s,
            [action] {
                QPushButton *send = button(window("vantora::MainWindow"), action);
                return !active_dialog() && send && send->isVisible();
            },
            [main_child, action] {
                auto *classes =
                    static_cast<QComboBox *>(main_child("QComboBox", u"tuitionClassFilter"_s));
                // The filter is matched by its whole text, not by its start, and must be set
                // before the action is pressed, so that only this class is written to.
                classes->setCurrentIndex(classes->findText(u"TOAN9-A"_s));
                driver->click(button(window("vantora::MainWindow"), action));
            });
        answer_choice(name + u"-channel"_s, action, u"qua kênh nào?"_s, channel);
        answer_box(name + u"-queued"_s, action, u"Đã xếp 1 tin vào hàng gửi"_s, QMessageBox::Yes);
        driver->add(
            name + u"-sent"_s,
            [kind] {
                QWidget *dialog = active_dialog();
                auto *table = dialog && dialog->windowTitle() == u"Hộp tin đã gửi"_s
                                  ? dialog->findChild<QTableWidget *>(u"outboxTable"_s)
                                  : nullptr;
                // Watches the first row of this kind until its state in column 5 reads "Đã gửi". A
                // state of "Lỗi" ends the run at once and prints column 7, the reason, instead of
                // waiting out the 30 seconds. While the outbox is not the box on top, table is
                // null and the loop does not run.
                for (int row = 0; table && row < table->rowCount(); ++row)
                    if (table->item(row, 1)->text() == kind) {
                        if (table->item(row, 5)->text() == u"Lỗi"_s) {
                            std::fprintf(stderr, "e2e failed: %s not sent: %s\n", qPrintable(kind),
                                         qPrintable(table->item(row, 7)->text()));
                            std::_Exit(2);
                        }
                        return table->item(row, 5)->text() == u"Đã gửi"_s;
                    }
                return false;
            },
            [name] {
                driver->shot(name + u"-sent"_s);
                qobject_cast<QDialog *>(active_dialog())->reject();
            });
    };
    // The kind is taken from the program's own titles, so the text compared in the outbox follows
    // any change made there.
    send_from_tuition(u"messages-notices"_s, u"Gửi thông báo"_s, u"Email"_s,
                      vantora::models::message_kind_title(vantora::models::MESSAGE_TUITION_NOTICE));
    send_from_tuition(u"messages-reminder"_s, u"Nhắc nợ"_s, u"Tin nhắn"_s,
                      vantora::models::message_kind_title(vantora::models::MESSAGE_DEBT_REMINDER));
}

// Honors: a month of lessons every student of the seeded class attended, "Gợi ý" proposing
// them, the first proposal added through its filled dialog, and its certificate saved as PDF
// into the certificates.
void honors(const QString &data_folder)
{
    // The lessons are written straight to the database, once all boxes are closed. They come near
    // the end of the run on purpose of order: earlier steps count on a single lesson in the recent
    // list and a single row of pay.
    driver->add(
        u"honors-seed"_s, [] { return !active_dialog(); },
        [] {
            const auto center = vantora::CenterRepository().find_by_code(u"AD-01"_s);
            const QString center_id = vantora::id_text(center->get(u"_id"_s));
            const QDate first = vantora::Period::month_of(vantora::server_today()).first;
            // Days 0 to 7 after the first give the 1st to the 8th, dates that exist in every
            // month. At 06:30 they do not share a time with the evening lesson whose attendance
            // was taken earlier. Each of the five seeded students is marked present in all eight,
            // which makes 40 marks.
            for (int day = 0; day < 8; ++day) {
                vantora::models::LessonData lesson{
                    returning.id, first.addDays(day), u"06:30"_s, u"07:30"_s, {}, {}, {}};
                for (const QString &student : std::as_const(returning.student_ids))
                    lesson.attendance.append({student, u"present"_s, {}});
                vantora::LessonRepository().insert(
                    vantora::models::build_lesson_doc(center_id, lesson, {}));
            }
        });
    open_menu(u"honors-open"_s, u"Vinh danh"_s);
    driver->add(
        u"honors-page"_s,
        [] { return !active_dialog() && button(window("vantora::MainWindow"), u"Gợi ý"_s); },
        [] {
            QWidget *main = window("vantora::MainWindow");
            driver->shot(u"honors-page"_s, main);
            driver->click(button(main, u"Gợi ý"_s));
        });
    // Gives the table only while the suggestions are the box on top. With the dialog for adding an
    // honor open over it, the result is null and the steps that use it keep waiting.
    const auto suggestions = [] {
        QWidget *dialog = active_dialog();
        return dialog && dialog->windowTitle().startsWith(u"Gợi ý vinh danh"_s)
                   ? dialog->findChild<QTableWidget *>(u"suggestionsTable"_s)
                   : nullptr;
    };
    driver->add(
        u"honors-suggestions"_s,
        [=] {
            QTableWidget *table = suggestions();
            return table && table->rowCount() > 0 && button(table->cellWidget(0, 4), u"Thêm"_s);
        },
        [=] {
            driver->shot(u"honors-suggestions"_s);
            driver->click(button(suggestions()->cellWidget(0, 4), u"Thêm"_s));
        });
    // Nothing is typed: the dialog comes filled from the proposal, and saving it as it is checks
    // that this is enough.
    fill_dialog(u"honors-dialog"_s, u"Thêm vinh danh"_s, {}, u"Lưu"_s);
    answer_box(u"honors-added"_s, u"Thành công"_s, u"Đã vinh danh"_s);
    driver->add(
        u"honors-suggestion-taken"_s,
        [=] {
            QTableWidget *table = suggestions();
            // Once the honor is stored, column 4 of the row holds the text "Đã vinh danh" where a
            // button stood before, so the step reads the item and not the cell's widget.
            return table && table->item(0, 4) && table->item(0, 4)->text() == u"Đã vinh danh"_s;
        },
        [] {
            driver->shot(u"honors-suggestion-taken"_s);
            driver->click(button(active_dialog(), u"Xong"_s));
        });
    driver->add(
        u"honors-board"_s,
        [] {
            QWidget *main = window("vantora::MainWindow");
            auto *card = main ? main->findChild<QWidget *>(u"honorCard"_s) : nullptr;
            return !active_dialog() && card && card->isVisible();
        },
        [] {
            QWidget *main = window("vantora::MainWindow");
            QWidget *card = main->findChild<QWidget *>(u"honorCard"_s);
            // A plain click to choose the card, without handing over, because the same action goes
            // on to take a picture and press the print button.
            QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
            driver->shot(u"honors-board"_s, main);
            driver->click(button(main, u"In giấy khen"_s));
        });
    choose_from_menu(u"honors-certificate-menu"_s, u"Lưu PDF"_s);
    // The empty text asks for the default check, that the box names the folder; here this is the
    // certificates folder and not the reports.
    save_proposed(u"honors-certificate"_s, data_folder, u"GiayKhen_"_s, u".pdf"_s, {},
                  u"certificates"_s);
}

// Queues the whole run at once and returns; nothing happens until the event loop starts. The steps
// form one story on one database: the teacher, the classes, the receipts and the passwords made
// early are used by name or number further down, so a block can rarely be moved or left out
// without touching the ones after it.
void script()
{
    driver = new Driver;
    const QString admin = env("DEFAULT_SUPER_ADMIN_USERNAME");
    const QString admin_password = env("DEFAULT_SUPER_ADMIN_PASSWORD");
    const QString data_folder = env("E2E_DATA_FOLDER");
    const QString upload = env("E2E_UPLOAD_FILE");
    const QString center_password = u"AnhDuong@2025"_s;
    const QString teacher_password = u"GiaoVien@2025"_s;

    // Setup wizard: welcome, data folder, shortcuts, finish.
    const auto wizard_ready = [] { return window("vantora::SetupWizard") != nullptr; };
    // Both this step and the next are ready as soon as the wizard exists. They still act on
    // different pages, because a step starts only after the action before it has pressed "Tiếp
    // tục" and handed over.
    driver->add(u"wizard-welcome"_s, wizard_ready, [] {
        driver->shot(u"wizard-welcome"_s);
        driver->click(button(window("vantora::SetupWizard"), u"Tiếp tục"_s));
    });
    driver->add(u"wizard-folder"_s, wizard_ready, [data_folder] {
        QWidget *wizard = window("vantora::SetupWizard");
        QLineEdit *folder = nullptr;
        // Line edits on pages that are not on show are hidden, so the visible one is the folder's.
        // The wizard comes with a folder of its own choice, which type_into replaces with the one
        // for this run.
        for (QLineEdit *edit : wizard->findChildren<QLineEdit *>())
            if (edit->isVisible())
                folder = edit;
        type_into(folder, data_folder);
        driver->shot(u"wizard-folder"_s);
        driver->click(button(wizard, u"Tiếp tục"_s));
    });
    driver->add(
        u"wizard-shortcuts"_s,
        [] { return button(window("vantora::SetupWizard"), u"Cài đặt"_s) != nullptr; },
        [] {
            driver->shot(u"wizard-shortcuts"_s);
            driver->click(button(window("vantora::SetupWizard"), u"Cài đặt"_s));
        });
    driver->add(
        u"wizard-finish"_s,
        [] { return button(window("vantora::SetupWizard"), u"Mở Vantora"_s) != nullptr; },
        [] {
            driver->shot(u"wizard-finish"_s);
            driver->click(button(window("vantora::SetupWizard"), u"Mở Vantora"_s));
        });

    // The system administrator creates a center with its administrator from the dashboard.
    log_in(u"login-super-admin"_s, admin, admin_password);
    driver->add(
        u"dashboard-super-admin"_s,
        [] { return button(window("vantora::MainWindow"), u"➕  Tạo trung tâm mới"_s); },
        [] {
            QWidget *main = window("vantora::MainWindow");
            driver->shot(u"dashboard-super-admin"_s, main);
            driver->click(button(main, u"➕  Tạo trung tâm mới"_s));
        });
    // The code is typed in small letters, while later steps look the center up as "AD-01", so the
    // run also depends on the program storing it in capitals.
    fill_dialog(u"create-center"_s, u"Tạo trung tâm mới"_s,
                {{u"Tên trung tâm *"_s, u"Trung tâm Ánh Dương"_s},
                 {u"Mã trung tâm *"_s, u"ad-01"_s},
                 {u"Địa chỉ"_s, u"12 Lê Lợi, Quận 1"_s},
                 {u"Số điện thoại"_s, u"0901234567"_s},
                 {u"Email"_s, u"lienhe@anhduong.vn"_s},
                 {u"Họ tên admin *"_s, u"Nguyễn Thị Lan"_s},
                 {u"Tên đăng nhập *"_s, u"lan.admin"_s},
                 {u"Mật khẩu *"_s, center_password}},
                u"Tạo trung tâm"_s);
    answer_box(u"center-created"_s, u"Thành công"_s, u"Tạo trung tâm 'Trung tâm Ánh Dương'"_s);
    // Creating the center is expected to lead to the page of centers by itself. One row means that
    // the database was empty before; a run against a used one would wait here in vain.
    driver->add(
        u"centers-page"_s,
        [] {
            QTableWidget *table = visible_table(window("vantora::MainWindow"));
            return !active_dialog() && table && table->rowCount() == 1;
        },
        [] { driver->shot(u"centers-page"_s, window("vantora::MainWindow")); });
    log_out(u"logout-super-admin"_s);

    // The center's administrator creates a teacher and uploads a file.
    log_in(u"login-center-admin"_s, u"lan.admin"_s, center_password);
    driver->add(
        u"dashboard-center-admin"_s,
        [] { return text_widget(window("vantora::MainWindow"), u"Giáo viên"_s) != nullptr; },
        [] { driver->shot(u"dashboard-center-admin"_s, window("vantora::MainWindow")); });
    open_menu(u"open-users"_s, u"Tài khoản"_s);
    driver->add(
        u"users-page"_s,
        [] { return button(window("vantora::MainWindow"), u"+ Tạo tài khoản"_s) != nullptr; },
        [] { driver->click(button(window("vantora::MainWindow"), u"+ Tạo tài khoản"_s)); });
    fill_dialog(u"create-teacher"_s, u"Tạo tài khoản mới"_s,
                {{u"Họ tên *"_s, u"Trần Văn Minh"_s},
                 {u"Tên đăng nhập *"_s, u"minh.gv"_s},
                 {u"Mật khẩu *"_s, teacher_password},
                 {u"Email"_s, u"minh@anhduong.vn"_s}},
                u"Tạo tài khoản"_s);
    answer_box(u"teacher-created"_s, u"Thành công"_s, u"Tạo tài khoản thành công."_s);
    driver->add(
        u"teacher-listed"_s, [] { return !active_dialog(); },
        [] { driver->shot(u"teacher-listed"_s, window("vantora::MainWindow")); });

    open_menu(u"open-files"_s, u"Tài liệu"_s);
    driver->add(
        u"choose-upload"_s,
        [] { return button(window("vantora::MainWindow"), u"Chọn file upload"_s) != nullptr; },
        [] { driver->click(button(window("vantora::MainWindow"), u"Chọn file upload"_s)); });
    driver->add(
        u"file-dialog"_s, [] { return qobject_cast<QFileDialog *>(active_dialog()) != nullptr; },
        [upload] {
            auto *dialog = qobject_cast<QFileDialog *>(active_dialog());
            auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
            // Typed key by key, the folder's completer pops up and may take the Return key.
            name->setText(upload);
            driver->shot(u"file-dialog"_s);
            // Return takes the name just set and closes the chooser. The page then enables its
            // upload button, which the next step waits for, as button() ignores disabled ones.
            QTest::keyClick(name, Qt::Key_Return);
        });
    driver->add(
        u"upload"_s,
        [] { return !active_dialog() && button(window("vantora::MainWindow"), u"Upload"_s); },
        [] {
            driver->shot(u"file-chosen"_s, window("vantora::MainWindow"));
            driver->click(button(window("vantora::MainWindow"), u"Upload"_s));
        });
    answer_box(u"file-uploaded"_s, u"Thành công"_s, u"Upload file thành công."_s);

    // The files page's search finds the file again (the header's searches students, teachers
    // and classes).
    driver->add(
        u"search"_s, [] { return !active_dialog(); },
        [upload] {
            QWidget *main = window("vantora::MainWindow");
            QLineEdit *search = field(main, u"Tìm kiếm file..."_s);
            // Searches with the first eight letters of the name up to its first dot:
            // "de-cuong-toan.pdf" gives "de-cuong". A shorter name is used whole. The next step
            // then expects the full name in the single row found.
            type_into(search, QFileInfo(upload).baseName().left(8));
            driver->click(button(main, u"Tìm"_s));
        });
    driver->add(
        u"search-results"_s,
        [upload] {
            QTableWidget *table = visible_table(window("vantora::MainWindow"));
            return table && table->objectName() == u"filesTable"_s && table->rowCount() == 1 &&
                   table->item(0, 0)->text() == QFileInfo(upload).fileName();
        },
        [] { driver->shot(u"search-results"_s, window("vantora::MainWindow")); });

    // The header's search finds the teacher and opens the teachers page.
    driver->add(
        u"header-search"_s, [] { return !active_dialog(); },
        [] {
            QLineEdit *search =
                field(window("vantora::MainWindow"), u"Tìm kiếm học sinh, giáo viên, lớp..."_s);
            type_into(search, u"Minh"_s);
            driver->press(search, Qt::Key_Return);
        });
    driver->add(
        u"header-search-results"_s,
        [] {
            QWidget *dialog = active_dialog();
            auto *list = dialog ? dialog->findChild<QListWidget *>(u"searchResults"_s) : nullptr;
            // Two rows are expected and the teacher is the second, at index 1; index 0 holds
            // something else. Clicking must therefore go to item 1.
            return list && list->count() == 2 &&
                   list->item(1)->text().startsWith(u"Trần Văn Minh"_s);
        },
        [] {
            auto *list = active_dialog()->findChild<QListWidget *>(u"searchResults"_s);
            driver->shot(u"header-search-results"_s);
            // The rectangle of an item is given in coordinates of the list's viewport, so the
            // click is sent to the viewport and not to the list.
            driver->click_at(list->viewport(), list->visualItemRect(list->item(1)).center());
        });
    driver->add(
        u"header-search-opened"_s,
        [] {
            QTableWidget *table = visible_table(window("vantora::MainWindow"));
            return !active_dialog() && table && table->objectName() == u"teachersTable"_s;
        },
        [] { driver->shot(u"header-search-opened"_s, window("vantora::MainWindow")); });

    // The center's own record and the settings, as the administrator finds them.
    open_menu(u"open-center-info"_s, u"Thông tin trung tâm"_s);
    driver->add(
        u"center-info"_s,
        [] { return button(window("vantora::MainWindow"), u"Lưu thông tin"_s) != nullptr; },
        [] { driver->shot(u"center-info"_s, window("vantora::MainWindow")); });
    open_menu(u"open-settings"_s, u"Cài đặt"_s);
    driver->add(
        u"settings"_s,
        [] { return button(window("vantora::MainWindow"), u"Lưu thư mục dữ liệu"_s) != nullptr; },
        [] { driver->shot(u"settings"_s, window("vantora::MainWindow")); });

    // A student added from the students page and found again by the page's search.
    open_menu(u"open-students"_s, u"Học sinh"_s);
    driver->add(
        u"students-page"_s,
        [] { return button(window("vantora::MainWindow"), u"+  Thêm học sinh"_s) != nullptr; },
        [] { driver->click(button(window("vantora::MainWindow"), u"+  Thêm học sinh"_s)); });
    fill_dialog(u"add-student"_s, u"Thêm học sinh"_s,
                {{u"Họ tên *"_s, u"Phạm Minh Khôi"_s},
                 {u"Trường"_s, u"THCS Lê Quý Đôn"_s},
                 {u"Khối lớp"_s, u"7"_s},
                 {u"Họ tên phụ huynh"_s, u"Phạm Văn Hùng"_s},
                 {u"SĐT phụ huynh"_s, u"0912345678"_s},
                 {u"Email phụ huynh"_s, u"hung.pham@gmail.com"_s}},
                u"Thêm học sinh"_s);
    answer_box(u"student-added"_s, u"Thành công"_s, u"Thêm học sinh thành công."_s);
    driver->add(
        u"search-student"_s, [] { return !active_dialog(); },
        [] {
            QWidget *main = window("vantora::MainWindow");
            QLineEdit *search = field(main, u"Tìm theo tên, mã, số điện thoại..."_s);
            type_into(search, u"khôi"_s);
            QTest::keyClick(search, Qt::Key_Return);
        });
    driver->add(
        u"student-found"_s,
        [] {
            QTableWidget *table = visible_table(window("vantora::MainWindow"));
            return table && table->objectName() == u"studentsTable"_s && table->rowCount() == 1 &&
                   table->item(0, 0)->text() == u"HS00001"_s;
        },
        [] { driver->shot(u"student-found"_s, window("vantora::MainWindow")); });

    // A class for the teacher with two weekly lessons, the student enrolled from its roster,
    // and the teachers page.
    open_menu(u"open-classes"_s, u"Lớp học"_s);
    driver->add(
        u"classes-page"_s,
        [] { return button(window("vantora::MainWindow"), u"+  Tạo lớp học"_s) != nullptr; },
        [] {
            driver->shot(u"classes-empty"_s, window("vantora::MainWindow"));
            driver->click(button(window("vantora::MainWindow"), u"+  Tạo lớp học"_s));
        });
    driver->add(
        u"create-class"_s,
        [] { return active_dialog() && active_dialog()->windowTitle() == u"Tạo lớp học"_s; },
        [] {
            QWidget *dialog = active_dialog();
            type_into(field(dialog, u"Mã lớp *"_s), u"toan9-a"_s);
            type_into(field(dialog, u"Tên lớp *"_s), u"Toán 9 nâng cao"_s);
            type_into(field(dialog, u"Môn học"_s), u"Toán"_s);
            type_into(field(dialog, u"Phòng học"_s), u"P101"_s);
            type_into(field(dialog, u"Học phí (đồng/tháng)"_s), u"1.500.000"_s);
            auto *teacher = dialog->findChild<QComboBox *>(u"teacherCombo"_s);
            teacher->setCurrentIndex(teacher->findText(u"Trần Văn Minh"_s));
            // Clicked with QTest and not with driver->click(), since the action has more to do and
            // the script must stay busy. Each click adds a weekly lesson with the dialog's own
            // proposal; after two, the class list must read "T2, T3 18:00–19:30".
            QTest::mouseClick(button(dialog, u"+ Thêm buổi học"_s), Qt::LeftButton);
            QTest::mouseClick(button(dialog, u"+ Thêm buổi học"_s), Qt::LeftButton);
            driver->shot(u"create-class"_s);
            driver->click(button(dialog, u"Tạo lớp học"_s));
        });
    answer_box(u"class-created"_s, u"Thành công"_s, u"Tạo lớp học thành công."_s);
    driver->add(
        u"class-listed"_s,
        [] {
            QTableWidget *table = visible_table(window("vantora::MainWindow"));
            return !active_dialog() && table && table->objectName() == u"classesTable"_s &&
                   table->rowCount() == 1 && table->item(0, 4)->text() == u"T2, T3 18:00–19:30"_s;
        },
        [] {
            driver->shot(u"class-listed"_s, window("vantora::MainWindow"));
            driver->click(button(window("vantora::MainWindow"), u"Học sinh"_s));
        });
    driver->add(
        u"class-roster"_s,
        [] {
            return active_dialog() && active_dialog()->windowTitle() == u"Học sinh lớp TOAN9-A"_s;
        },
        [] { driver->click(button(active_dialog(), u"+  Xếp lớp"_s)); });
    driver->add(
        u"enroll-student"_s,
        [] {
            // The chooser must offer exactly one student, the only one the center has so far. A
            // second one would mean that the database was not empty.
            auto *list = active_dialog() ? active_dialog()->findChild<QListWidget *>() : nullptr;
            return list && active_dialog()->windowTitle() == u"Xếp lớp TOAN9-A"_s &&
                   list->count() == 1;
        },
        [] {
            QWidget *dialog = active_dialog();
            dialog->findChild<QListWidget *>()->item(0)->setCheckState(Qt::Checked);
            driver->shot(u"enroll-student"_s);
            driver->click(button(dialog, u"Xếp lớp"_s));
        });
    answer_box(u"student-enrolled"_s, u"Thành công"_s, u"Đã xếp 1 học sinh vào lớp TOAN9-A."_s);
    driver->add(
        u"class-roster"_s,
        [] {
            QWidget *roster = active_dialog();
            QTableWidget *table = roster ? roster->findChild<QTableWidget *>() : nullptr;
            return table && roster->windowTitle() == u"Học sinh lớp TOAN9-A"_s &&
                   table->rowCount() == 1;
        },
        [] {
            driver->shot(u"class-roster"_s);
            driver->click(button(active_dialog(), u"Đóng"_s));
        });
    open_menu(u"open-teachers"_s, u"Giáo viên"_s);
    driver->add(
        u"teachers-page"_s,
        [] {
            QTableWidget *table = visible_table(window("vantora::MainWindow"));
            return !active_dialog() && table && table->objectName() == u"teachersTable"_s &&
                   table->rowCount() == 1 && table->item(0, 3)->text() == u"TOAN9-A"_s;
        },
        [] { driver->shot(u"teachers-page"_s, window("vantora::MainWindow")); });

    // The teacher's class with five students, stored directly so that this flow leans on no
    // other page's dialogs; the administrator takes today's attendance and looks at the week.
    driver->add(
        u"seed-class"_s, [] { return !active_dialog(); },
        [] {
            const auto center = vantora::CenterRepository().find_by_code(u"AD-01"_s);
            const auto teacher = vantora::UserRepository().find_by_username(u"minh.gv"_s);
            const QDate today = vantora::clock::today();
            // The class meets on today's weekday, so there is a lesson to take attendance of
            // whatever day the run falls on. It gets five students, with codes from HS00101. The
            // result is kept in returning, and the steps that use its id, code or students must
            // come after this one.
            returning = vantora::tools::seed_class(vantora::id_text(center->get(u"_id"_s)),
                                                   {u"TOAN6A"_s,
                                                    u"Toán 6 nâng cao"_s,
                                                    u"Toán"_s,
                                                    vantora::id_text(teacher->get(u"_id"_s)),
                                                    u"P101"_s,
                                                    {today.dayOfWeek()},
                                                    u"18:00"_s,
                                                    u"19:30"_s,
                                                    5,
                                                    101},
                                                   today);
        });
    open_menu(u"open-attendance"_s, u"Điểm danh"_s);
    driver->add(
        u"attendance-page"_s,
        [] {
            QWidget *main = window("vantora::MainWindow");
            auto *roster = main ? main->findChild<QTableWidget *>(u"rosterTable"_s) : nullptr;
            return roster && roster->isVisible() && roster->rowCount() == 5;
        },
        [] {
            QWidget *main = window("vantora::MainWindow");
            driver->shot(u"attendance-page"_s, main);
            driver->click(button(main, u"Tất cả có mặt"_s));
        });
    driver->add(
        u"attendance-marked"_s, [] { return !active_dialog(); },
        [] {
            QWidget *main = window("vantora::MainWindow");
            auto *roster = main->findChild<QTableWidget *>(u"rosterTable"_s);
            // The rows' buttons share an object name, so the list holds one per student and the
            // index is the row: the second student is set to late and the fourth to absent. All
            // were marked present just before, which leaves three present, one late and one
            // absent.
            roster->findChildren<QRadioButton *>(u"state_late"_s).value(1)->click();
            roster->findChildren<QRadioButton *>(u"state_absent"_s).value(3)->click();
            driver->shot(u"attendance-marked"_s, main);
            driver->click(button(main, u"Lưu điểm danh"_s));
        });
    answer_box(u"attendance-saved"_s, u"Thành công"_s, u"Đã lưu điểm danh lớp TOAN6A"_s);
    driver->add(
        u"attendance-recent"_s,
        [] {
            QWidget *main = window("vantora::MainWindow");
            auto *recent = main->findChild<QTableWidget *>(u"recentLessonsTable"_s);
            // Late counts as attended: three present and one late make 4 of 5.
            return !active_dialog() && recent && recent->rowCount() == 1 &&
                   recent->item(0, 3)->text() == u"4/5"_s;
        },
        [] { driver->shot(u"attendance-recent"_s, window("vantora::MainWindow")); });

    // A student of that class (enrolled a month ago) left two weeks ago, as recorded by another
    // installation; the administrator enrolls them again from the roster. The attendance page
    // then lists them on a day of their first period and not on a day they were away.
    driver->add(
        u"student-left-earlier"_s, [] { return !active_dialog(); },
        [] {
            // Ends the enrollment of the first seeded student 14 days ago, directly in the
            // database. The screens are opened afresh afterwards, so they must show four students
            // where there were five.
            vantora::EnrollmentRepository().end_enrollment(
                returning.id, returning.student_ids.value(0), vantora::clock::today().addDays(-14));
        });
    open_menu(u"open-classes-again"_s, u"Lớp học"_s);
    driver->add(
        u"classes-again"_s,
        [] {
            QTableWidget *table = visible_table(window("vantora::MainWindow"));
            return !active_dialog() && table && table->objectName() == u"classesTable"_s &&
                   table->rowCount() == 2 && table->item(0, 0)->text() == u"TOAN6A"_s;
        },
        [] {
            QTableWidget *table = visible_table(window("vantora::MainWindow"));
            // The buttons of a row sit in its last column. TOAN6A is row 0, which the condition
            // has checked, so this opens the roster of the right class.
            driver->click(button(table->cellWidget(0, table->columnCount() - 1), u"Học sinh"_s));
        });
    driver->add(
        u"roster-without-leaver"_s,
        [] {
            QWidget *roster = active_dialog();
            QTableWidget *table = roster ? roster->findChild<QTableWidget *>() : nullptr;
            return table && roster->windowTitle() == u"Học sinh lớp TOAN6A"_s &&
                   table->rowCount() == 4;
        },
        [] {
            driver->shot(u"roster-without-leaver"_s);
            driver->click(button(active_dialog(), u"+  Xếp lớp"_s));
        });
    driver->add(
        u"enroll-returning"_s,
        [] {
            auto *list = active_dialog() ? active_dialog()->findChild<QListWidget *>() : nullptr;
            return list && active_dialog()->windowTitle() == u"Xếp lớp TOAN6A"_s &&
                   list->count() >= 1;
        },
        [] {
            QWidget *dialog = active_dialog();
            auto *list = dialog->findChild<QListWidget *>();
            // The list can hold others who are not in this class, such as the student of TOAN9-A,
            // so the one coming back is found by code and ticked alone. The box then has to say
            // that one student was enrolled.
            for (int row = 0; row < list->count(); ++row)
                if (list->item(row)->text().startsWith(u"HS00101"_s))
                    list->item(row)->setCheckState(Qt::Checked);
            driver->shot(u"enroll-returning"_s);
            driver->click(button(dialog, u"Xếp lớp"_s));
        });
    answer_box(u"returning-enrolled"_s, u"Thành công"_s, u"Đã xếp 1 học sinh vào lớp TOAN6A."_s);
    driver->add(
        u"roster-with-returning"_s,
        [] {
            QWidget *roster = active_dialog();
            QTableWidget *table = roster ? roster->findChild<QTableWidget *>() : nullptr;
            return table && roster->windowTitle() == u"Học sinh lớp TOAN6A"_s &&
                   table->rowCount() == 5;
        },
        [] {
            driver->shot(u"roster-with-returning"_s);
            driver->click(button(active_dialog(), u"Đóng"_s));
        });
    open_menu(u"open-attendance-again"_s, u"Điểm danh"_s);
    // Queues two steps: set the day, then wait for the number of rows. It shows how the two
    // periods work out: enrolled a month ago, gone 14 days ago, back today. Both days used are
    // whole weeks back and so fall on the class's weekday.
    const auto roster_on = [](const QString &name, int days_back, int rows) {
        driver->add(
            name + u"-open"_s,
            [] {
                QWidget *main = window("vantora::MainWindow");
                auto *day = main ? main->findChild<QDateEdit *>(u"dayEdit"_s) : nullptr;
                return !active_dialog() && day && day->isVisible();
            },
            [days_back] {
                window("vantora::MainWindow")
                    ->findChild<QDateEdit *>(u"dayEdit"_s)
                    ->setDate(vantora::clock::today().addDays(-days_back));
            });
        driver->add(
            name,
            [rows] {
                QWidget *main = window("vantora::MainWindow");
                auto *roster = main->findChild<QTableWidget *>(u"rosterTable"_s);
                // The homework page has a class box of the same name.
                QComboBox *klass = nullptr;
                for (QComboBox *combo : main->findChildren<QComboBox *>(u"classCombo"_s))
                    if (combo->isVisible())
                        klass = combo;
                // The class is checked along with the count, since another class on show could
                // have as many rows. After the day is changed the old roster stays until the new
                // one is loaded, and the step simply waits.
                return roster && klass && roster->rowCount() == rows &&
                       klass->currentText().startsWith(u"TOAN6A"_s);
            },
            [name] { driver->shot(name, window("vantora::MainWindow")); });
    };
    // 21 days back lies before the leaving 14 days ago, so all five are listed.
    roster_on(u"roster-first-period"_s, 21, 5);
    // 7 days back lies between leaving and coming back, so only four are listed although the
    // student is enrolled again today.
    roster_on(u"roster-while-away"_s, 7, 4);
    open_menu(u"open-schedule"_s, u"Lịch học"_s);
    driver->add(
        u"schedule-page"_s,
        [] {
            QWidget *main = window("vantora::MainWindow");
            auto *grid = main ? main->findChild<vantora::WeekGrid *>() : nullptr;
            return grid && grid->isVisible() && grid->cards().size() >= 1;
        },
        [] {
            QWidget *main = window("vantora::MainWindow");
            driver->shot(u"schedule-page"_s, main);
            driver->click(button(main, u"Lưu PDF"_s));
        });
    save_proposed(u"schedule-pdf"_s, data_folder, u"LichHoc_"_s, u".pdf"_s);

    // The month's tuition: the bills made, part of the student's bill collected and the rest in
    // a second receipt, the second receipt voided, and the debt it leaves.
    open_menu(u"open-tuition"_s, u"Học phí"_s);
    driver->add(
        u"tuition-page"_s,
        [] {
            QWidget *main = window("vantora::MainWindow");
            return main && !active_dialog() && button(main, u"Lập học phí tháng"_s) &&
                   button(main, u"Lập học phí tháng"_s)->isVisible();
        },
        [] { driver->click(button(window("vantora::MainWindow"), u"Lập học phí tháng"_s)); });
    // A question and not a message, so it is answered with Yes; leaving the default Ok would find
    // no such button.
    answer_box(u"tuition-make-month"_s, u"Lập học phí tháng"_s, u"cho tất cả các lớp"_s,
               QMessageBox::Yes);
    answer_box(u"tuition-month-made"_s, u"Thành công"_s, u"phiếu học phí tháng"_s);
    // The account the notices' QR codes pay into.
    driver->add(
        u"open-bank-account"_s, [] { return !active_dialog(); },
        [] { driver->click(button(window("vantora::MainWindow"), u"Tài khoản nhận tiền"_s)); });
    driver->add(
        u"bank-account"_s,
        [] {
            return active_dialog() && active_dialog()->windowTitle() == u"Tài khoản nhận tiền"_s;
        },
        [] {
            QWidget *dialog = active_dialog();
            auto *bank = dialog->findChild<QComboBox *>(u"bankCombo"_s);
            // Chosen by the value stored with the entry, not by its caption, so the wording of the
            // list does not matter.
            bank->setCurrentIndex(bank->findData(u"970436"_s));
            type_into(dialog->findChild<QLineEdit *>(u"accountNumberEdit"_s), u"0071 0001 23456"_s);
            type_into(dialog->findChild<QLineEdit *>(u"accountNameEdit"_s),
                      u"TRUNG TAM ANH DUONG"_s);
            driver->shot(u"bank-account"_s);
            driver->click(button(dialog, u"Lưu"_s));
        });
    answer_box(u"bank-account-saved"_s, u"Thành công"_s, u"Đã lưu tài khoản nhận tiền."_s);
    // Queues one collection for the student: open, search by code, pay. An empty amount leaves the
    // dialog's own proposal, which is how the second receipt takes the rest: 1.500.000 due less
    // 500.000 paid is the 1.000.000 its message must name.
    const auto collect = [](const QString &name, const QString &amount) {
        driver->add(
            name + u"-open"_s, [] { return !active_dialog(); },
            [] { driver->click(button(window("vantora::MainWindow"), u"+  Thu học phí"_s)); });
        driver->add(
            name + u"-search"_s,
            [] { return active_dialog() && active_dialog()->windowTitle() == u"Thu học phí"_s; },
            [] {
                QLineEdit *search = active_dialog()->findChild<QLineEdit *>(u"studentSearchEdit"_s);
                type_into(search, u"HS00001"_s);
                QTest::keyClick(search, Qt::Key_Return);
            });
        driver->add(
            name,
            [] {
                auto *bills = active_dialog()
                                  ? active_dialog()->findChild<QTableWidget *>(u"openBillsTable"_s)
                                  : nullptr;
                return bills && bills->rowCount() == 1;
            },
            [name, amount] {
                QWidget *dialog = active_dialog();
                if (!amount.isEmpty())
                    type_into(dialog->findChild<QLineEdit *>(u"amountEdit0"_s), amount);
                driver->shot(name);
                driver->click(button(dialog, u"Thu tiền"_s));
            });
    };
    // The paper receipt for the parent, saved as PDF from the collection's own message; then
    // the notice of what is left, with its QR code, from the student's bill.
    collect(u"tuition-collect-part"_s, u"500.000"_s);
    answer_choice(u"tuition-collected-part"_s, u"Thành công"_s,
                  u"Đã thu 500.000 đ – phiếu thu PT000001."_s, u"Lưu PDF"_s);
    save_proposed(u"receipt-pdf"_s, data_folder, u"PT000001"_s, u".pdf"_s);
    driver->add(
        u"tuition-notice"_s, [] { return !active_dialog(); },
        [] {
            auto *bills = window("vantora::MainWindow")->findChild<QTableWidget *>(u"billsTable"_s);
            // The month's bills cover all classes, so the row is found by the student's code. The
            // action returns right after the click, and falling out of the loop means that no bill
            // was made.
            for (int row = 0; row < bills->rowCount(); ++row)
                if (bills->item(row, 0)->text() == u"HS00001"_s) {
                    driver->click(button(bills->cellWidget(row, 8), u"Thông báo"_s));
                    return;
                }
            std::fprintf(stderr, "e2e failed: no bill of HS00001\n");
            std::_Exit(2);
        });
    choose_from_menu(u"tuition-notice-menu"_s, u"Lưu PDF"_s);
    save_proposed(u"notice-pdf"_s, data_folder, u"TB_HS00001_"_s, u".pdf"_s);
    collect(u"tuition-collect-rest"_s, QString());
    answer_choice(u"tuition-collected-rest"_s, u"Thành công"_s,
                  u"Đã thu 1.000.000 đ – phiếu thu PT000002."_s, u"Đóng"_s);
    driver->add(
        u"tuition-bills"_s, [] { return !active_dialog(); },
        [] {
            QWidget *main = window("vantora::MainWindow");
            driver->shot(u"tuition-bills"_s, main);
            main->findChild<QTabWidget *>(u"tuitionTabs"_s)->setCurrentIndex(1);
        });
    driver->add(
        u"tuition-receipts"_s,
        [] {
            auto *receipts =
                window("vantora::MainWindow")->findChild<QTableWidget *>(u"receiptsTable"_s);
            // Two receipts in the list, and the one at row 1 is voided next. The message after it
            // must name PT000002, so a change in the order of the list would show up there.
            return receipts && receipts->isVisible() && receipts->rowCount() == 2;
        },
        [] {
            auto *receipts =
                window("vantora::MainWindow")->findChild<QTableWidget *>(u"receiptsTable"_s);
            driver->shot(u"tuition-receipts"_s, window("vantora::MainWindow"));
            driver->click(button(receipts->cellWidget(1, 7), u"Hủy"_s));
        });
    driver->add(
        u"tuition-void"_s,
        [] { return active_dialog() && active_dialog()->windowTitle() == u"Hủy phiếu thu"_s; },
        [] {
            QWidget *dialog = active_dialog();
            auto *reason = dialog->findChild<QPlainTextEdit *>(u"voidReasonEdit"_s);
            reason->setFocus();
            // Written without accents because keyClicks knows only the keys of a plain keyboard;
            // type_into is not available for a box of several lines.
            QTest::keyClicks(reason, u"Thu nham"_s);
            driver->shot(u"tuition-void"_s);
            driver->click(button(dialog, u"Hủy phiếu thu"_s));
        });
    answer_box(u"tuition-voided"_s, u"Thành công"_s, u"Đã hủy phiếu thu PT000002."_s);
    driver->add(
        u"tuition-open-debts"_s, [] { return !active_dialog(); },
        [] {
            window("vantora::MainWindow")
                ->findChild<QTabWidget *>(u"tuitionTabs"_s)
                ->setCurrentIndex(2);
        });
    driver->add(
        u"tuition-debts"_s,
        [] {
            auto *debts = window("vantora::MainWindow")->findChild<QTableWidget *>(u"debtsTable"_s);
            if (!debts || !debts->isVisible())
                return false;
            for (int row = 0; row < debts->rowCount(); ++row)
                if (debts->item(row, 0)->text() == u"HS00001"_s)
                    return debts->item(row, 5)->text() == u"1.000.000 đ"_s;
            return false;
        },
        [] { driver->shot(u"tuition-debts"_s, window("vantora::MainWindow")); });

    // The lesson just saved is the teacher's pay: a rate, the month closed with a bonus and
    // paid; an expense in the cash book beside the paid pay and the valid receipt; the
    // dashboard's money figures.
    open_menu(u"open-income"_s, u"Thu nhập"_s);
    // The number of rows of the pay table on show, or 0 while it is hidden or missing. Exactly one
    // is expected, as the center has one teacher.
    const auto pay_rows = [] {
        QWidget *main = window("vantora::MainWindow");
        auto *table = main ? main->findChild<QTableWidget *>(u"payTable"_s) : nullptr;
        return table && table->isVisible() ? table->rowCount() : 0;
    };
    driver->add(
        u"income-page"_s, [pay_rows] { return pay_rows() == 1 && !active_dialog(); },
        [] {
            QWidget *main = window("vantora::MainWindow");
            driver->shot(u"income-page"_s, main);
            driver->click(button(main, u"Đơn giá"_s));
        });
    fill_dialog(u"pay-rate"_s, u"Đơn giá – Trần Văn Minh"_s, {{u"Mặc định"_s, u"200.000"_s}},
                u"Lưu đơn giá"_s);
    answer_box(u"pay-rate-saved"_s, u"Thành công"_s, u"Đã lưu đơn giá"_s);
    driver->add(
        u"open-close-month"_s, [] { return !active_dialog(); },
        [] { driver->click(button(window("vantora::MainWindow"), u"Chốt lương"_s)); });
    fill_dialog(u"close-month"_s, u"Chốt lương"_s, {{u"Thưởng"_s, u"50.000"_s}}, u"Chốt lương"_s);
    answer_box(u"month-closed"_s, u"Thành công"_s, u"Đã chốt lương Trần Văn Minh"_s);
    driver->add(
        u"open-pay"_s, [] { return !active_dialog(); },
        [] { driver->click(button(window("vantora::MainWindow"), u"Đã trả lương"_s)); });
    // As with the staff's pay later on, the current month is paid before it ends, so the question
    // is expected and answered with Yes.
    answer_box(u"pay-month-open"_s, u"Tháng chưa kết thúc"_s, u"chưa kết thúc. Vẫn trả lương?"_s,
               QMessageBox::Yes);
    fill_dialog(u"pay-confirm"_s, u"Xác nhận trả lương"_s, {}, u"Đã trả lương"_s);
    answer_box(u"paid"_s, u"Thành công"_s, u"Đã trả lương Trần Văn Minh"_s);
    driver->add(
        u"income-paid"_s, [] { return !active_dialog(); },
        [] {
            QWidget *main = window("vantora::MainWindow");
            driver->shot(u"income-paid"_s, main);
            driver->click(button(main->findChild<QTableWidget *>(u"payTable"_s)->cellWidget(0, 8),
                                 u"In phiếu lương"_s));
        });
    choose_from_menu(u"payslip-menu"_s, u"Lưu PDF"_s);
    save_proposed(u"payslip-pdf"_s, data_folder, u"PL_"_s, u".pdf"_s);
    open_menu(u"open-finance"_s, u"Tài chính"_s);
    driver->add(
        u"open-add-expense"_s,
        [] { return button(window("vantora::MainWindow"), u"+ Thêm khoản chi"_s) != nullptr; },
        [] { driver->click(button(window("vantora::MainWindow"), u"+ Thêm khoản chi"_s)); });
    fill_dialog(u"add-expense"_s, u"Thêm khoản chi"_s, {{u"Số tiền (đ) *"_s, u"3.500.000"_s}},
                u"Thêm khoản chi"_s);
    answer_box(u"expense-added"_s, u"Thành công"_s, u"Đã thêm khoản chi"_s);
    driver->add(
        u"finance-page"_s,
        [] {
            QWidget *main = window("vantora::MainWindow");
            auto *book = main ? main->findChild<QTableWidget *>(u"cashBookTable"_s) : nullptr;
            // Three rows: the valid receipt, the teacher's pay and the expense just added. The
            // voided receipt must not appear, or the step would wait in vain.
            return !active_dialog() && book && book->rowCount() == 3;
        },
        [] { driver->shot(u"finance-page"_s, window("vantora::MainWindow")); });
    open_menu(u"open-dashboard"_s, u"Tổng quan"_s);
    driver->add(
        u"dashboard-money"_s,
        [] {
            QWidget *main = window("vantora::MainWindow");
            QWidget *chart = main ? main->findChild<QWidget *>(u"revenueExpenseChart"_s) : nullptr;
            return !active_dialog() && chart && chart->isVisible();
        },
        [] { driver->shot(u"dashboard-money"_s, window("vantora::MainWindow")); });

    // The month's report, saved as a workbook and as PDF under the proposed names in the data
    // folder's reports folder.
    open_menu(u"open-reports"_s, u"Báo cáo"_s);
    driver->add(
        u"reports-page"_s,
        [] {
            QWidget *main = window("vantora::MainWindow");
            QPushButton *excel = main && !active_dialog() ? button(main, u"Xuất Excel"_s) : nullptr;
            // The export button is there before the report is; waiting for a section title makes
            // sure that there is something to photograph and export.
            return excel && excel->isVisible() &&
                   !main->findChildren<QLabel *>(u"reportSectionTitle"_s).isEmpty();
        },
        [] {
            QWidget *main = window("vantora::MainWindow");
            driver->shot(u"reports-month"_s, main);
            driver->click(button(main, u"Xuất Excel"_s));
        });
    save_proposed(u"reports-excel"_s, data_folder, u"BaoCao_"_s, u".xlsx"_s, u"Đã xuất báo cáo"_s);
    driver->add(
        u"reports-pdf"_s, [] { return !active_dialog(); },
        [] { driver->click(button(window("vantora::MainWindow"), u"Xuất PDF"_s)); });
    save_proposed(u"reports-pdf"_s, data_folder, u"BaoCao_"_s, u".pdf"_s, u"Đã xuất báo cáo"_s);

    // The administrator changes its own password from the header's user box; only the new one
    // logs in afterwards.
    const QString new_password = u"AnhDuong@2026"_s;
    driver->add(
        u"open-change-password"_s, [] { return !active_dialog(); },
        [] {
            QWidget *main = window("vantora::MainWindow");
            driver->click(main->findChild<QPushButton *>(u"headerUserBox"_s));
        });
    fill_dialog(u"change-password"_s, u"Đổi mật khẩu"_s,
                {{u"Mật khẩu hiện tại"_s, center_password},
                 {u"Mật khẩu mới"_s, new_password},
                 {u"Xác nhận mật khẩu mới"_s, new_password}},
                u"Đổi mật khẩu"_s);
    answer_box(u"password-changed"_s, u"Thành công"_s, u"Đổi mật khẩu thành công."_s);
    log_out(u"logout-center-admin"_s);
    // The old password comes first and must be refused with the box that follows. The second login
    // then overwrites the fields, which still belong to the same window.
    log_in(u"login-old-password"_s, u"lan.admin"_s, center_password);
    answer_box(u"old-password-refused"_s, u"Đăng nhập thất bại"_s,
               u"Tên đăng nhập hoặc mật khẩu không đúng."_s);
    log_in(u"login-new-password"_s, u"lan.admin"_s, new_password);
    driver->add(
        u"dashboard-new-password"_s,
        [] { return window("vantora::MainWindow") && !active_dialog(); },
        [] { driver->shot(u"dashboard-new-password"_s, window("vantora::MainWindow")); });
    // These blocks lean on what came before: class work, admissions and honors use the class
    // seeded above, and the messages need the debt left by the voided receipt. The honors come
    // last because they add eight lessons, which would upset earlier counts.
    cashier_book();
    import_students_from_the_sample();
    backup_and_audit(data_folder);
    class_work(data_folder, upload);
    admissions(data_folder);
    messages_to_parents();
    staff_pay();
    honors(data_folder);
    log_out(u"logout-new-password"_s);
    // Both conditions are needed: the login window must be there and the main window gone, so that
    // a logout that leaves the old window open does not pass.
    driver->add(
        u"logged-out"_s,
        [] { return window("vantora::LoginView") && !window("vantora::MainWindow"); },
        [] {
            QWidget *login = window("vantora::LoginView");
            driver->shot(u"logged-out"_s, login);
            // Closes the last window, which by default ends a Qt application's event loop. The
            // queue is empty by now, so main() sees a script that was finished.
            login->close();
        });
}

} // namespace

// Registers script() before main() starts; Qt calls it while the application object is being made
// inside run_application. The program itself needs no hook for the test, and the steps are queued
// before its first window exists.
Q_COREAPP_STARTUP_FUNCTION(script)

int main(int argc, char **argv)
{
    const int status = vantora::run_application(argc, argv);
    // A program that ends early may well return 0, so its status alone is not enough. A null
    // driver means that the application was never made, and steps left over mean that it ended in
    // the middle of the script; both give 2, like the other failures.
    if (!driver || !driver->finished()) {
        std::fprintf(stderr, "e2e failed: the program ended before the script did\n");
        return 2;
    }
    return status;
}
