#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

namespace vantora {

// The value text of each role equals its name; it is what user documents store.
enum class UserRole { SUPER_ADMIN, CENTER_ADMIN, TEACHER, ACCOUNTANT, STAFF };

inline constexpr std::array<UserRole, 5> ALL_ROLES = {UserRole::SUPER_ADMIN, UserRole::CENTER_ADMIN,
                                                      UserRole::TEACHER, UserRole::ACCOUNTANT,
                                                      UserRole::STAFF};

QString role_value(UserRole role);
// A text that is not one of the five values is not a role.
std::optional<UserRole> parse_role(QStringView text);

extern const QMap<UserRole, QString> ROLE_LABELS;
QString role_label(UserRole role);
// The label of a stored role text, or the text itself when it names no role.
QString role_label(const QString &role_text);

// The keys each role holds; STAFF holds the keys stored in its own document instead.
extern const QMap<UserRole, QStringList> ROLE_PERMISSIONS;

struct MenuItem
{
    QString key;
    QString label;
    QString icon;
    QString permission;
};

extern const QList<MenuItem> MENU_ITEMS;

inline constexpr int FREE_TEACHER_SLOTS = 2;

} // namespace vantora
