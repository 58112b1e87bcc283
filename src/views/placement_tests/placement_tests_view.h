#pragma once

#include "services/placement_test_service.h"
#include "views/page.h"
#include "widgets/document_output.h"

#include <QDate>

class QLabel;
class QTableWidget;

namespace vantora {

class AuthService;

// "Test đầu vào": the tests of a week, scheduling, results and the result sheet.
class PlacementTestsView : public Page
{
    Q_OBJECT

public:
    explicit PlacementTestsView(AuthService &auth, QWidget *parent = nullptr);

    bool reloads_on_visit() const override { return true; }
    void refresh() override;
    void show_week(const QDate &any_day);
    void open_schedule_dialog();
    void open_result_dialog(int row);
    // The result sheet of the row's test, made from what is stored now.
    std::optional<PrintJob> result_job(int row);

    const std::vector<PlacementTestRow> &shown_rows() const { return rows_; }
    QDate monday() const { return monday_; }

private:
    void _fill_row(int row);
    void _set_status(int row, const QString &status);

    AuthService &auth_;
    PlacementTestService service_;
    QDate monday_;
    std::vector<PlacementTestRow> rows_;
    QLabel *week_label_;
    QTableWidget *table_;
    QLabel *empty_label_;
};

} // namespace vantora
