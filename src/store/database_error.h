#pragma once

#include <QString>

#include <stdexcept>

namespace vantora::store {

// Every driver failure surfaces as this error. Its text never carries a connection password.
class DatabaseError : public std::runtime_error
{
public:
    enum class Kind {
        connection,    // cannot connect, server selection timed out
        duplicate_key, // a unique index refused the write (code 11000)
        other,
    };

    DatabaseError(Kind kind, const QString &message, int code = 0, QString index_name = {});

    Kind kind() const { return kind_; }
    int code() const { return code_; }
    // For duplicate_key: the index named by the server ("index: NAME ..."), else empty.
    const QString &index_name() const { return index_name_; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Kind kind_;
    int code_;
    QString index_name_;
};

} // namespace vantora::store
