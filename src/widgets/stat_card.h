#pragma once

#include "widgets/styles.h"

#include <QFrame>
#include <QString>

class QLabel;

namespace vantora {

// One figure of the dashboard: heading "{icon}  {title}" above the value in the card's colour.
// A value wider than the card is drawn smaller rather than widening the card (four money cards
// side by side in the smallest window).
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

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _fit_value();

    QString color_;
    QLabel *heading_;
    QLabel *value_;
    int value_size_ = 0;
};

} // namespace vantora
