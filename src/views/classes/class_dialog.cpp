/*
 * Builds the form for creating or changing a class and turns its fields back into a
 * models::ClassData. The constructor fills the fields from the stored document, or from a default
 * ClassData when there is none, so both cases share one path. Pressing the footer's save button
 * calls get_data and hands the values to the save callback, whose Result goes back to the footer.
 * Input that cannot be read, such as a malformed fee, is not reported here but passed on as a
 * value the callback can refuse.
 */
#include "views/classes/class_dialog.h"

#include "utils/id_text.h"
#include "utils/money.h"
#include "utils/study_constants.h"
#include "views/classes/schedule_editor.h"
#include "widgets/dialog_body.h"
#include "widgets/dialog_footer.h"
#include "widgets/form_rows.h"
#include "widgets/optional_date_edit.h"
#include "widgets/styles.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// An empty field is no fee; anything that is not whole đồng goes to the service as -1, which
// refuses it.
std::int64_t parse_fee(const QString &text)
{
    // Blank text is settled before money::parse sees it, so a field of spaces gives 0 while text
    // the parser cannot read gives -1. Keeping the two apart stops a typing mistake from being
    // stored as a free class.
    if (text.trimmed().isEmpty())
        return 0;
    return money::parse(text).value_or(-1);
}

// Hands the pointer back with its own type, so a widget can be created, named and assigned to its
// member in one expression.
template <class Edit> Edit *named(Edit *edit, const QString &name)
{
    edit->setObjectName(name);
    return edit;
}

} // namespace

ClassDialog::ClassDialog(const std::vector<store::Document> &teachers,
                         const std::optional<store::Document> &stored, Save save, QWidget *parent)
    : QDialog(parent)
{
    const models::ClassData data = stored ? models::class_data(*stored) : models::ClassData{};
    setWindowTitle(stored ? u"Sửa lớp học"_s : u"Tạo lớp học"_s);
    setMinimumSize(1060, 660);
    style_dialog(this);
    QVBoxLayout *body = add_scrolled_dialog_body(this, u"classDialogContent"_s);
    QWidget *content = body->parentWidget();

    QGroupBox *info = make_form_group(u"Thông tin lớp học"_s, 12, content);
    QFormLayout *form = group_form(info);
    code_ = named(add_line_edit_row(form, u"Mã lớp *"_s, data.code), u"codeEdit"_s);
    code_->setPlaceholderText(u"VD: TOAN9-A"_s);
    name_ = named(add_line_edit_row(form, u"Tên lớp *"_s, data.name), u"nameEdit"_s);
    subject_ = named(add_line_edit_row(form, u"Môn học"_s, data.subject), u"subjectEdit"_s);

    // Created without a parent: form->addRow below gives it one, and with it an owner.
    teacher_ = named(new QComboBox, u"teacherCombo"_s);
    // The empty id behind this entry is what get_data returns for a class without a teacher.
    teacher_->addItem(u"— Chưa phân công —"_s, QString());
    for (const store::Document &teacher : teachers)
        teacher_->addItem(teacher.text(u"full_name"_s), id_text(teacher.get(u"_id"_s)));
    if (!data.teacher_id.isEmpty()) {
        int index = teacher_->findData(data.teacher_id);
        // A teacher no longer on the list (locked since) stays the class's until changed.
        if (index < 0) {
            teacher_->addItem(u"(Giáo viên hiện tại)"_s, data.teacher_id);
            index = teacher_->count() - 1;
        }
        teacher_->setCurrentIndex(index);
    }
    form->addRow(u"Giáo viên"_s, teacher_);

    room_ = named(add_line_edit_row(form, u"Phòng học"_s, data.room), u"roomEdit"_s);
    capacity_ = named(new QSpinBox, u"capacitySpin"_s);
    // The range must come before the value: a spin box starts at 0 to 99, so a capacity of 150 set
    // first would be cut to 99.
    capacity_->setRange(1, 200);
    capacity_->setValue(data.capacity);
    form->addRow(u"Sĩ số tối đa"_s, capacity_);
    // A fee of 0 is shown as an empty field, which parse_fee reads back as 0.
    fee_ = named(
        add_line_edit_row(form, u"Học phí (đồng/tháng)"_s,
                          data.tuition_fee ? money::group_thousands(data.tuition_fee) : QString()),
        u"feeEdit"_s);
    fee_->setPlaceholderText(u"VD: 1.500.000"_s);
    start_date_ = named(new OptionalDateEdit(u"Có ngày"_s), u"startDateEdit"_s);
    start_date_->set_date(data.start_date);
    form->addRow(u"Ngày khai giảng"_s, start_date_);
    end_date_ = named(new OptionalDateEdit(u"Có ngày"_s), u"endDateEdit"_s);
    end_date_->set_date(data.end_date);
    form->addRow(u"Ngày kết thúc"_s, end_date_);
    status_ = named(new QComboBox, u"statusCombo"_s);
    for (const StatusOption &option : CLASS_STATUSES)
        status_->addItem(option.label, option.value);
    // findData gives -1 for a status that is not among the options; max turns that into index 0,
    // so the first option is selected instead of none.
    status_->setCurrentIndex(std::max(0, status_->findData(data.status)));
    form->addRow(u"Trạng thái"_s, status_);
    note_ = named(add_plain_text_row(form, u"Ghi chú"_s, 70), u"noteEdit"_s);
    note_->setPlainText(data.note);
    // The slots beside the details, so that both show without scrolling.
    auto *columns = new QHBoxLayout;
    columns->setSpacing(16);
    columns->addWidget(info, 1);
    QGroupBox *schedule_group = make_form_group(u"Lịch học hằng tuần"_s, 12, content);
    schedule_ = new ScheduleEditor(schedule_group);
    schedule_->set_class_slots(data.schedule);
    group_form(schedule_group)->addRow(schedule_);
    // Equal stretch shares the width between the two groups; the top alignment keeps a short
    // schedule from being stretched to the height of the details.
    columns->addWidget(schedule_group, 1, Qt::AlignTop);
    body->addLayout(columns);

    auto *footer = new DialogFooter(u"Hủy"_s, stored ? u"Lưu"_s : u"Tạo lớp học"_s,
                                    DialogFooter::Look::dialog, 160, this);
    footer->set_banded();
    // The fields are read again at each press, so a second attempt after a refusal sends the
    // corrected values.
    footer->connect_save(this, [this, save = std::move(save)] { return save(get_data()); });
    layout()->addWidget(footer);
    code_->setFocus();
}

models::ClassData ClassDialog::get_data() const
{
    models::ClassData data;
    data.code = code_->text().trimmed();
    data.name = name_->text().trimmed();
    data.subject = subject_->text().trimmed();
    // The combo boxes return the data behind the chosen entry, an id here and a status value
    // below, not the label on screen.
    data.teacher_id = teacher_->currentData().toString();
    data.room = room_->text().trimmed();
    data.capacity = capacity_->value();
    data.tuition_fee = parse_fee(fee_->text());
    data.start_date = start_date_->date();
    data.end_date = end_date_->date();
    data.status = status_->currentData().toString();
    data.note = note_->toPlainText().trimmed();
    data.schedule = schedule_->class_slots();
    return data;
}

} // namespace vantora
