/*
 * Collects the data of a new honor and hands it to the callback given by the caller when the user
 * saves. The class chooser filters the student chooser through _list_students(), which runs once
 * at the start and again on each change of class. Saving first checks that a listed student is
 * really selected, then passes get_data() and the photo's path on. The fields start from the data
 * given, which may come from a suggestion.
 */
#include "views/honors/honor_dialog.h"

#include "utils/guarded.h"
#include "widgets/dialog_footer.h"
#include "widgets/file_picker.h"
#include "widgets/form_rows.h"
#include "widgets/month_edit.h"
#include "widgets/styles.h"

#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

// Keeps its own copy of the choices, because the list of students is rebuilt from it for as long
// as the dialog is open.
HonorDialog::HonorDialog(const HonorChoices &choices, const models::HonorData &start,
                         const QDate &today, Save save, QWidget *parent)
    : QDialog(parent)
    , choices_(choices)
{
    setWindowTitle(u"Thêm vinh danh"_s);
    setMinimumWidth(560);
    style_dialog(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    auto *form = new QFormLayout;

    class_ = new QComboBox(this);
    class_->setObjectName(u"honorClassCombo"_s);
    class_->addItem(u"— Không ghi lớp —"_s, QString());
    for (const HonorChoices::Option &option : choices_.classes)
        class_->addItem(option.label, option.id);
    // findData gives -1 for a class that is not listed, and max turns that into 0, the entry for
    // no class.
    class_->setCurrentIndex(std::max(0, class_->findData(start.class_id)));
    form->addRow(u"Lớp"_s, class_);

    student_ = new QComboBox(this);
    student_->setObjectName(u"honorStudentCombo"_s);
    student_->setEditable(true);
    // Without this, pressing Enter would add the typed text to the list as if it were a student.
    student_->setInsertPolicy(QComboBox::NoInsert);
    // Matches anywhere in the label, so a part of the name or of the code finds the student.
    student_->completer()->setFilterMode(Qt::MatchContains);
    student_->completer()->setCompletionMode(QCompleter::PopupCompletion);
    student_->lineEdit()->setPlaceholderText(u"Gõ tên hoặc mã học sinh"_s);
    form->addRow(u"Học sinh *"_s, student_);

    month_ = new MonthEdit(today, this);
    month_->setObjectName(u"honorMonthEdit"_s);
    // A month key that cannot be read leaves the chooser on today's month.
    if (const auto period = Period::from_month_key(start.month))
        month_->setDate(period->first);
    form->addRow(u"Tháng *"_s, month_);
    category_ = add_choice_row(form, u"Hạng mục *"_s, u"honorCategoryCombo"_s,
                               models::HONOR_CATEGORIES, start.category);
    title_ = add_named_row(form, u"Danh hiệu *"_s, u"honorTitleEdit"_s, start.title);
    // Also shortens a longer title that came with the starting data.
    title_->setMaxLength(200);
    description_ = add_plain_text_row(form, u"Mô tả"_s, 80);
    description_->setObjectName(u"honorDescriptionEdit"_s);
    description_->setPlainText(start.description);
    photo_ = new FilePickerWidget(u"Chọn ảnh"_s, u"Ảnh (*.png *.jpg *.jpeg)"_s, true, this);
    photo_->setObjectName(u"honorPhotoPicker"_s);
    form->addRow(u"Ảnh"_s, photo_);
    layout->addLayout(form);

    auto *footer = new DialogFooter(u"Hủy"_s, u"Lưu"_s, DialogFooter::Look::dialog, 120, this);
    footer->connect_save(this, [this, save = std::move(save)] {
        // Typing does not move the selection: with one student selected and another name half
        // typed, the index still points to the first. Comparing the text with the selected item
        // keeps the honor from going to that student by mistake.
        if (student_->currentIndex() < 0 ||
            student_->currentText() != student_->itemText(student_->currentIndex()))
            return Result::failure(u"Vui lòng chọn học sinh."_s);
        return save(get_data(), photo_path());
    });
    layout->addWidget(footer);

    // Connected after the class was set, so the first listing is the call below, with the student
    // from the starting data.
    connect(class_, &QComboBox::currentIndexChanged, this,
            guarded([this] { _list_students(student_->currentData().toString()); }));
    _list_students(start.student_id);
}

// Rebuilds the list for the chosen class and selects keep_id again. The caller reads that id
// before the call, since clear() removes the selection.
void HonorDialog::_list_students(const QString &keep_id)
{
    const QString class_id = class_->currentData().toString();
    // An id without an entry gives an empty list, so such a class shows no students beyond the one
    // kept.
    const QStringList in_class = choices_.students_of_class.value(class_id);
    const QSet<QString> members(in_class.begin(), in_class.end());
    student_->clear();
    for (const HonorChoices::Option &option : choices_.students)
        if (class_id.isEmpty() || members.contains(option.id))
            student_->addItem(option.label, option.id);
    // A suggested student who is no longer active or in the class is still the one proposed.
    if (!keep_id.isEmpty() && student_->findData(keep_id) < 0)
        for (const HonorChoices::Option &option : choices_.students)
            if (option.id == keep_id)
                student_->addItem(option.label, option.id);
    // Adding to an empty chooser selects its first item, so -1 is set explicitly when nobody is
    // proposed; otherwise the first student would look chosen.
    student_->setCurrentIndex(keep_id.isEmpty() ? -1 : student_->findData(keep_id));
}

// The student is taken from the selected item, not from the typed text, which is why saving
// compares the two first. The caller may also read this after the dialog has closed, as long as
// the dialog object exists.
models::HonorData HonorDialog::get_data() const
{
    models::HonorData data;
    data.student_id = student_->currentData().toString();
    data.class_id = class_->currentData().toString();
    data.month = month_->month_key();
    data.category = category_->currentData().toString();
    data.title = title_->text();
    data.description = description_->toPlainText();
    return data;
}

QString HonorDialog::photo_path() const
{
    return photo_->file_path();
}

} // namespace vantora
