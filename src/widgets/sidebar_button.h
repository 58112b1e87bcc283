#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace vantora {

// One entry of the sidebar menu. It reacts to the mouse only and fires on the press.
class SidebarButton : public QFrame
{
    Q_OBJECT

public:
    SidebarButton(const QString &key, const QString &label, const QString &icon,
                  QWidget *parent = nullptr);

    const QString &key() const { return key_; }
    bool is_active() const { return active_; }
    QString text() const;
    void set_active(bool active);

Q_SIGNALS:
    void clicked(const QString &key);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString key_;
    bool active_ = false;
    QLabel *label_;
};

} // namespace vantora
