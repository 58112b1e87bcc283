#pragma once

#include "services/audit_service.h"
#include "services/settings_service.h"
#include "store/document.h"
#include "views/page.h"

#include <QString>

class QLabel;
class QLineEdit;

namespace vantora {

class AuthService;
class BackupGroup;
class MessageSettingsGroup;

// This computer's data folder, the application's name and version, for the administrators the
// backups, for the center's administrator the messages to families, and for holders of the
// "audit" permission the recent activity and the audit page.
class SettingsView : public Page
{
    Q_OBJECT
public:
    explicit SettingsView(AuthService &auth, QWidget *parent = nullptr);

    bool reloads_on_visit() const override { return true; }
    void refresh() override;

    // One line of the activity list: "name | dd/MM/yyyy HH:mm | action [module]".
    static QString _format_log(const store::Document &record);

private:
    void _browse();
    void _save();
    void _open_audit();

    AuthService &auth_;
    SettingsService settings_service_;
    AuditService audit_service_;
    QLineEdit *folder_ = nullptr;
    QLineEdit *app_name_ = nullptr;
    QLineEdit *version_ = nullptr;
    QLabel *activity_ = nullptr;     // only with the "audit" permission
    BackupGroup *backups_ = nullptr; // only for the administrators
    MessageSettingsGroup *messages_ = nullptr; // only for the center's administrator
};

} // namespace vantora
