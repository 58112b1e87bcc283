/*
 * Builds the form that books a placement test and passes the typed values to a save callback. When
 * the caller gives a fixed person, the form shows just that label; otherwise a kind combo and a
 * text field drive _search, which refills the list of people from the search callback. get_data
 * reads the widgets back into one record, whichever way the person was chosen.
 */
#include "views/placement_tests/schedule_test_dialog.h"

#include "utils/guarded.h"
#include "widgets/dialog_footer.h"
#include "widgets/form_rows.h"
#include "widgets/styles.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

ScheduleTestDialog::ScheduleTestDialog(const std::optional<Person> &fixed,
                                       const std::vector<std::pair<QString, QString>> &examiners,
                                       const QDateTime &proposed, const QString &subject,
                                       Search search, Save save, QWidget *parent)
    : QDialog(parent)
    , fixed_(fixed)
    , search_(std::move(search))
{
    setWindowTitle(u"Xếp lịch test"_s);
    setMinimumWidth(520);
    style_dialog(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    auto *form = new QFormLayout;
    if (fixed_) {
        add_label_row(form, u"Người dự test"_s, fixed_->label, true)
            ->setObjectName(u"personLabel"_s);
    } else {
        // These widgets are made on this branch alone; with a fixed person their pointers stay
        // null, which _search and get_data take into account.
        kind_ = new QComboBox(this);
        kind_->setObjectName(u"personKindCombo"_s);
        // The item data answers "is this a lead?", and both _search and get_data read that flag,
        // not the index or the text.
        kind_->addItem(u"Hồ sơ tuyển sinh"_s, true);
        kind_->addItem(u"Học sinh"_s, false);
        form->addRow(u"Dự test là"_s, kind_);
        search_edit_ = add_line_edit_row(form, u"Tìm"_s);
        search_edit_->setObjectName(u"personSearchEdit"_s);
        search_edit_->setPlaceholderText(u"Tên hoặc số điện thoại"_s);
        person_ = new QComboBox(this);
        person_->setObjectName(u"personCombo"_s);
        form->addRow(u"Người dự test *"_s, person_);
        // Each edit restarts the single-shot timer, so three letters typed 100 ms apart cause one
        // search, 300 ms after the last. Changing the kind searches at once.
        auto *pause = new QTimer(this);
        pause->setSingleShot(true);
        pause->setInterval(300);
        connect(search_edit_, &QLineEdit::textChanged, pause, qOverload<>(&QTimer::start));
        connect(pause, &QTimer::timeout, this, guarded(this, &ScheduleTestDialog::_search));
        connect(kind_, &QComboBox::currentIndexChanged, this,
                guarded(this, &ScheduleTestDialog::_search));
    }
    when_ = new QDateTimeEdit(proposed, this);
    when_->setObjectName(u"testTimeEdit"_s);
    when_->setDisplayFormat(u"dd/MM/yyyy HH:mm"_s);
    when_->setCalendarPopup(true);
    form->addRow(u"Thời gian *"_s, when_);
    subject_ = add_line_edit_row(form, u"Môn *"_s, subject);
    subject_->setObjectName(u"subjectEdit"_s);
    examiner_ = new QComboBox(this);
    examiner_->setObjectName(u"examinerCombo"_s);
    // The empty id stands for no examiner; being added first, it is the initial choice.
    examiner_->addItem(u"— Chưa phân công —"_s, QString());
    for (const auto &[id, name] : examiners)
        examiner_->addItem(name, id);
    form->addRow(u"Giáo viên chấm"_s, examiner_);
    layout->addLayout(form);
    auto *footer = new DialogFooter(u"Hủy"_s, u"Xếp lịch"_s, DialogFooter::Look::dialog, 120, this);
    footer->connect_save(this, [this, save = std::move(save)] { return save(get_data()); });
    layout->addWidget(footer);
    // Lists people for the still empty text, so one can be picked without typing.
    if (!fixed_)
        _search();
}

void ScheduleTestDialog::_search()
{
    // Calling an empty std::function would throw.
    if (!person_ || !search_)
        return;
    const bool leads = kind_->currentData().toBool();
    // The first person added to the emptied combo becomes current. With no match there is no
    // current data, and get_data reads an empty id.
    person_->clear();
    for (const Person &found : search_(leads, search_edit_->text().trimmed()))
        person_->addItem(found.label, found.id);
}

models::PlacementTestData ScheduleTestDialog::get_data() const
{
    models::PlacementTestData data;
    // One of lead_id and student_id receives the id, chosen by the flag; the other keeps its
    // default.
    const QString id = fixed_ ? fixed_->id : person_->currentData().toString();
    const bool is_lead = fixed_ ? fixed_->is_lead : kind_->currentData().toBool();
    (is_lead ? data.lead_id : data.student_id) = id;
    data.scheduled_at = when_->dateTime();
    data.subject = subject_->text().trimmed();
    data.examiner_id = examiner_->currentData().toString();
    return data;
}

} // namespace vantora
