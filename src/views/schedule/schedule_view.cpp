/*
 * Builds the weekly schedule page and keeps its grid, filters and printed timetable in step.
 * show_week settles monday_ and hands over to refresh, which loads slots_ from the service, sets
 * the grid's week, refills the filters and then shows the slots. A filter change only runs
 * _show_slots again over the slots already loaded. The grid, the PDF and the print all take their
 * lessons from _shown_slots, so they agree with each other.
 */
#include "views/schedule/schedule_view.h"

#include "documents/timetable_document.h"
#include "services/auth_service.h"
#include "utils/clock.h"
#include "utils/guarded.h"
#include "utils/text_order.h"
#include "views/schedule/week_grid.h"
#include "widgets/document_output.h"
#include "widgets/filter_row.h"
#include "widgets/styles.h"
#include "widgets/toolbar_card.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// Refills a filter with "Tất cả" and the choices, keeping the chosen one when it is still there.
void refill(QComboBox *combo, const QMap<QString, QString> &choices,
            bool (*less)(const QString &, const QString &))
{
    // Read before clear(), which drops the current item and its data.
    const QString chosen = combo->currentData().toString();
    // Without the blocker, clearing and refilling would emit currentIndexChanged and run
    // _show_slots on a half-filled filter. Nothing is redrawn from here, so the caller has to do
    // it.
    const QSignalBlocker blocker(combo);
    combo->clear();
    // The empty value is what _shown_slots and _timetable take to mean that this filter is off.
    combo->addItem(u"Tất cả"_s, QString());
    QList<QPair<QString, QString>> sorted;
    for (auto it = choices.begin(); it != choices.end(); ++it)
        sorted.append({it.value(), it.key()});
    // The map is ordered by value, such as a teacher's id, so the entries are sorted again by the
    // label the user reads.
    std::sort(sorted.begin(), sorted.end(),
              [less](const auto &a, const auto &b) { return less(a.first, b.first); });
    for (const auto &[label, value] : sorted)
        combo->addItem(label, value);
    // findData gives -1 when the chosen value is gone, for example a teacher with no lesson in the
    // new week; max turns that into 0, the "Tất cả" entry.
    combo->setCurrentIndex(std::max(0, combo->findData(chosen)));
}

} // namespace

// Only builds and connects the widgets. No slots are loaded here and monday_ stays invalid until
// show_week or refresh runs.
ScheduleView::ScheduleView(AuthService &auth, QWidget *parent)
    : Page(parent)
    , auth_(auth)
{
    QVBoxLayout *layout = make_page_layout();
    layout->addWidget(new ToolbarCard(
        u"Lịch học"_s, u"Lịch học trong tuần của các lớp: giờ học, giáo viên và phòng."_s, this));

    // The week and its documents above, the filters below: on one row they do not fit the
    // window's minimum width.
    auto *week = new QHBoxLayout;
    week->setSpacing(8);
    // The number of weeks is captured by value for each button: -1 goes back, 1 goes forward and 0
    // returns to the current week.
    const auto add_week_button = [this, week](const QString &text, const QString &name,
                                              int weeks) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(name);
        style_button(button, u"outline"_s);
        connect(button, &QPushButton::clicked, this, guarded([this, weeks] { show_week(weeks); }));
        week->addWidget(button);
    };
    add_week_button(u"‹ Tuần trước"_s, u"previousWeekButton"_s, -1);
    week_label_ = new QLabel(this);
    week_label_->setObjectName(u"weekLabel"_s);
    week_label_->setAlignment(Qt::AlignCenter);
    week_label_->setMinimumWidth(150);
    week_label_->setStyleSheet(u"font-size: 13px; font-weight: 600; background: transparent;"_s);
    week->addWidget(week_label_);
    add_week_button(u"Tuần sau ›"_s, u"nextWeekButton"_s, 1);
    add_week_button(u"Tuần này"_s, u"thisWeekButton"_s, 0);
    week->addStretch();
    auto *save_pdf = new QPushButton(u"Lưu PDF"_s, this);
    save_pdf->setObjectName(u"savePdfButton"_s);
    style_outline_button(save_pdf);
    auto *print = new QPushButton(u"In"_s, this);
    print->setObjectName(u"printButton"_s);
    style_outline_button(print, 80);
    week->addWidget(save_pdf);
    week->addWidget(print);
    layout->addLayout(week);

    auto *filters = new QHBoxLayout;
    filters->setSpacing(8);
    teacher_filter_ = add_filter_combo(this, filters, u"Giáo viên"_s, u"teacherFilter"_s, 200);
    room_filter_ = add_filter_combo(this, filters, u"Phòng"_s, u"roomFilter"_s, 140);
    filters->addSpacing(12);
    empty_label_ = new QLabel(this);
    empty_label_->setObjectName(u"scheduleEmptyLabel"_s);
    empty_label_->setStyleSheet(
        u"color: %1; font-size: 13px; background: transparent;"_s.arg(TEXT_SECONDARY));
    filters->addWidget(empty_label_);
    filters->addStretch();
    layout->addLayout(filters);
    connect(save_pdf, &QPushButton::clicked, this, guarded(this, &ScheduleView::_save_pdf));
    connect(print, &QPushButton::clicked, this, guarded(this, &ScheduleView::_print));
    // Both filters lead to the same slot, which reads the two combos itself, so the index carried
    // by the signal is not needed.
    connect(teacher_filter_, &QComboBox::currentIndexChanged, this,
            guarded(this, &ScheduleView::_show_slots));
    connect(room_filter_, &QComboBox::currentIndexChanged, this,
            guarded(this, &ScheduleView::_show_slots));

    // The day headers above the scrolling hours, so that they stay in view.
    auto *frame = new QFrame(this);
    frame->setObjectName(u"scheduleFrame"_s);
    frame->setStyleSheet(u"#scheduleFrame { border: 1px solid %1; border-radius: 8px; "
                         "background: %2; }"_s.arg(BORDER_COLOR, CARD_BG));
    auto *framed = new QVBoxLayout(frame);
    framed->setContentsMargins(1, 1, 1, 1);
    framed->setSpacing(0);
    // The grid starts without a parent and the scroll area takes ownership in setWidget. Its
    // header is first a child of the grid; adding it to this layout moves it to the frame, out of
    // the scrolled area.
    grid_ = new WeekGrid;
    framed->addWidget(grid_->header());
    auto *scroll = new QScrollArea(frame);
    scroll->setObjectName(u"scheduleScroll"_s);
    // Lets the grid stretch to fill the viewport, while its minimum size still brings up scroll
    // bars when the week needs more room.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(grid_);
    // The header lies outside the scroll area, so it has to be told about sideways scrolling to
    // stay over its columns.
    connect(scroll->horizontalScrollBar(), &QScrollBar::valueChanged, grid_,
            &WeekGrid::set_header_offset);
    framed->addWidget(scroll, 1);
    layout->addWidget(frame, 1);
    connect(grid_, &WeekGrid::card_clicked, this, [this](const ScheduleSlot &slot) {
        // Lessons still to come have no attendance yet.
        if (slot.date <= clock::today())
            Q_EMIT attendance_requested(slot.class_id, slot.date, slot.start);
    });
}

void ScheduleView::show_week(int weeks_from_shown)
{
    const QDate today = clock::today();
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Wednesday adds 1 - 3 = -2 days and
    // lands on Monday.
    const QDate this_week = today.addDays(1 - today.dayOfWeek());
    // Steps count from the week shown, except for 0 or when no week has been shown yet; those
    // count from the current week. A first call with 1 therefore gives next week.
    monday_ = weeks_from_shown == 0 || !monday_.isValid() ? this_week.addDays(7 * weeks_from_shown)
                                                          : monday_.addDays(7 * weeks_from_shown);
    refresh();
}

void ScheduleView::refresh()
{
    const QDate today = clock::today();
    // Covers a refresh that comes before any show_week. Later refreshes keep the week the user
    // moved to.
    if (!monday_.isValid())
        monday_ = today.addDays(1 - today.dayOfWeek());
    slots_ = service_.week(auth_.current_actor(), monday_);
    grid_->set_week(monday_, today);
    // Six days after Monday is Sunday, the last day of the week shown.
    week_label_->setText(u"Tuần %1 – %2"_s.arg(monday_.toString(u"dd/MM"_s),
                                               monday_.addDays(6).toString(u"dd/MM/yyyy"_s)));
    // The filters come first because _show_slots reads them, and a choice that has gone from the
    // week must be reset before the slots are filtered.
    _fill_filters();
    _show_slots();
}

// Offers just the teachers and rooms found in the loaded week. Teachers are keyed by id, so two
// with the same name stay separate entries, while a room's text serves as both label and value.
void ScheduleView::_fill_filters()
{
    QMap<QString, QString> teachers;
    QMap<QString, QString> rooms;
    for (const ScheduleSlot &slot : slots_) {
        // A slot without a teacher adds no entry, since its empty id would read as "no filter" in
        // _shown_slots.
        if (!slot.teacher_id.isEmpty())
            teachers.insert(slot.teacher_id, slot.teacher_name);
        if (!slot.room.isEmpty())
            rooms.insert(slot.room, slot.room);
    }
    refill(teacher_filter_, teachers, person_name_less);
    refill(room_filter_, rooms, text_less);
    // A teacher's week holds only their own classes.
    const bool teacher = auth_.get_role() == UserRole::TEACHER;
    teacher_filter_->parentWidget()->setVisible(!teacher);
}

// Both filters must match, and an empty value lets every slot through. With a teacher chosen and
// the room on "Tất cả", all of that teacher's slots in the week remain.
QList<ScheduleSlot> ScheduleView::_shown_slots() const
{
    const QString teacher = teacher_filter_->currentData().toString();
    const QString room = room_filter_->currentData().toString();
    QList<ScheduleSlot> shown;
    for (const ScheduleSlot &slot : slots_)
        if ((teacher.isEmpty() || slot.teacher_id == teacher) &&
            (room.isEmpty() || slot.room == room))
            shown.append(slot);
    return shown;
}

void ScheduleView::_show_slots()
{
    const QList<ScheduleSlot> shown = _shown_slots();
    // Tells an empty week from one where the filters hide everything, as when the chosen teacher
    // has no lesson in the chosen room. The label is shown just when no slot is left.
    empty_label_->setText(slots_.isEmpty() ? u"Không có buổi học nào trong tuần này."_s
                                           : u"Không có buổi học nào phù hợp với bộ lọc."_s);
    empty_label_->setVisible(shown.isEmpty());
    grid_->set_slots(shown);
}

// Lists the active filters as a caption, joined by a dot; with both on "Tất cả" the caption is
// empty.
documents::DocumentBuilder ScheduleView::_timetable() const
{
    // The printed week is the one on screen: the same slots through the same filters.
    QStringList chosen;
    if (!teacher_filter_->currentData().toString().isEmpty())
        chosen << u"Giáo viên: "_s + teacher_filter_->currentText();
    if (!room_filter_->currentData().toString().isEmpty())
        chosen << u"Phòng: "_s + room_filter_->currentText();
    return documents::TimetableDocument::build(
        documents::Letterhead::for_center(auth_.current_actor().center_id), monday_, _shown_slots(),
        chosen.join(u" · "_s));
}

// The document is built at the moment of saving, but the suggested name depends on the week alone,
// so differently filtered timetables of one week get the same name.
void ScheduleView::_save_pdf()
{
    save_document_pdf(this, _timetable(), documents::TimetableDocument::file_name(monday_));
}

void ScheduleView::_print()
{
    print_document(this, _timetable());
}

} // namespace vantora
