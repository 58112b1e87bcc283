/*
 * Shows a row with a file name, a choosing button and a clearing button, and optionally a preview
 * below. Paths come in by two routes: _choose, from the dialog, checks the extension and emits
 * file_selected, while set_file_path does neither. Both store the path through _take and refresh
 * the preview through _update_preview; _clear undoes them.
 */
#include "widgets/file_picker.h"

#include "config/settings.h"
#include "utils/file_manager.h"
#include "widgets/file_chooser.h"
#include "widgets/message_box.h"
#include "widgets/styles.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString NOTHING_CHOSEN = u"Chưa chọn file"_s;
const QString PREVIEW_PLACEHOLDER = u"Xem trước"_s;

// The upload check's reading of the extension, so both agree on names like ".profile".
QString extension_of(const QString &path)
{
    return FileManager::_extension_of(QFileInfo(path).fileName());
}

} // namespace

FilePickerWidget::FilePickerWidget(const QString &label, const QString &file_filter,
                                   bool show_preview, QWidget *parent)
    : QWidget(parent)
    , file_filter_(file_filter)
    , show_preview_(show_preview)
    , path_label_(new QLabel(NOTHING_CHOSEN, this))
    , choose_button_(new QPushButton(label, this))
    , clear_button_(new QPushButton(u"Xóa"_s, this))
{
    // A QWidget subclass paints no style-sheet background, so the picker stays transparent.

    path_label_->setObjectName(u"pathLabel"_s);
    // A file name is shown as it is, even when it contains something that looks like markup.
    path_label_->setTextFormat(Qt::PlainText);
    path_label_->setWordWrap(true);
    path_label_->setStyleSheet(u"color: %1; background: transparent;"_s.arg(TEXT_SECONDARY));
    choose_button_->setObjectName(u"chooseButton"_s);
    style_button(choose_button_, u"outline"_s);
    clear_button_->setObjectName(u"clearButton"_s);
    style_button(clear_button_, u"secondary"_s);
    clear_button_->hide();

    auto *row = new QHBoxLayout;
    row->addWidget(path_label_, 1);
    row->addWidget(choose_button_);
    row->addWidget(clear_button_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    // preview_ stays null without a preview, so _update_preview may run only when show_preview_ is
    // set.
    if (show_preview_) {
        preview_ = new QLabel(PREVIEW_PLACEHOLDER, this);
        preview_->setObjectName(u"previewLabel"_s);
        preview_->setFixedSize(PREVIEW_SIZE, PREVIEW_SIZE);
        preview_->setAlignment(Qt::AlignCenter);
        preview_->setTextFormat(Qt::PlainText);
        preview_->setStyleSheet(
            u"border: 1px dashed %1; border-radius: 8px; background-color: %2; color: %3;"_s.arg(
                BORDER_COLOR, CARD_BG, TEXT_SECONDARY));
        layout->addWidget(preview_);
    }

    connect(choose_button_, &QPushButton::clicked, this, &FilePickerWidget::_choose);
    connect(clear_button_, &QPushButton::clicked, this, &FilePickerWidget::_clear);
}

void FilePickerWidget::set_file_path(const QString &path)
{
    if (path.isEmpty())
        return;
    _take(path);
    if (show_preview_)
        _update_preview(path);
}

void FilePickerWidget::_clear()
{
    // No signal is emitted here; file_path() simply returns an empty string from now on.
    file_path_.clear();
    path_label_->setText(NOTHING_CHOSEN);
    clear_button_->hide();
    // Setting a text also removes a pixmap shown before.
    if (preview_)
        preview_->setText(PREVIEW_PLACEHOLDER);
}

void FilePickerWidget::_choose()
{
    // The dialog's caption stays "Chọn file" whatever the button says.
    const QString path = file_chooser().open_file(this, u"Chọn file"_s, {}, file_filter_);
    if (path.isEmpty())
        return;
    // The filter is compared by its text, so a caller passing the same words as DEFAULT_FILTER
    // also gets no check here.
    const QString extension = extension_of(path);
    // With the default filter anything goes here; the upload checks the extension itself.
    if (file_filter_ != DEFAULT_FILTER && !ALLOWED_EXTENSIONS.contains(extension)) {
        // The refusal comes before _take, so the previous file, its name and its preview all stay.
        show_warning(this, u"Lỗi"_s, u"Định dạng '%1' không được hỗ trợ."_s.arg(extension));
        return;
    }
    // Stored before the signal, so a listener that calls file_path() already gets the new path.
    _take(path);
    Q_EMIT file_selected(path);
    if (show_preview_)
        _update_preview(path);
}

void FilePickerWidget::_take(const QString &path)
{
    file_path_ = path;
    path_label_->setText(QFileInfo(path).fileName());
    clear_button_->show();
}

void FilePickerWidget::_update_preview(const QString &path)
{
    const QString extension = extension_of(path);
    if (!ALLOWED_IMAGE_EXTENSIONS.contains(extension)) {
        preview_->setText(extension.toUpper());
        return;
    }
    const QPixmap image(path);
    // An image that cannot be read leaves the previous preview in place.
    if (image.isNull())
        return;
    // Keeping the aspect ratio, a 1200x600 image becomes 120x60, centred in the square by the
    // label's alignment.
    preview_->setPixmap(
        image.scaled(PREVIEW_SIZE, PREVIEW_SIZE, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace vantora
