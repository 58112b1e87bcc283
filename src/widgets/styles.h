#pragma once

#include <QString>

class QApplication;
class QPushButton;
class QWidget;

namespace vantora {

// The one light theme: screens take their colours from here, never from the system.
inline const QString PRIMARY_COLOR = QStringLiteral("#2563EB");
inline const QString PRIMARY_DARK = QStringLiteral("#1D4ED8");
inline const QString PRIMARY_LIGHT = QStringLiteral("#DBEAFE");
inline const QString SECONDARY_COLOR = QStringLiteral("#64748B");
inline const QString SUCCESS_COLOR = QStringLiteral("#16A34A");
inline const QString WARNING_COLOR = QStringLiteral("#D97706");
inline const QString DANGER_COLOR = QStringLiteral("#DC2626");
inline const QString BG_COLOR = QStringLiteral("#F1F5F9");
inline const QString CONTENT_BG = QStringLiteral("#F8FAFC");
inline const QString SIDEBAR_BG = QStringLiteral("#0F172A");
inline const QString SIDEBAR_HOVER = QStringLiteral("#1E293B");
inline const QString SIDEBAR_ACTIVE = QStringLiteral("#2563EB");
inline const QString CARD_BG = QStringLiteral("#FFFFFF");
inline const QString TEXT_PRIMARY = QStringLiteral("#0F172A");
inline const QString TEXT_SECONDARY = QStringLiteral("#64748B");
inline const QString TEXT_MUTED = QStringLiteral("#94A3B8");
inline const QString BORDER_COLOR = QStringLiteral("#E2E8F0");
inline const QString INPUT_BG = QStringLiteral("#FFFFFF");

// Padding of table items in GLOBAL_STYLE; cell widgets sit inside it.
inline constexpr int TABLE_ITEM_PADDING = 8;

// The application-wide style sheet, installed on the application and on the main window.
extern const QString GLOBAL_STYLE;

// Fusion with the light palette, whatever the system's colour mode.
void apply_light_theme(QApplication &app);
// Maps the style sheet's Windows font families to installed ones with Vietnamese glyphs and
// colour emoji; does nothing on Windows. apply_light_theme calls it.
void install_platform_fonts();
// Makes the style re-read the style sheets after a dynamic property changed.
void repolish_widget(QWidget *widget);
// Variants: "primary" (also any unknown text), "secondary", "danger", "outline".
void style_button(QWidget *widget, const QString &variant = QStringLiteral("primary"));
void style_dialog(QWidget *widget);
void style_primary_button(QPushButton *button, int min_width = 140);
void style_outline_button(QPushButton *button, int min_width = 100);

} // namespace vantora
