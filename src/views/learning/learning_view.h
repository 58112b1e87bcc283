#pragma once

#include "services/learning_service.h"
#include "views/page.h"
#include "widgets/document_output.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vantora {

class AuthService;
class ColumnFit;
class MonthEdit;

// "Học tập": the grade book of a class for a month (or its whole year): students by given name
// × items, the weighted average, the attendance and homework rates, the teacher's comment of the
// month; "Lưu nhận xét", "Xuất Excel" and the report cards of the class or of one student.
class LearningView : public Page
{
    Q_OBJECT

public:
    explicit LearningView(AuthService &auth, QWidget *parent = nullptr);

    bool reloads_on_visit() const override { return true; }
    void refresh() override;

    // The report cards of the month: of one student, or (empty) of the whole class.
    std::optional<PrintJob> report_cards_job(const QString &student_id);

private:
    void _load(const QString &class_id);
    void _fill_table();
    void _save_comments();
    void _export();
    Period _period() const;
    QString _chosen_class_id() const;

    AuthService &auth_;
    LearningService service_;
    std::optional<GradeBook> book_;
    QComboBox *class_combo_;
    MonthEdit *month_;
    QCheckBox *year_box_;
    QLabel *empty_label_;
    QWidget *content_;
    QTableWidget *table_;
    ColumnFit *columns_ = nullptr;
    QLabel *hint_;
    QPushButton *save_button_;
    QPushButton *print_button_;
    QPushButton *send_button_;
    QPushButton *export_button_;
};

} // namespace vantora
