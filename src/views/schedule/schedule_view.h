#pragma once

#include "documents/document_builder.h"
#include "services/schedule_service.h"
#include "views/page.h"

#include <QList>

class QComboBox;
class QLabel;
class QPushButton;

namespace vantora {

class AuthService;
class WeekGrid;

// "Lịch học": a week's lessons of the center's classes (a teacher's own classes), filtered by
// teacher and room, from week to week; a click on a lesson asks for its attendance.
class ScheduleView : public Page
{
    Q_OBJECT

public:
    explicit ScheduleView(AuthService &auth, QWidget *parent = nullptr);

    bool reloads_on_visit() const override { return true; }
    void refresh() override;
    // Goes this many weeks forward (back when negative); 0 comes back to this week.
    void show_week(int weeks_from_shown);

Q_SIGNALS:
    // A lesson of today or earlier was clicked: its class, day and start time ("HH:mm").
    void attendance_requested(const QString &class_id, const QDate &day, const QString &start);

private:
    void _fill_filters();
    void _show_slots();
    QList<ScheduleSlot> _shown_slots() const;
    documents::DocumentBuilder _timetable() const;
    void _save_pdf();
    void _print();

    AuthService &auth_;
    ScheduleService service_;
    QList<ScheduleSlot> slots_;
    QDate monday_;
    QComboBox *teacher_filter_;
    QComboBox *room_filter_;
    QLabel *week_label_;
    QLabel *empty_label_;
    WeekGrid *grid_;
};

} // namespace vantora
