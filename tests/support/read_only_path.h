#pragma once

#include <QFile>
#include <QProcess>
#include <QString>

#include <unistd.h>

namespace vantora::testing {

// A file or folder this process cannot write while the object lives. Root ignores permission bits
// but not the immutable attribute; without root the write bits are taken away.
class ReadOnlyPath
{
public:
    explicit ReadOnlyPath(QString path)
        : path_(std::move(path))
        , root_(geteuid() == 0)
        , permissions_(QFile::permissions(path_))
    {
        constexpr QFile::Permissions WRITE =
            QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
        made_ =
            root_ ? QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path_}) == 0
                  : QFile::setPermissions(path_, permissions_ & ~WRITE);
    }
    ~ReadOnlyPath()
    {
        if (root_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
        else
            QFile::setPermissions(path_, permissions_);
    }
    ReadOnlyPath(const ReadOnlyPath &) = delete;
    ReadOnlyPath &operator=(const ReadOnlyPath &) = delete;

    // Some file systems and containers refuse the immutable attribute even to root.
    bool made() const { return made_; }

private:
    QString path_;
    bool root_;
    QFile::Permissions permissions_;
    bool made_ = false;
};

} // namespace vantora::testing
