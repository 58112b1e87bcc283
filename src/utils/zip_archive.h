#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>

typedef struct zip zip_t;

namespace vantora {

// A zip archive written with libzip. Nothing exists at the path until close() succeeds: libzip
// writes a temporary file beside it and renames it at the end, and removes it when the writing
// fails or is cancelled.
class ZipWriter
{
public:
    explicit ZipWriter(const QString &path);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    bool is_open() const { return archive_ != nullptr; }
    // The file is read only when the archive is closed; it must exist until then.
    bool add_file(const QString &entry_name, const QString &source_path);
    bool add_bytes(const QString &entry_name, const QByteArray &bytes);
    // Compresses and writes everything. The callback gets the share done (0 to 1) and answers
    // whether to go on; false when cancelled or failed, leaving no file.
    bool close(const std::function<bool(double)> &progress = {});
    QString error() const { return error_; }

private:
    void fail();

    zip_t *archive_ = nullptr;
    QByteArrayList kept_bytes_; // libzip reads added bytes only at close()
    std::function<bool(double)> progress_;
    QString error_;
};

// A zip archive read entry by entry, each in chunks, its CRC checked by libzip at the end.
class ZipReader
{
public:
    explicit ZipReader(const QString &path);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    bool is_open() const { return archive_ != nullptr; }
    QStringList entries() const;
    // Hands the entry's bytes to the callback chunk by chunk; the callback answers whether to go
    // on. False when the entry is missing or cannot be read whole (a damaged archive).
    bool read(const QString &entry_name, const std::function<bool(QByteArrayView)> &chunk) const;
    // The whole entry, for small ones; empty on failure.
    QByteArray read_all(const QString &entry_name, bool *ok) const;

private:
    zip_t *archive_ = nullptr;
};

} // namespace vantora
