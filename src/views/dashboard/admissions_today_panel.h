#pragma once

#include "services/admission_service.h"

#include <QFrame>

class QLabel;
class QTableWidget;

namespace vantora {

class StatCard;

// The dashboard's part for those who follow leads: the month's new leads and the calls due
// today ("Cần liên hệ hôm nay"). Hidden for everyone else.
class AdmissionsTodayPanel : public QFrame
{
    Q_OBJECT

public:
    explicit AdmissionsTodayPanel(QWidget *parent = nullptr);

    void refresh(const Actor &actor);

private:
    AdmissionService service_;
    StatCard *new_leads_;
    QLabel *title_;
    QTableWidget *due_;
    QLabel *none_;
};

} // namespace vantora
