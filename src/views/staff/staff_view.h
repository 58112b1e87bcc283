#pragma once

#include "services/staff_service.h"
#include "views/page.h"

class QTabWidget;
class QTableWidget;

namespace vantora {

class AuthService;
class ColumnFit;
class StaffPayPanel;

// "Nhân sự": the tab "Hồ sơ" (the center's records, then its accounts without one, "Chưa có
// hồ sơ", each with a button that fills a record from it) and the tab "Lương nhân viên".
class StaffView : public Page
{
    Q_OBJECT

public:
    explicit StaffView(AuthService &auth, QWidget *parent = nullptr);

    bool reloads_on_visit() const override { return true; }
    void refresh() override;

    QWidget *actions_at(int row) const;
    StaffPayPanel *pay_panel() const { return pay_; }
    void open_create_dialog();
    // A row of a record, or of an account without one (which fills a new record).
    void open_row(int row);
    void remove_row(int row);

private:
    void _open(const models::StaffRecordData &data, const QString &record_id, std::int64_t revision,
               const QString &account_name);

    AuthService &auth_;
    StaffService service_;
    QTabWidget *tabs_;
    QTableWidget *table_;
    ColumnFit *columns_;
    StaffPayPanel *pay_;
    StaffList list_;
};

} // namespace vantora
