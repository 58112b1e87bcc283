#pragma once

#include "services/backup_service.h"

#include <QWidget>

class QCheckBox;
class QLabel;

namespace vantora {

class AuthService;

// "Sao lưu và khôi phục" of the settings page, for the administrators: the last backup, a
// backup made now, a restore (the system administrator only) and the daily automatic backup.
class BackupGroup : public QWidget
{
    Q_OBJECT
public:
    explicit BackupGroup(AuthService &auth, QWidget *parent = nullptr);

    void refresh();
    // The daily backup of the signed-in administrator's scope, when due, with its progress;
    // only a failure is shown.
    static void back_up_automatically(QWidget *parent, AuthService &auth);

private:
    BackupService _service() const;
    void _back_up();
    void _restore();
    void _set_automatic(bool enabled);

    AuthService &auth_;
    QLabel *last_ = nullptr;
    QCheckBox *automatic_ = nullptr;
};

} // namespace vantora
