#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QCheckBox;

namespace vantora {

// One check box per staff permission option, two to a row in option order.
class StaffPermissionGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit StaffPermissionGroup(const QString &title, const QStringList &checked_keys = {},
                                  QWidget *parent = nullptr);

    // The keys of the ticked boxes, in option order.
    QStringList checked_keys() const;

private:
    QList<QCheckBox *> boxes_;
};

} // namespace vantora
