#pragma once

#include "services/student_service.h"
#include "views/page.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace vantora {

class AuthService;
class Pager;

// The center's students: search and status filter on the server, 100 rows a page, the student
// dialog, CSV import and Excel export. Teachers see their classes' students, read-only.
class StudentsView : public Page
{
    Q_OBJECT

public:
    explicit StudentsView(AuthService &auth, QWidget *parent = nullptr);

    bool reloads_on_visit() const override { return true; }
    // Reloads the current page with the current search and filter.
    void refresh() override;
    void open_record(const QString &id) override;
    void open_create_dialog();
    void import_csv();
    void export_xlsx();

    const StudentPage &shown_page() const { return page_; }

private:
    StudentFilter _filter() const;
    void _show_page(int page);
    void _fill_row(int row, const store::Document &student, bool manages);
    void _open_student(const QString &student_id, bool manages);
    void _delete_student(const store::Document &student);

    AuthService &auth_;
    StudentService service_;
    StudentPage page_;
    QPushButton *import_button_;
    QPushButton *export_button_;
    QPushButton *create_button_;
    QLineEdit *search_;
    QComboBox *status_filter_;
    QLabel *count_label_;
    QTimer *search_delay_;
    QTableWidget *table_;
    QLabel *empty_label_;
    Pager *pager_;
};

} // namespace vantora
