/*
 * Leads the user through four steps that choose a data folder and create shortcuts, then mark the
 * setup as completed. step_ is the one state that ties it together: it indexes the stacked pages,
 * the step labels in the side panel and the texts of the next button, so all of them have to keep
 * the same order. Moves go through _go_to(), which has _update_navigation() redraw labels and
 * buttons from step_. _on_next() does the work of the current step before moving on, and both
 * success and failure end on the finish page, whose text is set just before it is shown.
 */
#include "views/setup/setup_wizard.h"

#include "config/settings.h"
#include "utils/app_config.h"
#include "utils/guarded.h"
#include "utils/profile_folders.h"
#include "utils/windows_install.h"
#include "widgets/file_chooser.h"
#include "widgets/styles.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// The position in this list is the step number: _update_navigation() compares it with step_, so a
// new step needs its label, page and button text at the same index.
const QStringList STEP_LABELS = {u"1. Chào mừng"_s, u"2. Thư mục dữ liệu"_s, u"3. Lối tắt"_s,
                                 u"4. Hoàn tất"_s};

// The menu the launchers go into, as the system the program runs on names it.
struct SystemMenu
{
    // A line of WELCOME_TEXT. It carries its own bullet but no line break; the text around it
    // supplies both breaks.
    QString welcome_line;
    // Shown above the check boxes of the shortcuts page.
    QString hint;
    // The caption of the check box that asks for the menu entry.
    QString check;
};
#ifdef Q_OS_WIN
const SystemMenu SYSTEM_MENU = {
    u"• Tạo biểu tượng trên Desktop và menu Start"_s,
    u"Sau khi cài đặt, bạn có thể mở Vantora từ Desktop hoặc tìm kiếm trong menu Start của "
    u"Windows."_s,
    u"Thêm vào menu Start (tìm kiếm được trong Windows)"_s};
#else
const SystemMenu SYSTEM_MENU = {
    u"• Tạo biểu tượng trên Desktop và trong menu ứng dụng"_s,
    u"Sau khi cài đặt, bạn có thể mở Vantora từ Desktop hoặc tìm trong menu ứng dụng của hệ "
    u"thống."_s,
    u"Thêm vào menu ứng dụng (tìm kiếm được trong menu)"_s};
#endif

// Built at start-up from SYSTEM_MENU, so it has to stay below it: objects of one source file are
// initialised in the order they are defined, and a text placed higher would read a string not yet
// constructed.
const QString WELCOME_TEXT =
    u"Vantora giúp quản lý trung tâm dạy học trên một nền tảng thống nhất.\n"
    "\n"
    "Trình cài đặt sẽ giúp bạn:\n"
    "• Chọn nơi lưu tài liệu, ảnh và video\n"_s +
    SYSTEM_MENU.welcome_line +
    u"\n• Kết nối sẵn với hệ thống và tài khoản quản trị\n"
    "\n"
    "Nhấn Tiếp tục để bắt đầu."_s;

// The style passed in must end with a semicolon, because another declaration is appended to it.
// The transparent background lets the panel behind the label show through.
QLabel *transparent_label(const QString &text, const QString &style)
{
    auto *label = new QLabel(text);
    label->setStyleSheet(style + u" background: transparent;"_s);
    return label;
}

// Plain lines shown as rich text, the only way a label spaces its lines.
QString spaced_lines(const QString &text, int line_height_percent)
{
    // Escaping comes first; done after the replacement, it would turn the br tags into visible
    // text.
    QString html = text.toHtmlEscaped();
    html.replace(u'\n', u"<br>"_s);
    // The percentage goes in first and the text last, so a percent sign followed by a digit in the
    // text is not taken for a placeholder.
    return u"<div style=\"line-height: %1%;\">%2</div>"_s.arg(line_height_percent).arg(html);
}

QLabel *body_label()
{
    auto *label = transparent_label({}, u"font-size: 14px; color: #475569;"_s);
    // Set explicitly because these labels receive the markup made by spaced_lines().
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    return label;
}

QLabel *hint_label(const QString &text)
{
    auto *label = transparent_label(text, u"font-size: 14px; color: #64748B;"_s);
    label->setWordWrap(true);
    return label;
}

// A page: its title first, its content, then a stretch at the bottom.
QWidget *wizard_page(const QString &title, const QList<QWidget *> &content, QLayout *row = nullptr)
{
    // Has no parent yet; the stacked widget takes ownership when _build_main_panel() adds the
    // page.
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(
        transparent_label(title, u"font-size: 24px; font-weight: 700; color: #0F172A;"_s));
    for (QWidget *widget : content)
        layout->addWidget(widget);
    // A row is a layout and not a widget, hence its own parameter; it always lands below the
    // content. Pages without one leave it null.
    if (row)
        layout->addLayout(row);
    layout->addStretch(1);
    return page;
}

} // namespace

SetupWizard::SetupWizard(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(APP_TITLE + u" – Cài đặt"_s);
    setModal(true);
    setMinimumSize(860, 560);
    resize(900, 580);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch factors share the width 34 to 66: at 900 pixels that is about 306 and 594, as
    // far as the contents allow.
    layout->addWidget(_build_side_panel(), 34);
    layout->addWidget(_build_main_panel(), 66);

    // Has to follow both panels, since it uses the step labels of the first and the pages and
    // buttons of the second.
    _update_navigation();
}

QString SetupWizard::default_data_folder()
{
    // With documents in D:/Docs this gives D:\Docs\VantoraData on Windows; elsewhere the slashes
    // stay as they are.
    return QDir::toNativeSeparators(QDir(profile_folders().documents).filePath(u"VantoraData"_s));
}

QWidget *SetupWizard::_build_side_panel()
{
    auto *panel = new QFrame;
    panel->setObjectName(u"setupSidePanel"_s);
    // The selector names the panel by its object name, so the gradient is not repeated on the
    // labels inside it. Renaming the object without the selector loses the background.
    panel->setStyleSheet(
        u"#setupSidePanel { background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1,"
        " stop: 0 %1, stop: 1 %2); }"_s.arg(PRIMARY_COLOR, PRIMARY_DARK));

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(36, 40, 36, 32);
    layout->setSpacing(12);
    layout->addWidget(transparent_label(u"📚"_s, u"font-size: 46px; color: white;"_s));
    layout->addWidget(
        transparent_label(APP_NAME, u"font-size: 30px; font-weight: 800; color: white;"_s));
    layout->addWidget(
        transparent_label(u"Trình cài đặt ứng dụng"_s, u"font-size: 15px; color: #DBEAFE;"_s));
    layout->addSpacing(24);
    for (const QString &text : STEP_LABELS) {
        auto *label = new QLabel(text);
        // The padding gives the label a box, which would otherwise indent it by half an "x".
        label->setIndent(0);
        // Appended in step order, because _update_navigation() finds a label by its step number.
        // Colour and weight are set there, too.
        step_labels_.append(label);
        layout->addWidget(label);
    }
    layout->addStretch(1);
    layout->addWidget(transparent_label(u"Phiên bản %1"_s.arg(APP_VERSION),
                                        u"font-size: 12px; color: #93C5FD;"_s));
    return panel;
}

QWidget *SetupWizard::_build_main_panel()
{
    auto *panel = new QFrame;
    panel->setObjectName(u"setupMainPanel"_s);
    // The application sheet gives every widget the content colour; this panel is white.
    panel->setStyleSheet(u"#setupMainPanel, #setupMainPanel QStackedWidget,"
                         " #setupMainPanel QStackedWidget > QWidget { background-color: #FFFFFF; }"
                         " #setupMainPanel QCheckBox { background: transparent; }"_s);

    // The order in which the pages are added gives them their indexes, and these have to match the
    // values step_ takes.
    pages_ = new QStackedWidget;
    pages_->addWidget(_build_welcome_page());
    pages_->addWidget(_build_folder_page());
    pages_->addWidget(_build_shortcuts_page());
    pages_->addWidget(_build_finish_page());

    busy_ = new QProgressBar;
    busy_->setObjectName(u"busyIndicator"_s);
    // An empty range turns the bar into a busy indicator without a percentage; the length of the
    // shortcut work is not known here.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->hide();

    back_button_ = new QPushButton(u"Quay lại"_s);
    back_button_->setObjectName(u"backButton"_s);
    style_outline_button(back_button_, 100);
    // Created without a text: _update_navigation() gives it one for each step.
    next_button_ = new QPushButton;
    next_button_->setObjectName(u"nextButton"_s);
    style_primary_button(next_button_, 140);
    connect(back_button_, &QPushButton::clicked, this, guarded(this, &SetupWizard::_on_back));
    connect(next_button_, &QPushButton::clicked, this, guarded(this, &SetupWizard::_on_next));

    auto *navigation = new QHBoxLayout;
    navigation->addStretch(1);
    navigation->addWidget(back_button_);
    navigation->addWidget(next_button_);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(36, 32, 36, 24);
    layout->setSpacing(16);
    layout->addWidget(pages_, 1);
    layout->addWidget(busy_);
    layout->addLayout(navigation);
    return panel;
}

QWidget *SetupWizard::_build_welcome_page()
{
    auto *text = body_label();
    text->setText(spaced_lines(WELCOME_TEXT, 150));
    return wizard_page(u"Chào mừng đến với Vantora"_s, {text});
}

QWidget *SetupWizard::_build_folder_page()
{
    // Starts with the default folder, so the step can be passed with a single click. The field
    // stays editable, and a path may be typed instead of chosen.
    folder_input_ = new QLineEdit(default_data_folder());
    folder_input_->setObjectName(u"folderInput"_s);
    folder_input_->setMinimumHeight(40);
    auto *choose = new QPushButton(u"Chọn thư mục"_s);
    choose->setObjectName(u"chooseFolderButton"_s);
    style_outline_button(choose, 120);
    connect(choose, &QPushButton::clicked, this, guarded(this, &SetupWizard::_choose_folder));

    auto *row = new QHBoxLayout;
    row->addWidget(folder_input_, 1);
    row->addWidget(choose);
    return wizard_page(
        u"Thư mục lưu dữ liệu"_s,
        {hint_label(u"Chọn thư mục trên ổ cứng để lưu học liệu, ảnh, video và tài liệu PDF."_s)},
        row);
}

QWidget *SetupWizard::_build_shortcuts_page()
{
    desktop_check_ = new QCheckBox(u"Tạo biểu tượng trên Desktop"_s);
    desktop_check_->setObjectName(u"desktopCheck"_s);
    desktop_check_->setChecked(true);
    start_menu_check_ = new QCheckBox(SYSTEM_MENU.check);
    start_menu_check_->setObjectName(u"startMenuCheck"_s);
    start_menu_check_->setChecked(true);
    return wizard_page(u"Tạo biểu tượng truy cập nhanh"_s,
                       {hint_label(SYSTEM_MENU.hint), desktop_check_, start_menu_check_});
}

QWidget *SetupWizard::_build_finish_page()
{
    // Left empty here; _set_finish_text() fills it once the outcome is known.
    finish_label_ = body_label();
    finish_label_->setObjectName(u"finishText"_s);
    return wizard_page(u"Cài đặt hoàn tất"_s, {finish_label_});
}

// Does not check the range, and step_ directly indexes an array of four texts, so callers must
// pass a valid step.
void SetupWizard::_go_to(int step)
{
    step_ = step;
    _update_navigation();
}

void SetupWizard::_update_navigation()
{
    // Derives everything from step_ and nothing from the step before. On step 2, labels 0 and 1
    // get the colour of finished steps, label 2 is white and bold, and label 3 keeps the pale
    // default.
    pages_->setCurrentIndex(step_);
    for (qsizetype i = 0; i < step_labels_.size(); ++i) {
        QString colour = u"#BFDBFE"_s;
        QString weight = u"normal"_s;
        if (i == step_) {
            colour = u"#FFFFFF"_s;
            weight = u"700"_s;
        } else if (i < step_) {
            colour = u"#E2E8F0"_s;
        }
        step_labels_[i]->setStyleSheet(
            u"font-size: 14px; padding: 6px 0px; color: %1;"
            " font-weight: %2; background: transparent;"_s.arg(colour, weight));
    }
    // Going back is possible from the two middle steps only: nothing precedes the first, and on
    // the last the work has already been done.
    back_button_->setEnabled(step_ == DATA_FOLDER || step_ == SHORTCUTS);
    const QString next_texts[] = {u"Tiếp tục"_s, u"Tiếp tục"_s, u"Cài đặt"_s, u"Mở Vantora"_s};
    next_button_->setText(next_texts[step_]);
    // _run_install() disables this button while it works; moving to the next page is what makes it
    // usable again.
    next_button_->setEnabled(true);
}

void SetupWizard::_on_back()
{
    // Keeps step_ from dropping below the first page, whatever the state of the button.
    if (step_ > WELCOME)
        _go_to(step_ - 1);
}

void SetupWizard::_on_next()
{
    // Two steps do work before moving on, and their methods decide which page comes next. On the
    // finish page the click accepts the dialog, which closes it.
    switch (step_) {
    case WELCOME:
        _go_to(DATA_FOLDER);
        break;
    case DATA_FOLDER:
        _save_data_folder();
        break;
    case SHORTCUTS:
        _run_install();
        break;
    default:
        accept();
        break;
    }
}

void SetupWizard::_choose_folder()
{
    // An emptied field starts the chooser in the home folder. Cancelling returns an empty path and
    // leaves the field unchanged.
    QString start = folder_input_->text().trimmed();
    if (start.isEmpty())
        start = QDir::homePath();
    const QString chosen =
        file_chooser().existing_directory(this, u"Chọn thư mục dữ liệu Vantora"_s, start);
    if (!chosen.isEmpty())
        folder_input_->setText(QDir::toNativeSeparators(chosen));
}

void SetupWizard::_save_data_folder()
{
    const QString folder = folder_input_->text().trimmed();
    // An empty or blank path keeps the wizard on this step, and the settings are not touched.
    if (folder.isEmpty())
        return;
    const Result result = settings_.set_data_folder(folder);
    if (result.ok) {
        _go_to(SHORTCUTS);
        return;
    }
    // A refused folder leads straight to the finish page with the reason. _run_install() is
    // skipped, so neither shortcuts nor the completed mark are written on this path.
    _set_finish_text(u"Không thể lưu thư mục dữ liệu:\n"_s + result.message);
    _go_to(FINISH);
    // Must come after _go_to(), which sets the button to the usual text of the finish page.
    next_button_->setText(u"Đóng"_s);
}

void SetupWizard::_run_install()
{
    busy_->show();
    // Both buttons are off during the work, so that a second click cannot start the installation
    // again.
    next_button_->setEnabled(false);
    back_button_->setEnabled(false);
    // The shortcut commands block the event loop: lay out and paint the busy state first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Paints at once, where update() would only queue a paint event for the event loop that is
    // about to be blocked.
    repaint();

    const ShortcutInstallResult shortcuts =
        install_shortcuts(desktop_check_->isChecked(), start_menu_check_->isChecked());
    // Set whether or not the shortcuts could be made: failing to create them does not count as a
    // failed setup. Their outcome is recorded separately in the next line.
    AppConfig::mark_setup_completed();
    AppConfig::save({{u"shortcuts_created"_s, shortcuts.ok}});

    const QString username = settings().default_super_admin_username;
    if (shortcuts.ok) {
        // Lists file names without folders: /home/x/Desktop/a.desktop becomes "• a.desktop".
        QStringList lines;
        for (const QString &path : shortcuts.created)
            lines.append(u"• "_s + QFileInfo(path).fileName());
        // The call can succeed without having created anything; the list then says so instead of
        // leaving a gap in the text.
        if (lines.isEmpty())
            lines.append(u"• Không tạo lối tắt"_s);
        _set_finish_text(u"Vantora đã sẵn sàng sử dụng.\n\n%1\n\n"
                         "Đăng nhập lần đầu bằng tài khoản Super Admin:\n"
                         "• Tên đăng nhập: %2\n\n"
                         "Nhấn Mở Vantora để vào hệ thống."_s.arg(lines.join(u'\n'), username));
    } else {
        // Names the running program's own file, which the user can start directly when there is no
        // shortcut.
        _set_finish_text(
            u"Vantora đã được cấu hình nhưng không tạo được lối tắt.\n"
            "Bạn vẫn có thể mở ứng dụng từ file %1.\n\n"
            "Đăng nhập: %2"_s.arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                  username));
    }
    // Hidden before the finish page appears, so that page does not show a bar still running.
    busy_->hide();
    _go_to(FINISH);
}

// Keeps the plain text in finish_text_ and gives the label the marked-up form. Text passed in is
// escaped on the way, so messages and file names may contain any characters.
void SetupWizard::_set_finish_text(const QString &text)
{
    finish_text_ = text;
    finish_label_->setText(spaced_lines(text, 160));
}

} // namespace vantora
