#pragma once

#include <QString>

#include <cstdint>

namespace vantora {

// bcrypt ($2b$, cost 12) through libxcrypt. Like every bcrypt, only the first 72 bytes of the
// UTF-8 password count; hashing and verifying cut a longer password the same way.

// A fresh salt on every call. Throws std::runtime_error when no salt can be drawn.
QString hash_password(const QString &plain_password);
// False for any stored text that is not a well-formed $2a$/$2b$/$2y$ hash; never throws.
bool verify_password(const QString &plain_password, const QString &password_hash) noexcept;

// bcrypt computations so far in this process, for tests and benchmarks that count the one
// deliberate slowness.
std::uint64_t bcrypt_computations();

} // namespace vantora
