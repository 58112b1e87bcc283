#pragma once

#include "services/admission_service.h"
#include "utils/result.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;

namespace vantora {

// "Đổi trạng thái": the states a lead may move to from its own, and the reason of a lost one.
class LeadStatusDialog : public QDialog
{
    Q_OBJECT

public:
    using Save = std::function<Result(const LeadStatusChange &)>;

    LeadStatusDialog(const QString &lead_name, const QString &current, Save save,
                     QWidget *parent = nullptr);

    LeadStatusChange get_change() const;

private:
    QComboBox *status_;
    QLineEdit *reason_;
};

} // namespace vantora
