#pragma once

#include "widgets/styles.h"

#include <QFrame>
#include <QString>

class QLabel;

namespace vantora {

// One figure of the dashboard: heading "{icon}  {title}" above the value in the card's colour.
class StatCard : public QFrame
{
    Q_OBJECT

public:
    explicit StatCard(const QString &title, const QString &value = QStringLiteral("0"),
                      const QString &icon = {}, const QString &color = PRIMARY_COLOR,
                      QWidget *parent = nullptr);

    void set_value(const QString &value);
    QString heading() const;
    QString value() const;

private:
    QLabel *heading_;
    QLabel *value_;
};

} // namespace vantora
