#pragma once

#include <QFrame>
#include <QString>

class QHBoxLayout;
class QPushButton;

namespace vantora {

// The white card at the top of a list page: title and description on the left, the page's
// buttons on the right (the primary one last, as on the other pages).
class ToolbarCard : public QFrame
{
    Q_OBJECT

public:
    ToolbarCard(const QString &title, const QString &description, QWidget *parent = nullptr);

    // Appends a 42-pixel button: "primary" and "outline" as the other pages' toolbars draw them,
    // any other variant through style_button.
    QPushButton *add_button(const QString &text, const QString &object_name,
                            const QString &variant = QStringLiteral("primary"),
                            int min_width = 140);

private:
    QHBoxLayout *buttons_;
};

} // namespace vantora
