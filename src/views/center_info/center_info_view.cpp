/*
 * Builds a scrolled form for one center, fills it from the stored document and writes it back. The
 * two field lists pair a document key with its edit, and the same lists drive object names,
 * loading and saving, so a field added to a list takes part in all three. Loading copies the
 * center's values and picture paths into the widgets. Saving reads the center again, uploads
 * changed pictures, then sends the texts and new paths in one update. Both directions start from
 * the center id that the auth service gives and stop when it is empty.
 */
#include "views/center_info/center_info_view.h"

#include "services/auth_service.h"
#include "utils/guarded.h"
#include "widgets/file_picker.h"
#include "widgets/form_rows.h"
#include "widgets/message_box.h"
#include "widgets/page_title.h"
#include "widgets/styles.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString IMAGE_FILTER = u"Ảnh (*.png *.jpg *.jpeg *.webp)"_s;
// The same key reads the stored path, decides whether a picture changed and writes the new path,
// so the three uses must stay in step.
const QString LOGO_KEY = u"logo_path"_s;
const QString SIGNATURE_KEY = u"signature_path"_s;
const QString ERROR_TITLE = u"Lỗi"_s;

// "tax_code" names its field "taxCodeEdit".
QString field_object_name(const QString &key)
{
    // The first part is kept as it is because name is still empty; later parts get a capital first
    // letter. "tax_code" splits into "tax" and "code", grows from "tax" to "taxCode" and ends as
    // "taxCodeEdit", while "name" has one part and gives "nameEdit".
    QString name;
    for (const QString &part : key.split(u'_'))
        name += name.isEmpty() ? part : part.left(1).toUpper() + part.mid(1);
    return name + u"Edit"_s;
}

} // namespace

CenterInfoView::CenterInfoView(AuthService &auth, QWidget *parent)
    : Page(parent)
    , auth_(auth)
{
    QWidget *content = make_scrolled_content();
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);

    layout->addWidget(make_page_title(u"Thông tin trung tâm"_s, content));

    QGroupBox *basic = make_form_group(u"Thông tin cơ bản"_s, 12, content);
    QFormLayout *basic_form = group_form(basic);
    // The name goes in alone first so that the code row can follow it on the form. The code is
    // kept out of line_fields_, which is why a save does not send it.
    line_fields_ = {{u"name"_s, add_line_edit_row(basic_form, u"Tên trung tâm *"_s)}};
    code_ = add_read_only_row(basic_form, u"Mã trung tâm"_s);
    const QList<std::pair<QString, QString>> contact_rows = {
        {u"address"_s, u"Địa chỉ"_s},
        {u"phone"_s, u"Số điện thoại"_s},
        {u"email"_s, u"Email"_s},
        {u"website"_s, u"Website"_s},
        {u"representative"_s, u"Người đại diện"_s},
        {u"tax_code"_s, u"Mã số thuế"_s},
    };
    // Appending keeps the list in the order of the rows on the form.
    for (const auto &[key, caption] : contact_rows)
        line_fields_.append({key, add_line_edit_row(basic_form, caption)});
    layout->addWidget(basic);

    QGroupBox *extra = make_form_group(u"Thông tin bổ sung"_s, -1, content);
    QFormLayout *extra_form = group_form(extra);
    text_fields_ = {
        {u"bank_info"_s, add_plain_text_row(extra_form, u"Thông tin ngân hàng"_s, 80)},
        {u"report_info"_s, add_plain_text_row(extra_form, u"Thông tin báo cáo"_s, 80)},
    };
    layout->addWidget(extra);

    // "&&" shows one "&" rather than marking a shortcut letter.
    QGroupBox *pictures = make_form_group(u"Logo && Chữ ký"_s, -1, content);
    QFormLayout *pictures_form = group_form(pictures);
    // Made without a parent; adding it to the form layout below gives it one, and with that an
    // owner.
    logo_picker_ = new FilePickerWidget(u"Chọn logo"_s, IMAGE_FILTER, true);
    logo_picker_->setObjectName(u"logoPicker"_s);
    pictures_form->addRow(u"Logo"_s, logo_picker_);
    signature_picker_ = new FilePickerWidget(u"Chọn chữ ký"_s, IMAGE_FILTER, true);
    signature_picker_->setObjectName(u"signaturePicker"_s);
    pictures_form->addRow(u"Chữ ký"_s, signature_picker_);
    layout->addWidget(pictures);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    auto *save = new QPushButton(u"Lưu thông tin"_s, content);
    save->setObjectName(u"saveButton"_s);
    connect(save, &QPushButton::clicked, this, guarded(this, &CenterInfoView::_save));
    buttons->addWidget(save);
    layout->addLayout(buttons);

    // Takes up the spare height so the groups stay together at the top.
    layout->addStretch();

    // Named here in one pass, once both lists are complete; a field added to a list after this
    // point would have no object name.
    for (const auto &[key, edit] : line_fields_)
        edit->setObjectName(field_object_name(key));
    for (const auto &[key, edit] : text_fields_)
        edit->setObjectName(field_object_name(key));
    code_->setObjectName(field_object_name(u"code"_s));
}

// Overwrites the text fields with stored values, so text typed but not saved is lost. With no
// center id, or no such center, it returns early and the form keeps what it shows.
void CenterInfoView::refresh()
{
    const QString center_id = auth_.get_center_id();
    if (center_id.isEmpty())
        return;
    const auto center = center_service_.get_center(center_id);
    if (!center)
        return;

    for (const auto &[key, edit] : line_fields_)
        edit->setText(center->text(key));
    code_->setText(center->text(u"code"_s));
    for (const auto &[key, edit] : text_fields_)
        edit->setPlainText(center->text(key));
    // An empty stored path leaves the picker's choice alone.
    logo_picker_->set_file_path(center->text(LOGO_KEY));
    signature_picker_->set_file_path(center->text(SIGNATURE_KEY));
}

CenterInfoView::PictureUpload CenterInfoView::_upload_picture(FilePickerWidget *picker,
                                                              const store::Document &center,
                                                              const QString &key)
{
    // Two cases need no upload: nothing is chosen, or the picker still holds the path that
    // refresh() put there. Both return an empty path and an empty error, which _save() reads as
    // "no change".
    const QString path = picker->file_path();
    if (path.isEmpty() || path == center.text(key))
        return {};
    const QString center_id = auth_.get_center_id();
    const Actor actor = auth_.current_actor();
    const auto upload =
        file_service_.upload_file(path, center_id, u"center"_s, actor.id, actor.name, center_id);
    // A result without a value counts as a failure too, since the path is read from that value.
    if (!upload.ok || !upload.value)
        return {{}, upload.message};
    return {upload.value->file_path, {}};
}

void CenterInfoView::_save()
{
    const QString center_id = auth_.get_center_id();
    if (center_id.isEmpty()) {
        show_warning(this, ERROR_TITLE, u"Không xác định được trung tâm."_s);
        return;
    }
    // Read afresh because the stored picture paths are needed to tell whether the pickers' choices
    // are new.
    const auto center = center_service_.get_center(center_id);
    if (!center) {
        show_warning(this, ERROR_TITLE, u"Không tìm thấy trung tâm."_s);
        return;
    }

    // Every listed text is sent, changed or not, and a cleared field goes out as an empty string.
    store::Document changes;
    for (const auto &[key, edit] : line_fields_)
        changes.set(key, edit->text().trimmed());
    for (const auto &[key, edit] : text_fields_)
        changes.set(key, edit->toPlainText().trimmed());

    // The uploads come before the update because the paths they return are part of it.
    const PictureUpload logo = _upload_picture(logo_picker_, *center, LOGO_KEY);
    const PictureUpload signature = _upload_picture(signature_picker_, *center, SIGNATURE_KEY);
    if (!logo.stored_path.isEmpty())
        changes.set(LOGO_KEY, logo.stored_path);
    if (!signature.stored_path.isEmpty())
        changes.set(SIGNATURE_KEY, signature.stored_path);

    const Result result = center_service_.update_center(center_id, changes, auth_.current_actor());
    if (show_result(this, result)) {
        // The pickers now name the stored copies, so saving again does not upload them again.
        logo_picker_->set_file_path(logo.stored_path);
        signature_picker_->set_file_path(signature.stored_path);
    }

    // A refused picture leaves the stored one in place; say why after the save's own result.
    QStringList refusals;
    // Both pictures can be refused with the same message; it is then shown once.
    for (const QString &error : {logo.error, signature.error})
        if (!error.isEmpty() && !refusals.contains(error))
            refusals.append(error);
    for (const QString &error : refusals)
        show_warning(this, ERROR_TITLE, error);
}

} // namespace vantora
