/*
 * Edits one assignment in a form that serves both a new item and a stored one. The constructor
 * fills the widgets with defaults, connects the signals and then, for a stored item, overwrites
 * the defaults with its values; that order matters for the weight. On save, get_data() and
 * attachment_paths() read the widgets afresh and the caller's `save` receives both. The attachment
 * list itself holds the chosen paths, with no separate copy to keep in step.
 */
#include "views/assignments/assignment_dialog.h"

#include "utils/marks.h"
#include "utils/study_constants.h"
#include "widgets/dialog_body.h"
#include "widgets/dialog_footer.h"
#include "widgets/file_chooser.h"
#include "widgets/form_rows.h"
#include "widgets/optional_date_edit.h"
#include "widgets/styles.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

AssignmentDialog::AssignmentDialog(const QString &class_id, const QString &class_label,
                                   const QDate &today, const std::optional<store::Document> &stored,
                                   Save save, QWidget *parent)
    : QDialog(parent)
    , class_id_(class_id)
{
    setWindowTitle(stored ? u"Sửa bài"_s : u"Giao bài"_s);
    style_dialog(this);
    size_within_window(this, QSize(720, 700));
    QVBoxLayout *body = add_scrolled_dialog_body(this, u"assignmentDialogContent"_s);
    QWidget *content = body->parentWidget();

    QGroupBox *info = make_form_group(u"Thông tin bài"_s, 12, content);
    QFormLayout *form = group_form(info);
    add_label_row(form, u"Lớp"_s, class_label, true);
    title_ = add_line_edit_row(form, u"Tên bài *"_s);
    title_->setObjectName(u"titleEdit"_s);
    title_->setPlaceholderText(u"VD: Bài tập chương 1"_s);
    kind_ = new QComboBox;
    kind_->setObjectName(u"kindCombo"_s);
    for (const StatusOption &option : ASSIGNMENT_KINDS)
        kind_->addItem(option.label, option.value);
    form->addRow(u"Loại"_s, kind_);
    assigned_on_ = new QDateEdit(today);
    assigned_on_->setObjectName(u"assignedOnEdit"_s);
    assigned_on_->setDisplayFormat(u"dd/MM/yyyy"_s);
    assigned_on_->setCalendarPopup(true);
    form->addRow(u"Ngày giao"_s, assigned_on_);
    due_on_ = new OptionalDateEdit(u"Có hạn nộp"_s);
    due_on_->setObjectName(u"dueOnEdit"_s);
    // The deadline proposed for a new item is one week ahead: opened on the 3rd, the dialog
    // suggests the 10th.
    due_on_->set_date(today.addDays(7));
    form->addRow(u"Hạn nộp"_s, due_on_);
    max_score_ = add_line_edit_row(form, u"Điểm tối đa"_s, u"10"_s);
    max_score_->setObjectName(u"maxScoreEdit"_s);
    max_score_->setPlaceholderText(u"Để trống nếu không chấm điểm"_s);
    weight_ = new QDoubleSpinBox;
    weight_->setObjectName(u"weightSpin"_s);
    weight_->setRange(0, 10);
    weight_->setDecimals(1);
    weight_->setSingleStep(1);
    // Set explicitly because the signal that derives the weight from the kind is connected further
    // down, after the combo has been filled.
    weight_->setValue(models::default_weight(ASSIGNMENT_HOMEWORK));
    weight_->setToolTip(u"Hệ số 0: không tính vào điểm trung bình"_s);
    form->addRow(u"Hệ số"_s, weight_);
    description_ = add_plain_text_row(form, u"Mô tả"_s, 90);
    description_->setObjectName(u"descriptionEdit"_s);
    body->addWidget(info);

    QGroupBox *attachments = make_form_group(u"Tệp đính kèm"_s, 8, content);
    files_ = new QListWidget;
    files_->setObjectName(u"attachmentList"_s);
    files_->setMaximumHeight(110);
    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(u"Thêm tệp…"_s);
    add->setObjectName(u"addAttachmentButton"_s);
    style_button(add, u"outline"_s);
    auto *remove = new QPushButton(u"Bỏ tệp"_s);
    remove->setObjectName(u"removeAttachmentButton"_s);
    style_button(remove, u"outline"_s);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    group_form(attachments)->addRow(files_);
    group_form(attachments)->addRow(buttons);
    body->addWidget(attachments);

    // A test weighs 2 and homework 1 unless the weight was changed by hand.
    connect(kind_, &QComboBox::currentIndexChanged, this,
            [this] { weight_->setValue(models::default_weight(kind_->currentData().toString())); });
    connect(add, &QPushButton::clicked, this, &AssignmentDialog::_add_file);
    // Deleting a QListWidgetItem also takes it out of its list. With no current item the pointer
    // is null and the delete does nothing.
    connect(remove, &QPushButton::clicked, this, [this] { delete files_->currentItem(); });

    // Runs after the connections above, so choosing the stored kind may reset the weight to that
    // kind's default. The stored weight must therefore be set after the kind: a test stored with
    // weight 3 may first get 2, then 3.
    if (stored) {
        const auto day = [&](const QString &key) {
            const auto value = stored->get(key).as_date();
            return value ? std::optional(value->to_qdate()) : std::nullopt;
        };
        title_->setText(stored->text(u"title"_s));
        // findData gives -1 for a kind that is not in the list; the first kind is then selected
        // instead of leaving the combo without a choice.
        kind_->setCurrentIndex(std::max(0, kind_->findData(stored->text(u"kind"_s))));
        assigned_on_->setDate(day(u"assigned_on"_s).value_or(today));
        // Without a stored deadline this passes nullopt, so that the week-ahead default is not
        // taken for the item's own date.
        due_on_->set_date(day(u"due_on"_s));
        const auto max = models::max_score_of(*stored);
        // An item without a max score gets an empty field in place of the default "10", which
        // get_data() reads back as no max score.
        max_score_->setText(max ? marks::format(*max) : QString());
        weight_->setValue(stored->get(u"weight"_s).as_double());
        description_->setPlainText(stored->text(u"description"_s));
        // The files of a stored item are opened from the list, not changed here.
        attachments->hide();
    }

    auto *footer = new DialogFooter(u"Hủy"_s, stored ? u"Lưu"_s : u"Giao bài"_s,
                                    DialogFooter::Look::dialog, 140, this);
    footer->set_banded();
    footer->connect_save(
        this, [this, save = std::move(save)] { return save(get_data(), attachment_paths()); });
    // The footer goes into the dialog's outer layout, not into `body`, so it does not scroll with
    // the form.
    layout()->addWidget(footer);
    title_->setFocus();
}

models::AssignmentData AssignmentDialog::get_data() const
{
    models::AssignmentData data;
    data.class_id = class_id_;
    data.kind = kind_->currentData().toString();
    data.title = title_->text();
    data.description = description_->toPlainText();
    data.assigned_on = assigned_on_->date();
    // No deadline is expressed as a null QDate, so callers test isValid() or isNull() and need no
    // optional.
    data.due_on = due_on_->date().value_or(QDate());
    // A blank field leaves max_score as AssignmentData initialises it, meaning no marks are given;
    // only text that fails to parse becomes -1. The two cases must stay apart, or a typing error
    // would pass for an unmarked item.
    if (!max_score_->text().trimmed().isEmpty())
        data.max_score = marks::parse(max_score_->text(), 1000).value_or(-1);
    data.weight = weight_->value();
    return data;
}

// Returns full paths in list order, taken from the item data because the visible text is only the
// file name. For a stored item the list is never filled, so the result is empty.
QStringList AssignmentDialog::attachment_paths() const
{
    QStringList paths;
    for (int row = 0; row < files_->count(); ++row)
        paths << files_->item(row)->data(Qt::UserRole).toString();
    return paths;
}

void AssignmentDialog::_add_file()
{
    const QString path =
        file_chooser().open_file(this, u"Chọn tệp đính kèm"_s, QDir::homePath(), u"Tất cả (*.*)"_s);
    // An empty path means no file was chosen. Paths are compared whole, so two files of the same
    // name from different folders can both be added, but the same path only once.
    if (path.isEmpty() || attachment_paths().contains(path))
        return;
    // Passing files_ as the parent both appends the item and gives the list its ownership.
    auto *item = new QListWidgetItem(QFileInfo(path).fileName(), files_);
    item->setData(Qt::UserRole, path);
    item->setToolTip(path);
}

} // namespace vantora
