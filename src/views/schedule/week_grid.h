#pragma once

#include "services/schedule_service.h"

#include <QDate>
#include <QList>
#include <QRect>
#include <QWidget>

class QLabel;
class QPainter;

namespace vantora {

// Monday to Sunday side by side, hours from top to bottom; each slot is a card at its time,
// slots that overlap share their day's width. Today's column is tinted.
class WeekGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int HOUR_HEIGHT = 56;
    static constexpr int HEADER_HEIGHT = 48;
    static constexpr int GUTTER_WIDTH = 56;
    // The hours shown when there is no slot; otherwise the slots' own hours.
    static constexpr int FIRST_HOUR = 7;
    static constexpr int LAST_HOUR = 21;

    explicit WeekGrid(QWidget *parent = nullptr);

    // The week that starts on `monday`; `today` is marked when it falls in it.
    void set_week(const QDate &monday, const QDate &today);
    void set_slots(const QList<ScheduleSlot> &slots);

    // What each card shows and where, for tests and tools.
    struct CardView
    {
        ScheduleSlot slot;
        QString description; // its lines, also the tooltip
        QRect rect;
    };
    QList<CardView> cards() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Cards are painted, not widgets: a center's week has hundreds of them.
    struct Card
    {
        ScheduleSlot slot;
        QString description;
        int colors = 0;
        int lane = 0;
        int lanes = 1;
        QRect rect;
    };

    void _place_cards();
    void _paint_card(QPainter &painter, const Card &card) const;
    void _assign_lanes();
    double _hour_height() const;
    int _y_of(const QString &time) const;
    double _day_width() const;

    QDate monday_;
    QDate today_;
    int first_hour_ = FIRST_HOUR;
    int last_hour_ = LAST_HOUR;
    QList<QLabel *> day_headers_;
    QList<QLabel *> hour_labels_;
    QList<Card> cards_;
};

} // namespace vantora
