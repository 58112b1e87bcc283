#pragma once

#include <QDate>
#include <QWidget>

#include <optional>

class QCheckBox;
class QDateEdit;

namespace vantora {

// A calendar day that may be left unset: a tick box enables the date field (dd/MM/yyyy, with a
// calendar), which starts on today. A date typed on the tick box, or a click on the unticked
// field, ticks it and the typing goes into the field.
class OptionalDateEdit : public QWidget
{
    Q_OBJECT

public:
    explicit OptionalDateEdit(const QString &check_text, QWidget *parent = nullptr);

    std::optional<QDate> date() const;
    void set_date(const std::optional<QDate> &date);
    // Shows the day (or none) without letting it change.
    void set_read_only(bool read_only);

Q_SIGNALS:
    // The tick or the day changed.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCheckBox *set_;
    QDateEdit *edit_;
};

} // namespace vantora
