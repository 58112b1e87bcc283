/*
 * Runs backups and restores of the application's data behind a modal progress dialog, and shows
 * the latest backup with the switch for the daily one. Button clicks reach _back_up() or
 * _restore(), which hand the service a progress callback, show its result and then call refresh()
 * to read the state again. The service is built afresh for the current actor on each use, so the
 * widget keeps no copy of backup state beyond what its label and check box show.
 * back_up_automatically() needs no widget of this class and follows the same progress path.
 */
#include "views/settings/backup_group.h"

#include "services/auth_service.h"
#include "utils/guarded.h"
#include "widgets/file_chooser.h"
#include "widgets/form_rows.h"
#include "widgets/message_box.h"
#include "widgets/styles.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// The service's progress shown in a modal dialog whose cancel button stops it.
template <class Step> auto run_with_progress(QWidget *parent, const QString &title, Step &&step)
{
    QProgressDialog progress(u"Đang chuẩn bị..."_s, u"Hủy"_s, 0, 1000, parent);
    progress.setObjectName(u"backupProgress"_s);
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::WindowModal);
    // With no minimum duration the dialog does not first wait to estimate whether the work is long
    // enough to be worth showing.
    progress.setMinimumDuration(0);
    progress.setValue(0);
    const QLocale vietnamese(QLocale::Vietnamese, QLocale::Vietnam);
    // The step calls this back with its counts and reads the answer: true to go on, false once the
    // user has cancelled. While total is 0 the preparing text stays.
    auto result = step([&](std::int64_t done, std::int64_t total) {
        if (total > 0) {
            progress.setLabelText(u"Đã xử lý %1/%2 bản ghi"_s.arg(
                vietnamese.toString(qlonglong(std::min(done, total))),
                vietnamese.toString(qlonglong(total))));
            // The bar counts thousandths: 250 of 2000 records gives 125. It is capped at 999
            // because a QProgressDialog that reaches its maximum resets and hides itself, while
            // the step may still have work left after the last record. Setting the value on a
            // modal dialog also processes events, which lets a click on cancel arrive before the
            // check below.
            progress.setValue(int(std::min<std::int64_t>(999, done * 1000 / total)));
        }
        return !progress.wasCanceled();
    });
    // Hides the dialog, which the cap at 999 kept from closing by itself, before the caller shows
    // a result.
    progress.reset();
    return result;
}

} // namespace

// Builds the rows but leaves the label and the check box unfilled; refresh() has to run before
// they tell anything.
BackupGroup::BackupGroup(AuthService &auth, QWidget *parent)
    : QWidget(parent)
    , auth_(auth)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QGroupBox *group = make_form_group(u"Sao lưu và khôi phục"_s, -1, this);
    group->setObjectName(u"backupGroup"_s);
    outer->addWidget(group);
    QFormLayout *form = group_form(group);
    last_ = new QLabel(this);
    last_->setObjectName(u"lastBackupLabel"_s);
    last_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(u"Lần sao lưu gần nhất:"_s, last_);

    auto *buttons = new QHBoxLayout();
    auto *back_up = new QPushButton(u"Sao lưu ngay"_s, this);
    back_up->setObjectName(u"backUpButton"_s);
    buttons->addWidget(back_up);
    connect(back_up, &QPushButton::clicked, this, guarded(this, &BackupGroup::_back_up));
    // Read once, here: the restore button is either created or absent for the whole life of the
    // widget.
    if (_service().can_restore()) {
        auto *restore = new QPushButton(u"Khôi phục"_s, this);
        restore->setObjectName(u"restoreButton"_s);
        style_button(restore, u"outline"_s);
        buttons->addWidget(restore);
        connect(restore, &QPushButton::clicked, this, guarded(this, &BackupGroup::_restore));
    }
    buttons->addStretch();
    form->addRow(QString(), buttons);

    automatic_ = new QCheckBox(u"Tự động sao lưu hằng ngày"_s, this);
    automatic_->setObjectName(u"automaticBackupCheck"_s);
    automatic_->setToolTip(u"Lần mở chương trình đầu tiên mỗi ngày trên máy của quản trị viên; "
                           u"giữ %1 bản mới nhất."_s.arg(BackupService::KEPT_AUTOMATIC));
    form->addRow(QString(), automatic_);
    connect(automatic_, &QCheckBox::toggled, this, guarded(this, &BackupGroup::_set_automatic));

    auto *secret = new QLabel(u"File sao lưu chứa toàn bộ dữ liệu, kể cả mật khẩu đã mã hóa: hãy "
                              u"cất giữ như chính cơ sở dữ liệu."_s,
                              this);
    secret->setWordWrap(true);
    secret->setStyleSheet(u"color: %1; font-size: 12px;"_s.arg(TEXT_SECONDARY));
    form->addRow(QString(), secret);
}

BackupService BackupGroup::_service() const
{
    return BackupService(auth_.current_actor());
}

void BackupGroup::refresh()
{
    const BackupService service = _service();
    const QList<BackupFile> made = service.backups();
    // The first entry is taken as the latest backup, so this label depends on the order of
    // backups().
    last_->setText(made.isEmpty()
                       ? u"Chưa có bản sao lưu nào."_s
                       : u"%1 (%2)"_s.arg(made.front().made_at.toString(u"dd/MM/yyyy HH:mm"_s),
                                          made.front().file_name));
    // Without the blocker, a change made by setChecked() would emit toggled and call
    // _set_automatic(), writing back the setting just read. It lasts until the end of the method.
    const QSignalBlocker quiet(automatic_);
    automatic_->setChecked(service.automatic_enabled());
}

void BackupGroup::_back_up()
{
    BackupService service = _service();
    // The lambda may hold the service by reference because run_with_progress() returns only after
    // the step has finished.
    const auto result = run_with_progress(this, u"Sao lưu dữ liệu"_s,
                                          [&](auto progress) { return service.back_up(progress); });
    show_result(this, result);
    refresh();
}

void BackupGroup::_restore()
{
    const QList<BackupFile> made = _service().backups();
    // The chooser starts in the folder of the first listed backup: /a/b/x.zip opens /a/b. With no
    // backup it gets an empty start folder. An empty answer ends the method before anything is
    // asked or changed.
    const QString path =
        file_chooser().open_file(this, u"Chọn file sao lưu"_s,
                                 made.isEmpty() ? QString() : QFileInfo(made.front().path).path(),
                                 u"File sao lưu (*.zip)"_s);
    if (path.isEmpty())
        return;
    if (!confirm(this, u"Khôi phục dữ liệu"_s,
                 u"Khôi phục dữ liệu từ %1? Dữ liệu hiện có không bị ghi đè; chương trình từ chối "
                 u"nếu bản ghi nào đã có."_s.arg(QFileInfo(path).fileName())))
        return;
    BackupService service = _service();
    const auto result = run_with_progress(this, u"Khôi phục dữ liệu"_s, [&](auto progress) {
        return service.restore(path, progress);
    });
    show_result(this, result);
    refresh();
}

void BackupGroup::back_up_automatically(QWidget *parent, AuthService &auth)
{
    BackupService service(auth.current_actor());
    // Checked before the progress dialog exists, so nothing appears when no backup is due.
    if (!service.automatic_due())
        return;
    const auto result =
        run_with_progress(parent, u"Tự động sao lưu hằng ngày"_s,
                          [&](auto progress) { return service.run_automatic(progress); });
    // The result may be empty; that case passes as silently as a success.
    if (result && !result->ok)
        show_warning(parent, u"Tự động sao lưu hằng ngày"_s, result->message);
}

void BackupGroup::_set_automatic(bool enabled)
{
    const Result result = _service().set_automatic(enabled);
    if (!result.ok) {
        show_error(this, u"Lỗi"_s, result.message);
        // The box has already flipped when this slot runs; refresh() sets it back to the stored
        // state without triggering the slot again.
        refresh();
    }
}

} // namespace vantora
