/*
 * Builds the attendance page and runs it from one loaded sheet. A change of class, day or the
 * finished-classes box goes to _load(), which asks the service for the page, keeps its sheet in
 * sheet_ and refills the class list, the lesson times, the roster and the recent lessons. Choosing
 * another lesson time only shows another session of that same sheet. The refills of the lists
 * block the signals of the widgets they change, so that they do not set off handlers of their own.
 * _save() sends the roster, loads again and returns to the lesson saved.
 */
#include "views/attendance/attendance_view.h"

#include "services/server_time.h"
#include "views/messages/send_messages.h"

#include "services/auth_service.h"
#include "utils/guarded.h"
#include "utils/id_text.h"
#include "utils/study_constants.h"
#include "views/attendance/roster_table.h"
#include "widgets/data_table.h"
#include "widgets/filter_row.h"
#include "widgets/message_box.h"
#include "widgets/page_title.h"
#include "widgets/styles.h"
#include "widgets/toolbar_card.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// Typed times are saved in this format too, and _save() finds the lesson again by that text.
const QString TIME_FORMAT = u"HH:mm"_s;
const QString DAY_FORMAT = u"dd/MM/yyyy"_s;
// The cell texts in _show_recent() follow this order.
const QStringList RECENT_HEADERS = {u"Ngày"_s,    u"Thứ"_s,  u"Giờ học"_s, u"Có mặt"_s,
                                    u"Đi muộn"_s, u"Vắng"_s, u"Ghi chú"_s};

QLabel *make_hint(const QString &object_name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(object_name);
    label->setStyleSheet(
        u"color: %1; font-size: 13px; background: transparent;"_s.arg(TEXT_SECONDARY));
    return label;
}

QTimeEdit *make_time_edit(const QString &object_name, const QTime &time, QWidget *parent)
{
    auto *edit = new QTimeEdit(time, parent);
    edit->setObjectName(object_name);
    edit->setDisplayFormat(TIME_FORMAT);
    return edit;
}

} // namespace

// Signals are connected at the end, so the values set while building start no load; the page is
// filled by the first refresh() or open_lesson().
AttendanceView::AttendanceView(AuthService &auth, QWidget *parent)
    : Page(parent)
    , auth_(auth)
{
    // The page scrolls at the window's minimum: the selectors and ten rows of the roster come
    // first, the recent lessons below them.
    QWidget *page = make_scrolled_content();
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    auto *toolbar = new ToolbarCard(
        u"Điểm danh"_s, u"Điểm danh học sinh theo buổi học và xem các buổi gần đây."_s, page);
    all_present_button_ =
        toolbar->add_button(u"Tất cả có mặt"_s, u"allPresentButton"_s, u"outline"_s, 140);
    save_button_ =
        toolbar->add_button(u"Lưu điểm danh"_s, u"saveAttendanceButton"_s, u"primary"_s, 160);
    save_button_->setToolTip(u"Ctrl+S"_s);
    layout->addWidget(toolbar);

    empty_label_ = make_hint(u"attendanceEmptyLabel"_s, page);
    empty_label_->setText(u"Chưa có lớp học nào để điểm danh."_s);
    empty_label_->setAlignment(Qt::AlignCenter);
    // The empty notice and content_ share this space: _load() shows one of them.
    layout->addWidget(empty_label_, 1);

    content_ = new QWidget(page);
    auto *body = new QVBoxLayout(content_);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);
    layout->addWidget(content_, 1);

    // The class on a line of its own, so that long class names show whole; the day and the
    // lesson time below it.
    auto *class_row = new QHBoxLayout;
    class_combo_ = new QComboBox;
    class_combo_->setObjectName(u"classCombo"_s);
    class_combo_->setMinimumWidth(280);
    class_row->setStretchFactor(add_captioned(content_, class_row, u"Lớp học"_s, class_combo_), 1);
    finished_box_ = new QCheckBox(u"Cả lớp đã kết thúc"_s, content_);
    finished_box_->setObjectName(u"finishedClassesBox"_s);
    class_row->addWidget(finished_box_);
    body->addLayout(class_row);

    auto *lesson_row = new QHBoxLayout;
    day_edit_ = new QDateEdit(server_today());
    day_edit_->setObjectName(u"dayEdit"_s);
    day_edit_->setDisplayFormat(DAY_FORMAT);
    day_edit_->setCalendarPopup(true);
    day_edit_->setMinimumWidth(150);
    add_captioned(content_, lesson_row, u"Ngày"_s, day_edit_);
    session_combo_ = new QComboBox;
    session_combo_->setObjectName(u"sessionCombo"_s);
    session_combo_->setMinimumWidth(230);
    session_combo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // This field and the typed times below carry the same caption; _show_sheet() shows one of the
    // two.
    add_captioned(content_, lesson_row, u"Giờ học"_s, session_combo_);
    // Without a slot that weekday the time is entered.
    time_box_ = new QWidget(content_);
    auto *times = new QHBoxLayout(time_box_);
    times->setContentsMargins(0, 0, 0, 0);
    // Only first values: a load does not reset them, so times typed for one day are still there on
    // the next.
    start_edit_ = make_time_edit(u"startEdit"_s, QTime(18, 0), time_box_);
    end_edit_ = make_time_edit(u"endEdit"_s, QTime(19, 30), time_box_);
    times->addWidget(start_edit_);
    times->addWidget(new QLabel(u"–"_s, time_box_));
    times->addWidget(end_edit_);
    add_captioned(content_, lesson_row, u"Giờ học"_s, time_box_);
    lesson_row->addSpacing(8);
    state_label_ = make_hint(u"lessonStateLabel"_s, content_);
    state_label_->setWordWrap(true);
    lesson_row->addWidget(state_label_, 1);
    body->addLayout(lesson_row);

    auto *note_row = new QHBoxLayout;
    lesson_note_ = new QLineEdit(content_);
    lesson_note_->setObjectName(u"lessonNoteEdit"_s);
    lesson_note_->setPlaceholderText(u"Nội dung, ghi chú buổi học"_s);
    QWidget *note_box = add_captioned(content_, note_row, u"Ghi chú buổi học"_s, lesson_note_);
    note_row->setStretchFactor(note_box, 1);
    body->addLayout(note_row);

    roster_ = new RosterTable(content_);
    body->addWidget(roster_, 1);
    no_students_label_ = make_hint(u"noStudentsLabel"_s, content_);
    no_students_label_->setAlignment(Qt::AlignCenter);
    no_students_label_->setMinimumHeight(120);
    no_students_label_->setStyleSheet(
        u"color: %1; font-size: 14px; background: %2; border: 1px "
        "solid %3; border-radius: 10px;"_s.arg(TEXT_SECONDARY, CARD_BG, BORDER_COLOR));
    body->addWidget(no_students_label_, 1);
    counts_label_ = make_hint(u"countsLabel"_s, content_);
    counts_label_->setStyleSheet(
        u"color: %1; font-size: 13px; font-weight: 600; background: transparent;"_s.arg(
            TEXT_PRIMARY));
    body->addWidget(counts_label_);
    keys_label_ = make_hint(u"rosterKeysLabel"_s, content_);
    keys_label_->setText(RosterTable::key_hint() + u" · Ctrl+S: lưu"_s);
    keys_label_->setWordWrap(true);
    body->addWidget(keys_label_);
    body->addSpacing(8);

    auto *recent_title = new QLabel(u"Buổi học gần đây"_s, content_);
    recent_title->setStyleSheet(u"font-size: 15px; font-weight: 700; background: transparent;"_s);
    body->addWidget(recent_title);
    recent_table_ = make_data_table(RECENT_HEADERS, int(RECENT_HEADERS.size()) - 1,
                                    u"recentLessonsTable"_s, content_);
    for (int column = 0; column + 1 < RECENT_HEADERS.size(); ++column)
        recent_table_->horizontalHeader()->setSectionResizeMode(column,
                                                                QHeaderView::ResizeToContents);
    recent_table_->verticalHeader()->hide();
    // With a fixed height a long list scrolls inside the table and takes no room from the roster.
    recent_table_->setFixedHeight(200);
    recent_table_->setToolTip(u"Nhấn đúp để mở buổi học"_s);
    body->addWidget(recent_table_);

    connect(class_combo_, &QComboBox::currentIndexChanged, this,
            guarded([this] { _load(_chosen_class_id()); }));
    connect(day_edit_, &QDateEdit::dateChanged, this,
            guarded([this] { _load(_chosen_class_id()); }));
    connect(finished_box_, &QCheckBox::toggled, this,
            guarded([this] { _load(_chosen_class_id()); }));
    connect(session_combo_, &QComboBox::currentIndexChanged, this,
            guarded(this, &AttendanceView::_show_session));
    connect(roster_, &RosterTable::marks_changed, this,
            guarded(this, &AttendanceView::_update_counts));
    connect(all_present_button_, &QPushButton::clicked, this,
            guarded([this] { roster_->mark_all(ATTENDANCE_PRESENT); }));
    connect(save_button_, &QPushButton::clicked, this, guarded(this, &AttendanceView::_save));
    auto *save_keys = new QShortcut(QKeySequence::Save, this);
    // Ctrl+S works only while the focus is inside this page, so it does not answer for other
    // pages.
    save_keys->setContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut follows the button's state, which holds the read-only and empty-roster rules
    // that _save() leaves to it.
    connect(save_keys, &QShortcut::activated, this, guarded([this] {
                if (save_button_->isVisible() && save_button_->isEnabled())
                    _save();
            }));
    // Setting the day fires dateChanged, which loads it. The session shown is then the one the new
    // sheet chooses, not necessarily the row's lesson.
    connect(recent_table_, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (sheet_ && row < sheet_->recent.size())
            day_edit_->setDate(sheet_->recent[row].date);
    });
}

void AttendanceView::refresh()
{
    // A new maximum can move the date and fire dateChanged; blocked, the page loads once, below.
    const QSignalBlocker blocker(day_edit_);
    // Read anew at each refresh, so a page kept open past midnight can reach the new day.
    day_edit_->setMaximumDate(server_today());
    _load(_chosen_class_id());
}

void AttendanceView::open_lesson(const QString &class_id, const QDate &day, const QString &start)
{
    {
        // Day and class change together: unblocked, the new day would first be loaded with the
        // class still chosen in the list. The maximum goes first because QDateEdit keeps its date
        // within the range.
        const QSignalBlocker blocker(day_edit_);
        day_edit_->setMaximumDate(server_today());
        day_edit_->setDate(day);
    }
    _load(class_id);
    // Moving to another index runs _show_session(). If no session starts at that time, the one
    // _load() chose stays.
    for (int i = 0; sheet_ && i < sheet_->sessions.size(); ++i)
        if (sheet_->sessions[i].start == start)
            session_combo_->setCurrentIndex(i);
    // The state keys work in the roster, so it takes the keyboard and marking can start at once.
    roster_->setFocus();
}

QString AttendanceView::_chosen_class_id() const
{
    // Empty while the list has no classes, as before the first load; _load() then selects the
    // class of the sheet it gets back.
    return class_combo_->currentData().toString();
}

void AttendanceView::_load(const QString &class_id)
{
    const AttendancePage page = service_.load_page(auth_.current_actor(), class_id,
                                                   day_edit_->date(), finished_box_->isChecked());
    sheet_ = page.sheet;
    empty_label_->setVisible(page.classes.empty());
    content_->setVisible(!page.classes.empty());
    all_present_button_->setVisible(!page.classes.empty());
    save_button_->setVisible(!page.classes.empty());
    // Selects the class the sheet is for, even if another id was asked for.
    _fill_classes(page.classes, sheet_ ? id_text(sheet_->class_doc.get(u"_id"_s)) : QString());
    _show_sheet();
}

void AttendanceView::_fill_classes(const std::vector<store::Document> &classes,
                                   const QString &chosen)
{
    // clear() and the first addItem() change the current index; unblocked, they would call _load()
    // again from inside a load.
    const QSignalBlocker blocker(class_combo_);
    class_combo_->clear();
    for (const store::Document &klass : classes)
        class_combo_->addItem(u"%1 – %2"_s.arg(klass.text(u"code"_s), klass.text(u"name"_s)),
                              id_text(klass.get(u"_id"_s)));
    // findData() gives -1 for a class not in the list, and max(0, -1) then picks the first one.
    class_combo_->setCurrentIndex(std::max(0, class_combo_->findData(chosen)));
}

void AttendanceView::_show_sheet()
{
    {
        const QSignalBlocker blocker(session_combo_);
        session_combo_->clear();
        if (sheet_)
            for (const AttendanceSession &session : sheet_->sessions)
                session_combo_->addItem(u"%1–%2%3"_s.arg(
                    session.start, session.end, session.stored ? u" (đã điểm danh)"_s : QString()));
    }
    const bool has_sessions = sheet_ && !sheet_->sessions.isEmpty();
    // The parent widget is hidden rather than the field alone, so that the caption goes with it.
    session_combo_->parentWidget()->setVisible(has_sessions);
    time_box_->parentWidget()->setVisible(!has_sessions);
    if (has_sessions) {
        // The first item added is already current, so choosing index 0 would fire nothing while
        // index 2 would fire _show_session(). Blocked here and called below, it runs once in both
        // cases.
        const QSignalBlocker blocker(session_combo_);
        session_combo_->setCurrentIndex(sheet_->chosen_session);
    }
    _show_session();
    _show_recent();
}

void AttendanceView::_show_session()
{
    // The index is -1 when the day has no sessions; the sheet's own roster is then shown with an
    // empty note.
    const int index = session_combo_->currentIndex();
    const bool in_session = sheet_ && index >= 0 && index < sheet_->sessions.size();
    // Points into sheet_, so it holds only until the next load.
    const AttendanceSession *session = in_session ? &sheet_->sessions[index] : nullptr;
    const bool read_only = sheet_ && !sheet_->read_only_reason.isEmpty();
    roster_->set_read_only(read_only);
    // Emits marks_changed, which brings the counts up to date. Rows it has to build take the
    // read-only state set just before.
    roster_->set_roster(session ? session->roster
                                : (sheet_ ? sheet_->roster : QList<RosterEntry>{}));
    lesson_note_->setText(session ? session->note : QString());
    lesson_note_->setReadOnly(read_only);
    start_edit_->setReadOnly(read_only);
    end_edit_->setReadOnly(read_only);
    const bool has_students = roster_->rowCount() > 0;
    roster_->setVisible(has_students);
    keys_label_->setVisible(has_students && !read_only);
    no_students_label_->setVisible(!has_students);
    if (sheet_)
        no_students_label_->setText(no_students_text(sheet_->day));
    all_present_button_->setEnabled(has_students && !read_only);
    save_button_->setEnabled(has_students && !read_only);
    state_label_->setStyleSheet(u"color: %1; font-size: 13px; background: transparent;"_s.arg(
        read_only ? WARNING_COLOR : TEXT_SECONDARY));
    // The first case that fits wins: a stored lesson on a read-only day shows the reason, not the
    // invitation to save again. dayOfWeek() is 0 for an invalid date, which has no weekday to
    // name.
    if (!sheet_)
        state_label_->clear();
    else if (read_only)
        state_label_->setText(u"Chỉ xem: %1"_s.arg(sheet_->read_only_reason));
    else if (session && session->stored)
        state_label_->setText(u"Đã điểm danh buổi này. Lưu lại để sửa."_s);
    else if (sheet_->day.dayOfWeek() && !session)
        state_label_->setText(
            u"Lớp không có lịch %1: nhập giờ học."_s.arg(weekday_name(sheet_->day.dayOfWeek())));
    else
        state_label_->setText(u"Chưa điểm danh buổi này."_s);
}

void AttendanceView::_show_recent()
{
    // Emptied first, so that nothing of the last class stays when there is no sheet.
    recent_table_->setRowCount(0);
    if (!sheet_)
        return;
    recent_table_->setRowCount(int(sheet_->recent.size()));
    for (int row = 0; row < recent_table_->rowCount(); ++row) {
        const LessonSummary &lesson = sheet_->recent[row];
        const models::AttendanceCounts &counts = lesson.counts;
        const QString texts[] = {
            lesson.date.toString(DAY_FORMAT),
            weekday_name(lesson.date.dayOfWeek()),
            u"%1–%2"_s.arg(lesson.start, lesson.end),
            u"%1/%2"_s.arg(counts.attended()).arg(counts.total()),
            QString::number(counts.late),
            QString::number(counts.away()),
            lesson.note,
        };
        // Column 5 holds the number away, coloured once it is above 0.
        for (int column = 0; column < int(std::size(texts)); ++column)
            recent_table_->setItem(row, column,
                                   make_table_item(texts[column], column == 5 && counts.away() > 0
                                                                      ? DANGER_COLOR
                                                                      : QString()));
    }
}

void AttendanceView::_update_counts()
{
    // marks() leaves out students without a state, so the row count goes beside it: 20 rows with
    // 18 marked pass 18 marks and 20.
    counts_label_->setText(
        attendance_counts_text(models::count_marks(roster_->marks()), roster_->rowCount()));
}

void AttendanceView::_save()
{
    // One student without a state stops the save. The rows are coloured first, so they already
    // stand out when the warning opens.
    if (const int unmarked = roster_->unmarked_count()) {
        roster_->highlight_unmarked();
        show_warning(this, u"Lỗi"_s, u"Còn %1 học sinh chưa được điểm danh."_s.arg(unmarked));
        return;
    }
    AttendanceInput input;
    input.class_id = _chosen_class_id();
    input.day = day_edit_->date();
    const int index = session_combo_->currentIndex();
    // The same test as in _show_session(), so the lesson saved is the one on the page.
    if (sheet_ && index >= 0 && index < sheet_->sessions.size()) {
        input.start = sheet_->sessions[index].start;
        input.end = sheet_->sessions[index].end;
        // The revision as it was loaded, not looked up again at the time of saving.
        input.seen = sheet_->sessions[index].revision;
    } else {
        // A typed lesson has no revision to send, so input.seen keeps its default.
        input.start = start_edit_->time().toString(TIME_FORMAT);
        input.end = end_edit_->time().toString(TIME_FORMAT);
    }
    input.note = lesson_note_->text();
    input.marks = roster_->marks();
    // Kept as text because the reload replaces the sessions and an old index may no longer fit: a
    // typed lesson had index -1 before the save.
    const QString start = input.start;
    const ResultWith<QString> saved = service_.save_attendance(auth_.current_actor(), input);
    // On failure nothing is loaded, so the marks and notes typed stay for another try; saved.value
    // is read only on success.
    if (show_result(this, saved)) {
        alert_absences(this, auth_, *saved.value);
        // Brings in the new sheet with its revisions, without which the next save would send the
        // old one.
        _load(input.class_id);
        // Stay on the lesson just saved.
        for (int i = 0; sheet_ && i < sheet_->sessions.size(); ++i)
            if (sheet_->sessions[i].start == start)
                session_combo_->setCurrentIndex(i);
    }
}

} // namespace vantora
