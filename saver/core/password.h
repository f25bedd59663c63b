// The screen-saver password as it is kept: a salted Argon2id hash (libsodium's
// crypto_pwhash_str, text beginning "$argon2id$", never digits only), or the empty
// text for the empty password. The plain text is never stored.
//
// A hash is taken only in the form this program writes (version 19, one lane, a
// 16-byte salt, a 32-byte hash) and within the bounds below, so that checking a
// password costs at most about a second and 256 MiB whatever the settings file says;
// any other text, control characters included, is damaged.
#pragma once

#include "saver/core/app_state.h"

#include <QString>
#include <optional>

namespace morlo::core {

// What a stored hash may ask for: memory in KiB and passes. The program writes
// libsodium's interactive limits (64 MiB, 2 passes).
inline constexpr qulonglong kMinHashKiB = 8;
inline constexpr qulonglong kMaxHashKiB = 256 * 1024;
inline constexpr qulonglong kMaxHashPasses = 4;

// The stored form of `typed`: empty for an empty text, else a fresh salted hash.
// A null QString for a non-empty `typed` means hashing failed (out of memory).
QString makePasswordHash(const QString& typed);

// Whether `typed` is the password held in `Password`; case sensitive. An empty
// `Password` accepts exactly the empty text.
bool PasswordMatches(const AppState& state, const QString& typed);

// The same for a stored form given by value, for a worker thread: it reads only its
// arguments (give it copies), may run on any thread beside others, and returns within
// the bounds above (a hash outside them, or damaged, matches nothing at once).
bool passwordMatchesStored(const QString& stored, const QString& typed);

// What `Password` becomes for a `PlayLength` value read from the settings file: the
// salted form as it is; the older digit form (three digits per character code,
// "097098099" for abc) decoded and salted anew; empty for empty. Nothing when the value
// is neither (a code above 255, a text that is no salted hash, hashing failed).
std::optional<QString> passwordFromStored(const QString& value);

}  // namespace morlo::core
