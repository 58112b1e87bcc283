/*
 * Builds the form for one student record and turns what is typed back into a models::StudentData.
 * Both public constructors delegate to the private one, which creates the fields, fills them from
 * a single data value and, for a stored student, adds a group with its classes and attendance. The
 * footer's save action calls get_data() and hands the values to the caller's callback, whose
 * Result goes back to the footer. The dialog calls no service itself, so storing the record is up
 * to that callback.
 */
#include "views/students/student_dialog.h"

#include "services/server_time.h"
#include "utils/study_constants.h"
#include "widgets/dialog_body.h"
#include "widgets/dialog_footer.h"
#include "widgets/form_rows.h"
#include "widgets/optional_date_edit.h"
#include "widgets/styles.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// One line for each class, code before name; without classes a sentence takes the place of an
// empty row.
QString classes_text(const std::vector<store::Document> &classes)
{
    if (classes.empty())
        return u"Chưa xếp lớp"_s;
    QStringList lines;
    for (const store::Document &found : classes)
        lines << u"%1 – %2"_s.arg(found.text(u"code"_s), found.text(u"name"_s));
    return lines.join(u'\n');
}

} // namespace

QString StudentDialog::attendance_text(std::int64_t attended, std::int64_t marked)
{
    // Also keeps the division below from dividing by zero.
    if (marked == 0)
        return u"Chuyên cần: chưa có buổi điểm danh"_s;
    // Rounds to the nearest whole percent in integers by adding half the divisor first: 18 of 20
    // gives (1800 + 10) / 20 = 90, and 2 of 3 gives (200 + 1) / 3 = 67.
    const auto percent = static_cast<int>((attended * 100 + marked / 2) / marked);
    return u"Chuyên cần: %1/%2 buổi (%3%)"_s.arg(attended).arg(marked).arg(percent);
}

// The StudentData made here is a temporary. It lives until the delegated constructor returns,
// which is enough because no member keeps a reference to it.
StudentDialog::StudentDialog(const std::optional<StudentDetails> &existing, bool read_only,
                             Save save, QWidget *parent)
    : StudentDialog(existing,
                    existing ? models::student_data(existing->student) : models::StudentData{},
                    read_only, nullptr, std::move(save), parent)
{}

// Passing nullopt for the stored student keeps the title, the button text and the groups those of
// a new student, although the fields are already filled.
StudentDialog::StudentDialog(const models::StudentData &filled, QWidget *extra, Save save,
                             QWidget *parent)
    : StudentDialog(std::nullopt, filled, false, extra, std::move(save), parent)
{}

StudentDialog::StudentDialog(const std::optional<StudentDetails> &existing,
                             const models::StudentData &data, bool read_only, QWidget *extra,
                             Save save, QWidget *parent)
    : QDialog(parent)
    , save_(std::move(save))
{
    // A missing stored student decides first, so read_only matters to the title only for an
    // existing one.
    setWindowTitle(!existing   ? u"Thêm học sinh"_s
                   : read_only ? u"Thông tin học sinh"_s
                               : u"Sửa học sinh"_s);
    setMinimumSize(600, 420);
    size_within_window(this, QSize(600, 760));
    style_dialog(this);
    QVBoxLayout *body = add_scrolled_dialog_body(this, u"studentDialogContent"_s);
    QWidget *content = body->parentWidget();

    QGroupBox *student_group = make_form_group(u"Thông tin học sinh"_s, 12, content);
    QFormLayout *form = group_form(student_group);
    if (existing)
        add_label_row(form, u"Mã HS"_s, existing->student.text(u"code"_s), true)
            ->setObjectName(u"codeLabel"_s);
    full_name_ = add_named_row(form, u"Họ tên *"_s, u"fullNameEdit"_s, data.full_name);
    date_of_birth_ = add_optional_date_row(form, u"Ngày sinh"_s, u"Có ngày sinh"_s,
                                           u"dateOfBirthEdit"_s, data.date_of_birth);
    // The extra first choice has an empty value, so a gender can stay unset and comes back from
    // get_data() as an empty string.
    gender_ = add_choice_row(form, u"Giới tính"_s, u"genderCombo"_s,
                             QList<StatusOption>{{QString(), u"—"_s}} + GENDERS, data.gender);
    phone_ = add_named_row(form, u"Số điện thoại"_s, u"phoneEdit"_s, data.phone);
    email_ = add_named_row(form, u"Email"_s, u"emailEdit"_s, data.email);
    school_ = add_named_row(form, u"Trường"_s, u"schoolEdit"_s, data.school);
    grade_ = add_named_row(form, u"Khối lớp"_s, u"gradeEdit"_s, data.grade);
    address_ = add_named_row(form, u"Địa chỉ"_s, u"addressEdit"_s, data.address);
    status_ =
        add_choice_row(form, u"Trạng thái"_s, u"statusCombo"_s, STUDENT_STATUSES, data.status);
    // Today for a new student; an earlier day for a roster moved in from elsewhere.
    enrolled_at_ = add_date_row(form, u"Ngày nhập học"_s, u"enrolledAtEdit"_s,
                                data.enrolled_at.value_or(server_today()));
    // The limit is the later of today and the date already in the field. QDateEdit pulls its value
    // down to the maximum, so with today alone a stored date in the future would change just by
    // opening the dialog.
    enrolled_at_->setMaximumDate(std::max(server_today(), enrolled_at_->date()));
    body->addWidget(student_group);

    QGroupBox *parent_group = make_form_group(u"Phụ huynh"_s, 12, content);
    QFormLayout *parent_form = group_form(parent_group);
    parent_name_ =
        add_named_row(parent_form, u"Họ tên phụ huynh"_s, u"parentNameEdit"_s, data.parent_name);
    parent_phone_ =
        add_named_row(parent_form, u"SĐT phụ huynh"_s, u"parentPhoneEdit"_s, data.parent_phone);
    parent_email_ =
        add_named_row(parent_form, u"Email phụ huynh"_s, u"parentEmailEdit"_s, data.parent_email);
    note_ = add_plain_text_row(parent_form, u"Ghi chú"_s, 80);
    note_->setObjectName(u"noteEdit"_s);
    note_->setPlainText(data.note);
    body->addWidget(parent_group);

    if (existing) {
        QGroupBox *study_group = make_form_group(u"Học tập"_s, 12, content);
        QFormLayout *study_form = group_form(study_group);
        add_label_row(study_form, u"Lớp đang học"_s, classes_text(existing->classes))
            ->setObjectName(u"classesLabel"_s);
        add_label_row(study_form, u"Điểm danh"_s,
                      attendance_text(existing->attended, existing->marked))
            ->setObjectName(u"attendanceLabel"_s);
        body->addWidget(study_group);
    }
    if (extra) {
        // From here on the dialog's widget tree owns the caller's group and deletes it with the
        // content.
        extra->setParent(content);
        body->addWidget(extra);
    }
    body->addStretch();

    if (read_only) {
        // The search covers everything below content, so it has to run after the last group is
        // added. Line edits are found by type; the other kinds of input have to be named one by
        // one, and combo boxes are disabled because they have no read-only state.
        for (QLineEdit *edit : content->findChildren<QLineEdit *>())
            edit->setReadOnly(true);
        for (QComboBox *combo : {gender_, status_})
            combo->setEnabled(false);
        note_->setReadOnly(true);
        date_of_birth_->set_read_only(true);
        enrolled_at_->setReadOnly(true);
    }

    auto *footer =
        new DialogFooter(read_only ? u"Đóng"_s : u"Hủy"_s, existing ? u"Lưu"_s : u"Thêm học sinh"_s,
                         DialogFooter::Look::dialog, 160, this);
    footer->set_banded();
    // The fields are read when the button is used, so a second try after a refusal sends the
    // corrected values.
    footer->connect_save(this, [this] { return save_(get_data()); });
    footer->confirm_button()->setVisible(!read_only);
    // The footer goes into the dialog's own layout instead of the scrolled body, so it stays in
    // view while the form scrolls.
    layout()->addWidget(footer);
    full_name_->setFocus();
}

// Starts from a default StudentData, so a member without an input here leaves at its default and
// not at its stored value: a new field needs a row above and a line here. Texts are trimmed, which
// makes a blank entry empty, and the combo boxes give the stored value behind the label. Nothing
// is validated at this point.
models::StudentData StudentDialog::get_data() const
{
    models::StudentData data;
    data.full_name = full_name_->text().trimmed();
    data.date_of_birth = date_of_birth_->date();
    data.gender = gender_->currentData().toString();
    data.phone = phone_->text().trimmed();
    data.email = email_->text().trimmed();
    data.school = school_->text().trimmed();
    data.grade = grade_->text().trimmed();
    data.address = address_->text().trimmed();
    data.status = status_->currentData().toString();
    data.parent_name = parent_name_->text().trimmed();
    data.parent_phone = parent_phone_->text().trimmed();
    data.parent_email = parent_email_->text().trimmed();
    data.note = note_->toPlainText().trimmed();
    data.enrolled_at = enrolled_at_->date();
    return data;
}

} // namespace vantora
