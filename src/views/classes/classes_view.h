#pragma once

#include "services/class_service.h"
#include "store/document.h"
#include "views/page.h"
#include "widgets/message_box.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace vantora {

class ColumnFit;
class AuthService;
class FilterBar;
class Pager;

// "Lớp học": the center's classes with teacher, weekly schedule, head count and fee, paged and
// searched on the server; the class dialog and the roster. Teachers see their own, read-only.
class ClassesView : public Page
{
    Q_OBJECT

public:
    explicit ClassesView(AuthService &auth, QWidget *parent = nullptr);

    bool reloads_on_visit() const override { return true; }
    void refresh() override;
    void open_record(const QString &id) override;
    void open_create_dialog();

private:
    bool _can_manage() const;
    void _load_page(int page);
    void _fill_row(int row, const ClassRow &entry, bool manage);
    void _edit_class(const store::Document &klass);
    void _open_roster(const store::Document &klass);
    void _delete_class(const store::Document &klass);
    void _message_parents(const store::Document &klass);
    template <class R> void _report(const R &result)
    {
        if (show_result(this, result))
            refresh();
    }

    AuthService &auth_;
    ClassService service_;
    QPushButton *create_button_;
    FilterBar *filter_;
    QLabel *empty_label_;
    QTableWidget *table_;
    ColumnFit *columns_;
    QLabel *count_label_;
    Pager *pager_;
};

} // namespace vantora
