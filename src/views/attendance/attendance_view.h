#pragma once

#include "services/attendance_service.h"
#include "views/page.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimeEdit;

namespace vantora {

class AuthService;
class RosterTable;

// "Điểm danh": a class and a day (today at first), the lesson's time, the roster with a state
// and a note per student, and the class's recent lessons below. A day the user may not change
// is shown read-only with the reason.
class AttendanceView : public Page
{
    Q_OBJECT

public:
    explicit AttendanceView(AuthService &auth, QWidget *parent = nullptr);

    bool reloads_on_visit() const override { return true; }
    void refresh() override;
    // Shows the class's lesson of that day starting at `start` (a card of the week grid).
    void open_lesson(const QString &class_id, const QDate &day, const QString &start);

private:
    void _load(const QString &class_id);
    void _fill_classes(const std::vector<store::Document> &classes, const QString &chosen);
    void _show_sheet();
    void _show_session();
    void _show_recent();
    void _update_counts();
    void _save();
    QString _chosen_class_id() const;

    AuthService &auth_;
    AttendanceService service_;
    std::optional<AttendanceSheet> sheet_;
    QWidget *content_;
    QLabel *empty_label_;
    QComboBox *class_combo_;
    QDateEdit *day_edit_;
    QCheckBox *finished_box_;
    QComboBox *session_combo_;
    QWidget *time_box_;
    QTimeEdit *start_edit_;
    QTimeEdit *end_edit_;
    QLabel *state_label_;
    RosterTable *roster_;
    QLabel *no_students_label_;
    QLabel *keys_label_;
    QLineEdit *lesson_note_;
    QLabel *counts_label_;
    QPushButton *all_present_button_;
    QPushButton *save_button_;
    QTableWidget *recent_table_;
};

} // namespace vantora
