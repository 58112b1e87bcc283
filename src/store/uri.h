#pragma once

#include <QString>

namespace vantora::store {

// The database named in the path of a standard MongoDB connection string; empty when the text
// does not parse or names none.
QString database_in_uri(const QString &uri);

// The user information of a connection string as written: the text between "://" and the last
// '@' before the options (a '?' after the path); empty when there is none.
QString userinfo_in_uri(const QString &uri);

// Whether the user name or password holds an unescaped '@', which the driver does not refuse but
// reads as the end of the user information, taking the rest of the password for a host name.
bool has_unescaped_at_in_userinfo(const QString &uri);

} // namespace vantora::store
