#pragma once

#include "services/schedule_service.h"
#include "views/page.h"

#include <QList>

class QComboBox;
class QLabel;

namespace vantora {

class AuthService;
class WeekGrid;

// "Lịch học": this week's lessons of the center's classes (a teacher's own classes), filtered
// by teacher and room.
class ScheduleView : public Page
{
    Q_OBJECT

public:
    explicit ScheduleView(AuthService &auth, QWidget *parent = nullptr);

    bool reloads_on_visit() const override { return true; }
    void refresh() override;

private:
    void _fill_filters();
    void _show_slots();

    AuthService &auth_;
    ScheduleService service_;
    QList<ScheduleSlot> slots_;
    QComboBox *teacher_filter_;
    QComboBox *room_filter_;
    QLabel *week_label_;
    QLabel *empty_label_;
    WeekGrid *grid_;
};

} // namespace vantora
