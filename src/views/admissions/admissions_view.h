#pragma once

#include "services/admission_service.h"
#include "services/placement_test_service.h"
#include "views/page.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;
class QTabWidget;

namespace vantora {

class AdmissionFiguresPanel;
class AuthService;
class FilterBar;
class Pager;

// "Tuyển sinh": the leads ("Hồ sơ") with their search, filters and row actions, and the
// figures ("Thống kê").
class AdmissionsView : public Page
{
    Q_OBJECT

public:
    explicit AdmissionsView(AuthService &auth, QWidget *parent = nullptr);

    bool reloads_on_visit() const override { return true; }
    void refresh() override;
    void open_record(const QString &id) override;
    void open_create_dialog();
    void open_status_dialog(const QString &lead_id);
    void open_trial_dialog(const QString &lead_id);
    void open_test_dialog(const QString &lead_id);
    void open_conversion(const QString &lead_id);

    const LeadPage &shown_page() const { return page_; }
    AdmissionFiguresPanel *figures() const { return figures_; }

private:
    LeadQuery _query(int page) const;
    void _show_page(int page);
    void _fill_row(int row, const LeadRow &lead);
    // The lead as stored now, or nothing (the refusal shown, the list reloaded).
    std::optional<LeadDetails> _fresh(const QString &lead_id);

    AuthService &auth_;
    AdmissionService service_;
    PlacementTestService tests_;
    LeadPage page_;
    QTabWidget *tabs_;
    FilterBar *filter_;
    QComboBox *source_filter_;
    QComboBox *consultant_filter_;
    QCheckBox *due_filter_;
    QLabel *count_label_;
    QTableWidget *table_;
    QLabel *empty_label_;
    Pager *pager_;
    AdmissionFiguresPanel *figures_;
};

} // namespace vantora
