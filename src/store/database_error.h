#pragma once

#include <QString>

#include <stdexcept>

typedef struct _bson_error_t bson_error_t;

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

    // Classifies a driver error (error API version 2).
    static DatabaseError from_driver(const bson_error_t &error);

private:
    Kind kind_;
    int code_;
    QString index_name_;
};

} // namespace vantora::store
