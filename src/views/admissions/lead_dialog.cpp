/*
 * Shows one lead as a form, blank for a new lead and filled for an existing one, and reaches
 * storage only through the callbacks it is given. Saving collects the fields with get_data(),
 * validates them, asks about a duplicate phone and then calls the save callback; the dialog closes
 * once that succeeds. The follow-up group with status, trial and notes is built just for an
 * existing lead. Notes are stored at once through a callback of their own, independent of saving
 * the form.
 */
#include "views/admissions/lead_dialog.h"

#include "utils/guarded.h"
#include "utils/id_text.h"
#include "utils/study_constants.h"
#include "widgets/dialog_body.h"
#include "widgets/dialog_footer.h"
#include "widgets/form_rows.h"
#include "widgets/message_box.h"
#include "widgets/optional_date_edit.h"
#include "widgets/styles.h"

#include <QComboBox>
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

namespace {

// A trial counts as arranged only with both a class code and a day; if either is missing the text
// says that none is set.
QString trial_text(const LeadDetails &details)
{
    const auto day = details.lead.get(u"trial_on"_s).as_date();
    if (details.trial_class_code.isEmpty() || !day)
        return u"Chưa xếp học thử"_s;
    return u"Lớp %1, ngày %2"_s.arg(details.trial_class_code,
                                    day->to_qdate().toString(u"dd/MM/yyyy"_s));
}

} // namespace

// Without an author the separator goes too: "14/03/2025 09:30: text" instead of "14/03/2025 09:30
// · author: text". The values go into a single arg() call, so a "%1" typed in a note stays as
// written.
QString LeadDialog::note_line(const LeadNote &note)
{
    const QString when = note.at.toString(u"dd/MM/yyyy HH:mm"_s);
    return note.author.isEmpty() ? u"%1: %2"_s.arg(when, note.text)
                                 : u"%1 · %2: %3"_s.arg(when, note.author, note.text);
}

LeadDialog::LeadDialog(const std::optional<LeadDetails> &existing,
                       const std::vector<store::Document> &consultants, Question duplicate_question,
                       Save save, AddNote add_note, QWidget *parent)
    : QDialog(parent)
    , question_(std::move(duplicate_question))
    , save_(std::move(save))
    , add_note_(std::move(add_note))
{
    // A new lead starts from default data, so the rows below are filled the same way in both
    // cases.
    const models::LeadData data = existing ? models::lead_data(existing->lead) : models::LeadData{};
    setWindowTitle(existing ? u"Hồ sơ tuyển sinh"_s : u"Thêm hồ sơ tuyển sinh"_s);
    setMinimumSize(640, 460);
    size_within_window(this, QSize(680, 820));
    style_dialog(this);
    QVBoxLayout *body = add_scrolled_dialog_body(this, u"leadDialogContent"_s);
    // The scrolled widget that carries the body layout, used as the parent of the groups and the
    // fields created here.
    QWidget *content = body->parentWidget();

    QGroupBox *student_group = make_form_group(u"Học sinh"_s, 12, content);
    QFormLayout *form = group_form(student_group);
    full_name_ = add_named_row(form, u"Họ tên *"_s, u"fullNameEdit"_s, data.full_name);
    date_of_birth_ = add_optional_date_row(form, u"Ngày sinh"_s, u"Có ngày sinh"_s,
                                           u"dateOfBirthEdit"_s, data.date_of_birth);
    // The empty choice comes first so that the gender can be left open; get_data() then returns an
    // empty string for it. The source further down has no such choice.
    gender_ = add_choice_row(form, u"Giới tính"_s, u"genderCombo"_s,
                             QList<StatusOption>{{QString(), u"—"_s}} + GENDERS, data.gender);
    grade_ = add_named_row(form, u"Khối lớp"_s, u"gradeEdit"_s, data.grade);
    school_ = add_named_row(form, u"Trường"_s, u"schoolEdit"_s, data.school);
    interest_ = add_named_row(form, u"Muốn học"_s, u"interestEdit"_s, data.interest);
    body->addWidget(student_group);

    QGroupBox *contact_group = make_form_group(u"Liên hệ"_s, 12, content);
    QFormLayout *contact = group_form(contact_group);
    parent_name_ = add_named_row(contact, u"Phụ huynh"_s, u"parentNameEdit"_s, data.parent_name);
    parent_phone_ =
        add_named_row(contact, u"Số điện thoại *"_s, u"parentPhoneEdit"_s, data.parent_phone);
    email_ = add_named_row(contact, u"Email"_s, u"emailEdit"_s, data.email);
    address_ = add_named_row(contact, u"Địa chỉ"_s, u"addressEdit"_s, data.address);
    source_ =
        add_choice_row(contact, u"Nguồn"_s, u"sourceCombo"_s, models::LEAD_SOURCES, data.source);
    consultant_ = new QComboBox(content);
    consultant_->setObjectName(u"consultantCombo"_s);
    consultant_->addItem(u"—"_s, QString());
    for (const store::Document &user : consultants) {
        // A user without a full name is listed by username, so that no entry is blank.
        const QString name = user.text(u"full_name"_s);
        consultant_->addItem(name.isEmpty() ? user.text(u"username"_s) : name,
                             id_text(user.get(u"_id"_s)));
    }
    // With no consultant, or one who is not in the list, findData() gives -1 or the first entry,
    // and max() makes both the "—" choice.
    consultant_->setCurrentIndex(std::max(0, consultant_->findData(data.consultant_id)));
    contact->addRow(u"Người tư vấn"_s, consultant_);
    next_contact_ = add_optional_date_row(contact, u"Liên hệ tiếp"_s, u"Hẹn liên hệ"_s,
                                          u"nextContactEdit"_s, data.next_contact_on);
    body->addWidget(contact_group);

    // A lead that is not stored yet has no status, trial or notes to show, and no id to which a
    // note could be added.
    if (existing) {
        QGroupBox *follow_group = make_form_group(u"Theo dõi"_s, 12, content);
        QFormLayout *follow = group_form(follow_group);
        add_label_row(follow, u"Trạng thái"_s,
                      option_label(models::LEAD_STATUSES, existing->lead.text(u"status"_s)), true)
            ->setObjectName(u"statusLabel"_s);
        if (const QString reason = existing->lead.text(u"lost_reason"_s); !reason.isEmpty())
            add_label_row(follow, u"Lý do"_s, reason);
        add_label_row(follow, u"Học thử"_s, trial_text(*existing))->setObjectName(u"trialLabel"_s);
        notes_ = new QListWidget(content);
        notes_->setObjectName(u"notesList"_s);
        notes_->setWordWrap(true);
        notes_->setMinimumHeight(140);
        for (const LeadNote &note : existing->notes)
            notes_->addItem(note_line(note));
        // Brings the end of the list into view; _add_note() does the same after each reload.
        notes_->scrollToBottom();
        follow->addRow(u"Ghi chú"_s, notes_);
        auto *note_row = new QHBoxLayout;
        new_note_ = new QPlainTextEdit(content);
        new_note_->setObjectName(u"newNoteEdit"_s);
        new_note_->setPlaceholderText(u"Nội dung cuộc gọi, lần gặp..."_s);
        new_note_->setMaximumHeight(64);
        note_row->addWidget(new_note_, 1);
        auto *add_button = new QPushButton(u"Thêm ghi chú"_s, content);
        add_button->setObjectName(u"addNoteButton"_s);
        style_button(add_button, u"outline"_s);
        connect(add_button, &QPushButton::clicked, this, guarded(this, &LeadDialog::_add_note));
        note_row->addWidget(add_button, 0, Qt::AlignTop);
        follow->addRow(QString(), note_row);
        body->addWidget(follow_group);
    }
    body->addStretch();

    auto *footer = new DialogFooter(u"Hủy"_s, existing ? u"Lưu"_s : u"Thêm hồ sơ"_s,
                                    DialogFooter::Look::dialog, 160, this);
    footer->set_banded();
    footer->connect_cancel(this);
    connect(footer->confirm_button(), &QPushButton::clicked, this,
            guarded(this, &LeadDialog::_save));
    // The footer goes into the dialog's own layout, not into the scrolled body, so the buttons
    // stay in view however far the form is scrolled.
    layout()->addWidget(footer);
    full_name_->setFocus();
}

// The order matters: invalid data is turned down before the user is asked about a duplicate, and
// nothing is written until that question is settled. Each early return leaves the dialog open with
// the entries as typed.
void LeadDialog::_save()
{
    const models::LeadData data = get_data();
    if (const auto refusal = AdmissionService::validate(data)) {
        show_warning(this, u"Lỗi"_s, *refusal);
        return;
    }
    // No callback, or no question in its answer, means going straight on to the save. A duplicate
    // phone does not forbid the save: the user may confirm it, since siblings can share a parent's
    // number.
    if (question_)
        if (const auto question = question_(data);
            question && !confirm(this, u"Trùng số điện thoại"_s, *question))
            return;
    // A failed save keeps the dialog open, so the user can correct the entries or try again with
    // the same callback.
    if (show_result(this, save_(data)))
        accept();
}

void LeadDialog::_add_note()
{
    if (!add_note_ || !new_note_)
        return;
    // An empty text is not stopped here; whether it is acceptable is left to the callback's
    // answer.
    const QString text = new_note_->toPlainText().trimmed();
    const auto added = add_note_(text);
    // On a refusal the typed note stays in its field and the list is unchanged, so nothing has to
    // be written again.
    if (!added.ok) {
        show_warning(this, u"Lỗi"_s, added.message);
        return;
    }
    // The callback returns the complete list, so the old lines are replaced rather than one
    // appended; appending would miss notes that others have added.
    notes_->clear();
    for (const LeadNote &note : *added.value)
        notes_->addItem(note_line(note));
    notes_->scrollToBottom();
    new_note_->clear();
}

// Texts are trimmed, so a field holding just spaces counts as empty in the validation. The combos
// give their stored values, not the labels shown. Status, trial and notes are left out because
// this form does not save them.
models::LeadData LeadDialog::get_data() const
{
    models::LeadData data;
    data.full_name = full_name_->text().trimmed();
    data.date_of_birth = date_of_birth_->date();
    data.gender = gender_->currentData().toString();
    data.grade = grade_->text().trimmed();
    data.school = school_->text().trimmed();
    data.parent_name = parent_name_->text().trimmed();
    data.parent_phone = parent_phone_->text().trimmed();
    data.email = email_->text().trimmed();
    data.address = address_->text().trimmed();
    data.source = source_->currentData().toString();
    data.interest = interest_->text().trimmed();
    data.consultant_id = consultant_->currentData().toString();
    data.next_contact_on = next_contact_->date();
    return data;
}

} // namespace vantora
