#pragma once

#include <QLabel>

namespace vantora {

// A one-line plain-text label that may be narrower than its text: it then ends in "…" and shows
// the whole text as its tool tip. text() is always the whole text.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString shown_text() const;
};

} // namespace vantora
