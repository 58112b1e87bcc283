/*
 * Builds the settings page once, group by group according to the actor's role and permissions, and
 * fills it in refresh(). Groups the actor may not use are never created and their pointers stay
 * null, which refresh() tests before touching them. The data folder goes through two steps:
 * _browse() only changes the text of the field, and _save() hands that text to the settings
 * service. The activity list is a short extract of the log, with a button that opens the full
 * audit page in a dialog.
 */
#include "views/settings/settings_view.h"

#include "services/auth_service.h"
#include "services/backup_service.h"
#include "utils/guarded.h"
#include "views/audit/audit_view.h"
#include "views/messages/message_settings_group.h"
#include "views/settings/backup_group.h"
#include "widgets/file_chooser.h"
#include "widgets/form_rows.h"
#include "widgets/message_box.h"
#include "widgets/page_title.h"
#include "widgets/styles.h"

#include <QDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// How many log records the settings page asks for; the audit dialog does not use it.
constexpr std::int64_t ACTIVITY_LIMIT = 20;

QString created_at_text(const store::Value &value)
{
    // The stored UTC time, as stored: no conversion to local time.
    if (const auto time = value.as_datetime())
        return time->to_qdatetime().toString(u"dd/MM/yyyy HH:mm"_s);
    // A value that is not a date and time is shown as its plain text rather than dropped.
    return value.as_text();
}

} // namespace

SettingsView::SettingsView(AuthService &auth, QWidget *parent)
    : Page(parent)
    , auth_(auth)
{
    // The groups below are laid out on this widget, which the page scrolls, so a page with all of
    // them can be taller than the window.
    QWidget *content = make_scrolled_content();
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);

    layout->addWidget(make_page_title(u"Cài đặt"_s, content));

    QGroupBox *folder_group = make_form_group(u"Thư mục dữ liệu"_s, -1, content);
    QFormLayout *folder_form = group_form(folder_group);
    auto *folder_row = new QHBoxLayout();
    // Created without a parent, like the buttons of this group; adding the row to the form gives
    // it one, and with that an owner.
    folder_ = new QLineEdit();
    folder_->setObjectName(u"folderEdit"_s);
    // Read-only, so the path changes only through _browse() and refresh().
    folder_->setReadOnly(true);
    folder_row->addWidget(folder_, 1);
    auto *browse = new QPushButton(u"Chọn thư mục"_s);
    browse->setObjectName(u"browseButton"_s);
    style_button(browse, u"outline"_s);
    folder_row->addWidget(browse);
    folder_form->addRow(u"Đường dẫn:"_s, folder_row);
    auto *save = new QPushButton(u"Lưu thư mục dữ liệu"_s);
    save->setObjectName(u"saveFolderButton"_s);
    // A form stretches its fields; the button keeps its own width.
    save->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    folder_form->addRow(QString(), save);
    layout->addWidget(folder_group);

    QGroupBox *info_group = make_form_group(u"Thông tin ứng dụng"_s, -1, content);
    QFormLayout *info_form = group_form(info_group);
    app_name_ = add_read_only_row(info_form, u"Tên ứng dụng:"_s);
    app_name_->setObjectName(u"appNameEdit"_s);
    version_ = add_read_only_row(info_form, u"Phiên bản:"_s);
    version_->setObjectName(u"versionEdit"_s);
    layout->addWidget(info_group);

    // The service object is needed just for this question; BackupGroup builds its own ones later.
    // backups_ stays null when the answer is no.
    if (BackupService(auth_.current_actor()).can_back_up()) {
        backups_ = new BackupGroup(auth_, content);
        layout->addWidget(backups_);
    }

    if (auth_.current_actor().role == UserRole::CENTER_ADMIN) {
        messages_ = new MessageSettingsGroup(auth_, content);
        layout->addWidget(messages_);
    }

    // The permission is read once: the page is built anew at every sign-in.
    if (auth_.has_permission(u"audit"_s)) {
        auto *activity_group = new QGroupBox(u"Nhật ký hoạt động gần đây"_s, content);
        auto *activity_layout = new QVBoxLayout(activity_group);
        // This text stands until the first refresh() replaces it with the log or with the notice
        // that there is none.
        activity_ = new QLabel(u"Đang tải..."_s, activity_group);
        activity_->setObjectName(u"activityLabel"_s);
        activity_->setWordWrap(true);
        // The lines hold names and actions taken from records. By default a QLabel guesses the
        // format, and text that looks like markup would be rendered instead of shown.
        activity_->setTextFormat(Qt::PlainText);
        // The family is asked from the system, so the lines get whatever fixed-width font the
        // platform uses.
        activity_->setStyleSheet(u"font-family: \"%1\"; font-size: 12px;"_s.arg(
            QFontDatabase::systemFont(QFontDatabase::FixedFont).family()));
        activity_layout->addWidget(activity_);
        auto *open_audit = new QPushButton(u"Nhật ký hoạt động"_s, activity_group);
        open_audit->setObjectName(u"openAuditButton"_s);
        style_button(open_audit, u"outline"_s);
        open_audit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        activity_layout->addWidget(open_audit);
        connect(open_audit, &QPushButton::clicked, this, guarded(this, &SettingsView::_open_audit));
        layout->addWidget(activity_group);
    }

    layout->addStretch();

    connect(browse, &QPushButton::clicked, this, guarded(this, &SettingsView::_browse));
    connect(save, &QPushButton::clicked, this, guarded(this, &SettingsView::_save));
}

// Rereads everything the page shows. A folder picked with _browse() but not saved is replaced by
// the one the service reports.
void SettingsView::refresh()
{
    const AppInfo info = settings_service_.get_app_info();
    app_name_->setText(info.app_name);
    version_->setText(info.version);
    folder_->setText(info.data_folder);
    if (backups_)
        backups_->refresh();
    if (messages_)
        messages_->refresh();

    // Without the permission the label was never created, and the method ends before the log is
    // queried.
    if (!activity_)
        return;
    const std::vector<store::Document> records =
        audit_service_.get_logs(auth_.get_center_id(), ACTIVITY_LIMIT);
    if (records.empty()) {
        activity_->setText(u"Chưa có nhật ký hoạt động."_s);
        return;
    }
    QStringList lines;
    for (const store::Document &record : records)
        lines.append(_format_log(record));
    activity_->setText(lines.join(u'\n'));
}

// A record without a user name shows "?", for example "? | 05/03/2024 14:30 | Sign in [auth]". All
// four values go in through one arg() call, so a "%1" inside an action is kept as text and not
// filled by a later value.
QString SettingsView::_format_log(const store::Document &record)
{
    const QString name = record.contains(u"user_name"_s) ? record.text(u"user_name"_s) : u"?"_s;
    return u"%1 | %2 | %3 [%4]"_s.arg(name, created_at_text(record.get(u"created_at"_s)),
                                      record.text(u"action"_s), record.text(u"module"_s));
}

void SettingsView::_open_audit()
{
    // The dialog lives on the stack and exec() blocks until it is closed; the audit page, as its
    // child, is destroyed with it on return.
    QDialog dialog(this);
    dialog.setObjectName(u"auditDialog"_s);
    dialog.setWindowTitle(u"Nhật ký hoạt động"_s);
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *page = new AuditView(auth_, &dialog);
    layout->addWidget(page);
    // As large as the main window leaves room for: the trail's actions are long.
    if (QWidget *window = this->window())
        dialog.resize(window->size() * 0.92);
    // Loads the page before exec() starts the dialog's own event loop. A main window of 1000 by
    // 700 gives a dialog of 920 by 644.
    page->refresh();
    dialog.exec();
}

void SettingsView::_browse()
{
    const QString folder =
        file_chooser().existing_directory(this, u"Chọn thư mục dữ liệu"_s, folder_->text());
    // An empty answer means the chooser was cancelled, and the field keeps its path.
    if (!folder.isEmpty())
        folder_->setText(folder);
}

void SettingsView::_save()
{
    const QString folder = folder_->text().trimmed();
    if (folder.isEmpty()) {
        show_error(this, u"Lỗi"_s, u"Vui lòng chọn thư mục dữ liệu."_s);
        return;
    }
    // The actor's id and name go along with the folder, so the service knows who asked for the
    // change.
    const Actor actor = auth_.current_actor();
    const Result result = settings_service_.set_data_folder(folder, actor.id, actor.name);
    if (result.ok)
        show_info(this, u"Thành công"_s, result.message);
    else
        show_error(this, u"Lỗi"_s, result.message);
}

} // namespace vantora
