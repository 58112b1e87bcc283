/*
 * Lists the leads page by page under a set of filters and opens a dialog for each step of a lead,
 * with callbacks that pass the input on to the services. Filter changes, the pager and finished
 * dialogs lead to _show_page(), which queries with the current filters and keeps the answer in
 * page_; the rows are drawn from it and a double click is resolved against it. refresh() also
 * reloads the consultants and, when its tab is open, the statistics. Dialogs on an existing lead
 * begin with _fresh(), so they open on the stored lead rather than on the listed copy.
 */
#include "views/admissions/admissions_view.h"

#include "models/base.h"
#include "services/auth_service.h"
#include "services/server_time.h"
#include "utils/clock.h"
#include "utils/guarded.h"
#include "utils/id_text.h"
#include "views/admissions/admission_figures_panel.h"
#include "views/admissions/lead_dialog.h"
#include "views/admissions/lead_status_dialog.h"
#include "views/admissions/trial_dialog.h"
#include "views/placement_tests/schedule_test_dialog.h"
#include "views/students/student_dialog.h"
#include "widgets/action_cell.h"
#include "widgets/data_table.h"
#include "widgets/filter_bar.h"
#include "widgets/form_rows.h"
#include "widgets/message_box.h"
#include "widgets/pager.h"
#include "widgets/styles.h"
#include "widgets/toolbar_card.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// The order is shared with the header texts in the constructor and the list of texts in
// _fill_row(), so a new column has to be added in all three places. ACTIONS stays last, because
// the text loop in _fill_row() stops before it.
enum Column { NAME, CONTACT, INTEREST, SOURCE, STATUS, NEXT_CONTACT, ACTIONS };

// Enrolled, lost and new have colours of their own; any other status, such as a trial, falls
// through to the warning colour.
QString status_color(const QString &status)
{
    if (status == models::LEAD_ENROLLED)
        return SUCCESS_COLOR;
    if (status == models::LEAD_LOST)
        return TEXT_MUTED;
    if (status == models::LEAD_NEW)
        return PRIMARY_COLOR;
    return WARNING_COLOR;
}

// A missing date gives an empty text, which leaves its cell blank. _fill_row() cuts the first five
// characters off this format, so day and month have to stay in front.
QString day_text(const store::Value &value)
{
    const auto day = value.as_date();
    return day ? day->to_qdate().toString(u"dd/MM/yyyy"_s) : QString();
}

// The next working hour, as a first proposal for a test.
QDateTime proposed_test_time()
{
    // The result is nine o'clock local time on the following day, whatever the weekday. Converting
    // to local time before taking the date matters: at 02:00 on 5 March in UTC+7 it is still 4
    // March in UTC, and that date would propose the 5th instead of the 6th.
    const QDateTime now = clock::now_utc().toLocalTime();
    return QDateTime(now.date().addDays(1), QTime(9, 0));
}

} // namespace

// Builds and connects the widgets without loading a lead; the list is filled by the first
// refresh().
AdmissionsView::AdmissionsView(AuthService &auth, QWidget *parent)
    : Page(parent)
    , auth_(auth)
{
    QVBoxLayout *layout = make_page_layout();
    auto *toolbar = new ToolbarCard(
        u"Tuyển sinh"_s, u"Hồ sơ học sinh tiềm năng từ cuộc gọi đầu tiên đến ngày nhập học."_s,
        this);
    QPushButton *create =
        toolbar->add_button(u"+  Thêm hồ sơ"_s, u"addLeadButton"_s, u"primary"_s, 150);
    connect(create, &QPushButton::clicked, this,
            guarded(this, &AdmissionsView::open_create_dialog));
    layout->addWidget(toolbar);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(u"admissionsTabs"_s);
    auto *leads = new QWidget(tabs_);
    auto *leads_layout = new QVBoxLayout(leads);
    leads_layout->setContentsMargins(0, 12, 0, 0);
    leads_layout->setSpacing(12);

    auto *filters = new QHBoxLayout;
    filter_ = new FilterBar(u"Tìm theo tên, số điện thoại..."_s, models::LEAD_STATUSES, leads);
    filters->addWidget(filter_, 1);
    // Short enough for the smallest window; the open list shows the whole names.
    const auto compact = [](QComboBox *combo) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(12);
    };
    source_filter_ = new QComboBox(leads);
    source_filter_->setObjectName(u"sourceFilter"_s);
    // The empty value stands for "no filter": _query() passes it on as it is, and _show_page()
    // counts only non-empty values as filters. The consultant combo follows the same rule.
    source_filter_->addItem(u"Mọi nguồn"_s, QString());
    for (const StatusOption &source : models::LEAD_SOURCES)
        source_filter_->addItem(source.label, source.value);
    filters->addWidget(source_filter_);
    consultant_filter_ = new QComboBox(leads);
    consultant_filter_->setObjectName(u"consultantFilter"_s);
    compact(source_filter_);
    compact(consultant_filter_);
    filters->addWidget(consultant_filter_);
    due_filter_ = new QCheckBox(u"Cần liên hệ"_s, leads);
    due_filter_->setObjectName(u"dueFilter"_s);
    filters->addWidget(due_filter_);
    count_label_ = new QLabel(leads);
    count_label_->setObjectName(u"leadCountLabel"_s);
    count_label_->setStyleSheet(u"color: %1; font-size: 13px;"_s.arg(TEXT_SECONDARY));
    filters->addWidget(count_label_);
    leads_layout->addLayout(filters);
    // A changed filter starts again at page 1, since the old page number refers to a different
    // result. These signals are connected after the source combo has its items, so filling it does
    // not query.
    connect(filter_, &FilterBar::filter_changed, this, guarded([this] { _show_page(1); }));
    for (QComboBox *combo : {source_filter_, consultant_filter_})
        connect(combo, &QComboBox::currentIndexChanged, this, guarded([this] { _show_page(1); }));
    connect(due_filter_, &QCheckBox::toggled, this, guarded([this] { _show_page(1); }));

    table_ = make_data_table({u"Họ tên"_s, u"Liên hệ"_s, u"Muốn học"_s, u"Nguồn · Tư vấn"_s,
                              u"Trạng thái"_s, u"Hẹn gọi"_s, u"Thao tác"_s},
                             NAME, u"leadsTable"_s, leads);
    table_->verticalHeader()->hide();
    table_->setWordWrap(true);
    // The row number is used as an index into page_.rows, which holds because _show_page() fills
    // the table in that order; sorting the table on its own would open the wrong lead. The bounds
    // check covers a row that the current page does not have.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        guarded([this, row] {
            if (row >= 0 && std::size_t(row) < page_.rows.size())
                open_record(id_text(page_.rows[std::size_t(row)].lead.get(u"_id"_s)));
        })();
    });
    leads_layout->addWidget(table_, 1);
    empty_label_ = new QLabel(leads);
    empty_label_->setObjectName(u"leadsEmptyLabel"_s);
    empty_label_->setAlignment(Qt::AlignCenter);
    empty_label_->setStyleSheet(u"color: %1; font-size: 14px; padding: 8px;"_s.arg(TEXT_SECONDARY));
    empty_label_->hide();
    leads_layout->addWidget(empty_label_, 1);
    pager_ = new Pager(leads);
    connect(pager_, &Pager::page_requested, this, guarded(this, &AdmissionsView::_show_page));
    leads_layout->addWidget(pager_);
    tabs_->addTab(leads, u"Hồ sơ"_s);

    figures_ = new AdmissionFiguresPanel(auth_, tabs_);
    tabs_->addTab(figures_, u"Thống kê"_s);
    // Index 1 is the statistics tab, by the order of the addTab() calls. Connecting after both
    // calls keeps the change of tab caused by the first addTab() from reaching this handler. The
    // figures are queried anew on each switch to the tab.
    connect(tabs_, &QTabWidget::currentChanged, this, guarded([this] {
                if (tabs_->currentIndex() == 1)
                    figures_->refresh();
            }));
    layout->addWidget(tabs_, 1);
}

// Collects the filters from the widgets at the moment of the call, so the widgets are the one
// place where the current choice is held.
LeadQuery AdmissionsView::_query(int page) const
{
    LeadQuery query;
    query.search = filter_->search_text();
    query.status = filter_->status();
    query.source = source_filter_->currentData().toString();
    query.consultant_id = consultant_filter_->currentData().toString();
    query.contact_due = due_filter_->isChecked();
    query.page = page;
    return query;
}

void AdmissionsView::refresh()
{
    // The consultants may have changed since: the choice is kept by id.
    const QString chosen = consultant_filter_->currentData().toString();
    // Without the blocker, clear() and the first addItem() would each change the current index and
    // so run _show_page(1), which would query needlessly and lose the page the user is on.
    const QSignalBlocker blocker(consultant_filter_);
    consultant_filter_->clear();
    consultant_filter_->addItem(u"Mọi người tư vấn"_s, QString());
    for (const store::Document &user : service_.consultants(auth_.current_actor()))
        consultant_filter_->addItem(user.text(u"full_name"_s), id_text(user.get(u"_id"_s)));
    // findData() gives -1 when the chosen consultant is no longer listed; max() turns that into 0,
    // the entry for everyone. On the first call nothing was chosen and the result is the same
    // entry.
    consultant_filter_->setCurrentIndex(std::max(0, consultant_filter_->findData(chosen)));
    _show_page(page_.page);
    // While the other tab is in front the figures can wait, since switching to them queries
    // anyway.
    if (tabs_->currentIndex() == 1)
        figures_->refresh();
}

void AdmissionsView::_show_page(int page)
{
    // The pager below is set from the answer rather than from the argument, so it shows the page
    // the service says it returned.
    page_ = service_.list_leads(_query(page), auth_.current_actor());
    const QLocale vietnamese(QLocale::Vietnamese, QLocale::Vietnam);
    count_label_->setText(u"%1 hồ sơ"_s.arg(vietnamese.toString(qlonglong(page_.total))));
    pager_->set_page(page_.page, page_.page_count);
    // Dropping to zero rows removes the old items and the action cells with their menus before the
    // new rows are built.
    table_->setRowCount(0);
    table_->setRowCount(static_cast<int>(page_.rows.size()));
    for (int row = 0; row < table_->rowCount(); ++row)
        _fill_row(row, page_.rows[std::size_t(row)]);
    // The widths have to be settled before the row heights: texts wrap, so the height a row needs
    // depends on how wide its columns are.
    fit_columns_to_contents(table_, {CONTACT, SOURCE, STATUS, NEXT_CONTACT});
    // The parent and the phone stand on two lines: every row as tall as its text and buttons.
    table_->resizeRowsToContents();
    // Built again just to choose the message: an empty list under a filter means that nothing
    // matched, without one that no lead exists yet. The page number does not count as a filter.
    const LeadQuery query = _query(page);
    const bool filtered = !query.search.isEmpty() || !query.status.isEmpty() ||
                          !query.source.isEmpty() || !query.consultant_id.isEmpty() ||
                          query.contact_due;
    empty_label_->setText(filtered ? u"Không có hồ sơ nào phù hợp."_s
                                   : u"Chưa có hồ sơ tuyển sinh nào."_s);
    // The label and the table are shown in turn, so an empty page gives a message in the table's
    // place rather than bare headers.
    empty_label_->setVisible(page_.rows.empty());
    table_->setVisible(!page_.rows.empty());
}

// The row must already exist in the table. The stored status decides the text, the colour and
// which actions the row offers.
void AdmissionsView::_fill_row(int row, const LeadRow &found)
{
    const store::Document &lead = found.lead;
    const QString status = lead.text(u"status"_s);
    QString status_text = option_label(models::LEAD_STATUSES, status);
    // A trial names its class and day: class "T5A" on 14/03/2025 adds " (T5A 14/03)". Both values
    // go into one arg() call, so a percent sign in the class code is not taken for a placeholder.
    if (status == models::LEAD_TRIAL && !found.trial_class_code.isEmpty())
        status_text +=
            u" (%1 %2)"_s.arg(found.trial_class_code, day_text(lead.get(u"trial_on"_s)).left(5));
    // The parent over the number to call, which is what the row is for.
    const QString parent = lead.text(u"parent_name"_s);
    const QString phone = lead.text(u"parent_phone"_s);
    const QString source = option_label(models::LEAD_SOURCES, lead.text(u"source"_s));
    // The entries stand in the order of Column from NAME to NEXT_CONTACT, because the loop below
    // uses the column number as the index.
    const QStringList texts = {
        lead.text(u"full_name"_s),
        parent.isEmpty() ? phone : parent + u'\n' + phone,
        lead.text(u"interest"_s),
        found.consultant_name.isEmpty() ? source : source + u'\n' + found.consultant_name,
        status_text,
        day_text(lead.get(u"next_contact_on"_s))};
    for (int column = NAME; column < ACTIONS; ++column)
        table_->setItem(
            row, column,
            make_table_item(texts[column], column == STATUS ? status_color(status) : QString()));
    // The handlers below copy this id rather than the row number or the found reference, neither
    // of which stays valid once the page is reloaded.
    const QString id = id_text(lead.get(u"_id"_s));
    set_row_id(table_, row, id);

    // "Ghi chú" at hand; the other steps of a lead in one menu, so that a row stays one line.
    auto *cell = new ActionCell(4);
    cell->add_button(u"Ghi chú"_s, u"outline"_s, [this, id] { open_record(id); });
    // An enrolled lead keeps just the note button. A lost one gets a menu with the status change
    // alone, and the others also get the trial and the conversion, plus the test if the user may
    // manage placement tests.
    if (status != models::LEAD_ENROLLED) {
        QPushButton *more = cell->add_button(u"Thao tác"_s, u"outline"_s);
        more->setObjectName(u"leadActionsButton"_s);
        auto *menu = new QMenu(more);
        // The outer lambda may capture by reference because it is called only while this method
        // runs. The handler it connects fires later, so that one copies the id and the member
        // pointer.
        const auto add = [&](const QString &text, void (AdmissionsView::*open)(const QString &)) {
            connect(menu->addAction(text), &QAction::triggered, this,
                    guarded([this, id, open] { (this->*open)(id); }));
        };
        add(u"Đổi trạng thái"_s, &AdmissionsView::open_status_dialog);
        if (status != models::LEAD_LOST) {
            if (PlacementTestService::can_manage(auth_.current_actor()))
                add(u"Lịch test"_s, &AdmissionsView::open_test_dialog);
            add(u"Học thử"_s, &AdmissionsView::open_trial_dialog);
            add(u"Chuyển thành học sinh"_s, &AdmissionsView::open_conversion);
        }
        more->setMenu(menu);
    }
    cell->place_in(table_, row, ACTIONS);
}

// Reads the lead again because page_ may be out of date by the time a button is pressed; the
// revision it brings is the one the dialogs send with their saves. On an empty return the user has
// already been told and the list reloaded, so a caller simply stops.
std::optional<LeadDetails> AdmissionsView::_fresh(const QString &lead_id)
{
    auto details = service_.get_lead(lead_id, auth_.current_actor());
    if (!details.ok) {
        show_result(this, details);
        refresh();
        return std::nullopt;
    }
    return std::move(*details.value);
}

void AdmissionsView::open_create_dialog()
{
    // The actor is copied once per dialog, so the checks and the saves made from it run as the
    // same user.
    const Actor actor = auth_.current_actor();
    if (!AdmissionService::can_manage(actor))
        return;
    // Chosen once: a retry after a lost reply finds the lead it wrote.
    const QString lead_id = models::new_id().to_hex();
    LeadDialog dialog(
        std::nullopt, service_.consultants(actor),
        [this, actor](const models::LeadData &data) {
            // The empty id says that there is no stored lead of its own to consider; open_record()
            // passes the lead's id in this place.
            return service_.duplicate_phone_question(data.parent_phone, {}, actor);
        },
        [this, actor, lead_id](const models::LeadData &data) -> Result {
            // The dialog needs just the outcome and its message, so the rest of the answer is
            // dropped here.
            const auto created = service_.create_lead(data, actor, lead_id);
            return {created.ok, created.message};
        },
        {}, this);
    // A new lead brings the list back to page 1. Cancelling reloads nothing.
    if (dialog.exec() == QDialog::Accepted)
        _show_page(1);
}

// Edits a lead and adds notes to it. The two are separate writes: the fields go out when the user
// saves, a note as soon as its button is pressed.
void AdmissionsView::open_record(const QString &id)
{
    const Actor actor = auth_.current_actor();
    const auto details = _fresh(id);
    if (!details)
        return;
    // Fixed when the dialog opens, so that the update names the state of the lead the user was
    // looking at, not whatever is stored by the time of saving.
    const std::int64_t revision = details->revision;
    LeadDialog dialog(
        details, service_.consultants(actor),
        [this, actor, id](const models::LeadData &data) {
            return service_.duplicate_phone_question(data.parent_phone, id, actor);
        },
        [this, actor, id, revision](const models::LeadData &data) {
            return service_.update_lead(id, data, revision, actor);
        },
        [this, actor, id](const QString &text) -> ResultWith<std::vector<LeadNote>> {
            const Result added = service_.add_note(id, text, actor);
            if (!added.ok)
                return ResultWith<std::vector<LeadNote>>::failure(added.message);
            // The notes are read back after the write so that the dialog lists what is stored,
            // with its time and author, including notes others have added meanwhile.
            const auto stored = service_.get_lead(id, actor);
            if (!stored.ok)
                return ResultWith<std::vector<LeadNote>>::failure(stored.message);
            return ResultWith<std::vector<LeadNote>>::success(added.message, stored.value->notes);
        },
        this);
    // The outcome of the dialog is ignored on purpose: a note may have been stored even though the
    // form was then cancelled, so the list is reloaded either way.
    dialog.exec();
    refresh();
}

void AdmissionsView::open_status_dialog(const QString &lead_id)
{
    const Actor actor = auth_.current_actor();
    const auto details = _fresh(lead_id);
    if (!details)
        return;
    // The change carries the revision read by _fresh(), captured by value so that it stays the
    // same over repeated attempts in this dialog.
    LeadStatusDialog dialog(
        details->lead.text(u"full_name"_s), details->lead.text(u"status"_s),
        [this, actor, lead_id, revision = details->revision](const LeadStatusChange &change) {
            return service_.change_status(lead_id, change, revision, actor);
        },
        this);
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}

// The trial's day is kept on the lead itself, so the call carries the lead's revision as a status
// change does.
void AdmissionsView::open_trial_dialog(const QString &lead_id)
{
    const Actor actor = auth_.current_actor();
    const auto details = _fresh(lead_id);
    if (!details)
        return;
    TrialDialog dialog(
        details->lead.text(u"full_name"_s), tests_.open_classes(actor), clock::today().addDays(1),
        [this, actor, lead_id, revision = details->revision](const QString &class_id,
                                                             const QDate &day) {
            return service_.set_trial(lead_id, class_id, day, revision, actor);
        },
        this);
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}

void AdmissionsView::open_test_dialog(const QString &lead_id)
{
    const Actor actor = auth_.current_actor();
    const auto details = _fresh(lead_id);
    if (!details)
        return;
    // Each pair is id first, name second.
    std::vector<std::pair<QString, QString>> examiners;
    for (const store::Document &teacher : tests_.examiners(actor))
        examiners.emplace_back(id_text(teacher.get(u"_id"_s)), teacher.text(u"full_name"_s));
    // Drawn before the dialog opens rather than inside the callback, so that a second attempt to
    // save sends the same id and not a new test.
    const QString test_id = models::new_id().to_hex();
    ScheduleTestDialog dialog(
        ScheduleTestDialog::Person{lead_id, details->lead.text(u"full_name"_s), true}, examiners,
        proposed_test_time(), details->lead.text(u"interest"_s), {},
        [this, actor, test_id](const models::PlacementTestData &data) -> Result {
            const auto scheduled = tests_.schedule_test(data, actor, test_id);
            return {scheduled.ok, scheduled.message};
        },
        this);
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}

// Turns a lead into a student through the ordinary student form, prefilled from the lead, with an
// added group to choose a class.
void AdmissionsView::open_conversion(const QString &lead_id)
{
    const Actor actor = auth_.current_actor();
    const auto details = _fresh(lead_id);
    if (!details)
        return;
    // The combo is built here but read in the save callback, so the choice at the moment of saving
    // counts. It has to live as long as the dialog can still save.
    auto *group = make_form_group(u"Xếp lớp"_s, 12);
    auto *classes = new QComboBox(group);
    classes->setObjectName(u"conversionClassCombo"_s);
    // The empty value stands for no class; it reaches the service as an empty class id.
    classes->addItem(u"— Chưa xếp lớp —"_s, QString());
    for (const ClassChoice &choice : tests_.open_classes(actor))
        classes->addItem(choice.label, choice.class_id);
    group_form(group)->addRow(u"Lớp"_s, classes);
    // The new student's id, chosen once, lets a retry find what it wrote.
    const QString student_id = models::new_id().to_hex();
    StudentDialog dialog(
        AdmissionService::student_data_for(details->lead), group,
        [this, actor, lead_id, classes, student_id](const models::StudentData &data) -> Result {
            // Student, class and id go out in one call, so the view has no half-finished
            // conversion to handle between separate steps.
            const auto converted = service_.convert_to_student(
                lead_id, {data, classes->currentData().toString(), student_id}, actor);
            return {converted.ok, converted.message};
        },
        this);
    dialog.setWindowTitle(u"Chuyển thành học sinh"_s);
    // The list is reloaded whatever the outcome, because a conversion whose reply was lost may
    // have been written even if the user then cancels.
    dialog.exec();
    refresh();
}

} // namespace vantora
