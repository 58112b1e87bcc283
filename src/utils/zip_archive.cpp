/*
 * Writes and reads zip archives through libzip. ZipWriter only queues its entries; their data is
 * read, compressed and written within close(), which gives up the archive handle whether it
 * succeeds or not. ZipReader opens an archive once and streams entries by name, and read_all is
 * read() with a callback that gathers the chunks.
 */
#include "utils/zip_archive.h"

#include <zip.h>

namespace vantora {

ZipWriter::ZipWriter(const QString &path)
{
    int code = 0;
    // ZIP_TRUNCATE makes an archive already at the path count as empty; the file itself is not
    // touched before closing.
    archive_ = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive_) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        // The message belongs to the zip_error_t, so it is copied before zip_error_fini releases
        // it.
        error_ = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
    }
}

ZipWriter::~ZipWriter()
{
    if (archive_)
        zip_discard(archive_);
}

// Reads the archive's last error, so it needs an open archive and must run before another libzip
// call on it can replace that error.
void ZipWriter::fail()
{
    error_ = QString::fromUtf8(zip_strerror(archive_));
}

bool ZipWriter::add_file(const QString &entry_name, const QString &source_path)
{
    zip_source_t *source = zip_source_file(archive_, source_path.toUtf8().constData(), 0, -1);
    if (!source) {
        fail();
        return false;
    }
    // On success the archive owns the source; on failure it is still ours to free. A name already
    // in the archive is refused, as no overwrite flag is given.
    if (zip_file_add(archive_, entry_name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        fail();
        return false;
    }
    return true;
}

bool ZipWriter::add_bytes(const QString &entry_name, const QByteArray &bytes)
{
    // The list shares the caller's data, and a later change to the caller's array detaches that
    // one, so the pointer given to libzip stays valid until close(). The final 0 below tells
    // libzip not to free the buffer.
    kept_bytes_ << bytes;
    const QByteArray &kept = kept_bytes_.back();
    zip_source_t *source =
        zip_source_buffer(archive_, kept.constData(), static_cast<zip_uint64_t>(kept.size()), 0);
    if (!source) {
        fail();
        return false;
    }
    if (zip_file_add(archive_, entry_name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        fail();
        return false;
    }
    return true;
}

bool ZipWriter::close(const std::function<bool(double)> &progress)
{
    if (!archive_)
        return false;
    progress_ = progress;
    bool cancelled = false;
    // The callbacks are plain C functions without captures, so they reach everything through this
    // struct. It can live on the stack because they run only inside zip_close.
    struct State
    {
        const std::function<bool(double)> *progress;
        bool *cancelled;
        double share = 0;
    } state{&progress_, &cancelled};
    if (progress_) {
        zip_register_progress_callback_with_state(
            archive_, 0.01,
            [](zip_t *, double share, void *data) { static_cast<State *>(data)->share = share; },
            nullptr, &state);
        // The progress callback can't stop the work, so it just stores the share; this one passes
        // it on and turns a refusal into a cancel. Once set, the flag stays set.
        zip_register_cancel_callback_with_state(
            archive_,
            [](zip_t *, void *data) {
                auto *s = static_cast<State *>(data);
                if (!(*s->progress)(s->share))
                    *s->cancelled = true;
                return *s->cancelled ? 1 : 0;
            },
            nullptr, &state);
    }
    if (zip_close(archive_) == 0) {
        archive_ = nullptr;
        return true;
    }
    // A failed zip_close leaves the archive allocated: its message is read first, then it is
    // discarded.
    error_ = cancelled ? QStringLiteral("cancelled") : QString::fromUtf8(zip_strerror(archive_));
    zip_discard(archive_);
    archive_ = nullptr;
    return false;
}

ZipReader::ZipReader(const QString &path)
{
    int code = 0;
    // The error code is not kept; a failed opening shows only in is_open(), and entries() and
    // read() then return nothing and false.
    archive_ = zip_open(path.toUtf8().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
}

ZipReader::~ZipReader()
{
    if (archive_)
        zip_discard(archive_);
}

QStringList ZipReader::entries() const
{
    QStringList names;
    if (!archive_)
        return names;
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char *name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0))
            names << QString::fromUtf8(name);
    return names;
}

bool ZipReader::read(const QString &entry_name,
                     const std::function<bool(QByteArrayView)> &chunk) const
{
    if (!archive_)
        return false;
    zip_file_t *file = zip_fopen(archive_, entry_name.toUtf8().constData(), 0);
    if (!file)
        return false;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    bool ok = true;
    for (;;) {
        const zip_int64_t got =
            zip_fread(file, buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        // The buffer is reused, so the view holds only during the call. An entry of 150000 bytes
        // needs at least three chunks, an empty one calls nothing and succeeds. Stopping early is
        // not a failure by itself.
        if (!chunk(QByteArrayView(buffer.constData(), static_cast<qsizetype>(got))))
            break;
    }
    // The CRC is checked as the last bytes are read; closing reports a mismatch as well.
    if (zip_fclose(file) != 0)
        ok = false;
    return ok;
}

QByteArray ZipReader::read_all(const QString &entry_name, bool *ok) const
{
    QByteArray bytes;
    const bool read_ok = read(entry_name, [&](QByteArrayView part) {
        bytes.append(part);
        return true;
    });
    // Tells an empty entry from a failed read, as both return an empty array; bytes gathered
    // before a failure are dropped.
    if (ok)
        *ok = read_ok;
    return read_ok ? bytes : QByteArray();
}

} // namespace vantora
