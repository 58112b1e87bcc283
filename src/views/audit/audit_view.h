#pragma once

#include "services/audit_service.h"
#include "views/page.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTimer;

namespace vantora {

class AuthService;
class OptionalDateEdit;
class Pager;

// "Nhật ký hoạt động": the audit trail newest first, a hundred records a page, filtered by
// period, actor, module and text; read-only, with an Excel export of what the filter matches.
class AuditView : public Page
{
    Q_OBJECT
public:
    explicit AuditView(AuthService &auth, QWidget *parent = nullptr);

    bool reloads_on_visit() const override { return true; }
    void refresh() override;

private:
    AuditFilter _filter() const;
    void _show_page(int page);
    void _export();

    AuthService &auth_;
    AuditService service_;
    OptionalDateEdit *from_ = nullptr;
    OptionalDateEdit *to_ = nullptr;
    QLineEdit *user_ = nullptr;
    QComboBox *module_ = nullptr;
    QLineEdit *text_ = nullptr;
    QLabel *total_ = nullptr;
    QTableWidget *table_ = nullptr;
    QLabel *empty_ = nullptr;
    Pager *pager_ = nullptr;
    QTimer *typing_pause_ = nullptr;
};

} // namespace vantora
