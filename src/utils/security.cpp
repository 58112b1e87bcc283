/*
 * Hashes passwords with bcrypt and checks them against stored hashes through libxcrypt. Hashing
 * draws a new setting string, while verifying passes the stored hash itself as the setting, so
 * cost and salt come from that text. Both cut the password the same way and go through run_crypt,
 * which counts computations in one atomic counter shared by the process.
 */
#include "utils/security.h"

#include <QByteArray>

#include <crypt.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace vantora {

namespace {

constexpr int BCRYPT_COST = 12;
constexpr qsizetype BCRYPT_MAX_KEY_BYTES = 72;
// "$2b$12$" takes 7 characters, the salt 22 and the digest 31: 7 + 22 + 31 = 60.
constexpr qsizetype BCRYPT_HASH_LENGTH = 60;

std::atomic<std::uint64_t> computations{0};

QByteArray bcrypt_key(const QString &plain_password)
{
    // The cut is in bytes after encoding: 25 characters of three bytes each make 75, so the last
    // one drops out.
    return plain_password.toUtf8().left(BCRYPT_MAX_KEY_BYTES);
}

bool is_bcrypt_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '/';
}

// libxcrypt hashes any setting it recognises (a text like "abc" is old DES), so only a
// complete bcrypt text may reach it.
bool is_bcrypt_hash(const QByteArray &text)
{
    if (text.size() != BCRYPT_HASH_LENGTH)
        return false;
    if (text[0] != '$' || text[1] != '2' || (text[2] != 'a' && text[2] != 'b' && text[2] != 'y') ||
        text[3] != '$')
        return false;
    if (text[4] < '0' || text[4] > '9' || text[5] < '0' || text[5] > '9' || text[6] != '$')
        return false;
    for (qsizetype i = 7; i < text.size(); ++i)
        if (!is_bcrypt_char(text[i]))
            return false;
    return true;
}

bool equal_in_constant_time(const char *a, const char *b, qsizetype length)
{
    // Differences are gathered without an early exit, so the time taken does not tell where the
    // first mismatch lies.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < length; ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// nullptr when libxcrypt refuses the setting.
const char *run_crypt(const QByteArray &key, const char *setting, crypt_data &data)
{
    ++computations;
    const char *result = crypt_rn(key.constData(), setting, &data, sizeof data);
    // The result points into data, so the caller must keep data alive while reading it.
    if (!result || result[0] == '*')
        return nullptr;
    return result;
}

} // namespace

QString hash_password(const QString &plain_password)
{
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    // With no random bytes passed in, libxcrypt draws them from the operating system.
    if (!crypt_gensalt_rn("$2b$", BCRYPT_COST, nullptr, 0, salt, sizeof salt))
        throw std::runtime_error("bcrypt salt could not be generated");
    auto data = std::make_unique<crypt_data>();
    const char *hash = run_crypt(bcrypt_key(plain_password), salt, *data);
    if (!hash)
        throw std::runtime_error("bcrypt hashing failed");
    return QString::fromLatin1(hash);
}

bool verify_password(const QString &plain_password, const QString &password_hash) noexcept
{
    try {
        const QByteArray stored = password_hash.toUtf8();
        if (!is_bcrypt_hash(stored))
            return false;
        auto data = std::make_unique<crypt_data>();
        const char *computed = run_crypt(bcrypt_key(plain_password), stored.constData(), *data);
        // The length test comes first because the comparison reads stored.size() bytes from both
        // texts.
        if (!computed || qstrlen(computed) != static_cast<size_t>(stored.size()))
            return false;
        return equal_in_constant_time(computed, stored.constData(), stored.size());
    } catch (...) {
        return false;
    }
}

std::uint64_t bcrypt_computations()
{
    return computations.load();
}

} // namespace vantora
