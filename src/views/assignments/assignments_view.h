#pragma once

#include "services/assignment_service.h"
#include "views/page.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vantora {

class AuthService;
class ColumnFit;

// "Bài tập": a class's items (homework and tests), newest given first, with how many handed in
// and the mean mark; "+ Giao bài", and per item "Chấm bài", its files, "Sửa", "Đóng" (or "Mở
// lại") and "Xóa".
class AssignmentsView : public Page
{
    Q_OBJECT

public:
    explicit AssignmentsView(AuthService &auth, QWidget *parent = nullptr);

    bool reloads_on_visit() const override { return true; }
    void refresh() override;
    void open_marking(const QString &assignment_id);

private:
    void _load(const QString &class_id);
    void _fill_table();
    void _give();
    void _edit(const store::Document &item);
    void _toggle_closed(const store::Document &item);
    void _delete(const store::Document &item);
    void _show_files(const QString &assignment_id, QWidget *anchor);
    QString _chosen_class_id() const;

    AuthService &auth_;
    AssignmentService service_;
    AssignmentPage page_;
    QComboBox *class_combo_;
    QLabel *empty_label_;
    QWidget *content_;
    QTableWidget *table_;
    ColumnFit *columns_;
    QPushButton *give_button_;
};

} // namespace vantora
