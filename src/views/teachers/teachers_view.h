#pragma once

#include "services/teacher_service.h"
#include "views/page.h"

class QLabel;
class QTableWidget;

namespace vantora {

class ColumnFit;
class AuthService;

// "Giáo viên": the center's teacher accounts with the classes they teach, their weekly lessons
// and the lessons taught this month. Read-only: accounts are managed on the accounts page.
class TeachersView : public Page
{
    Q_OBJECT

public:
    explicit TeachersView(AuthService &auth, QWidget *parent = nullptr);

    bool reloads_on_visit() const override { return true; }
    void refresh() override;
    void open_record(const QString &id) override;

private:
    AuthService &auth_;
    TeacherService service_;
    QLabel *empty_label_;
    QTableWidget *table_;
    ColumnFit *columns_;
};

} // namespace vantora
