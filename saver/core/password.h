// The screen-saver password as it is kept: a salted Argon2id hash (libsodium's
// crypto_pwhash_str, text beginning "$argon2id$", never digits only), or the empty
// text for the empty password. The plain text is never stored.
#pragma once

#include "saver/core/app_state.h"

#include <QString>
#include <optional>

namespace morlo::core {

// The stored form of `typed`: empty for an empty text, else a fresh salted hash.
// A null QString for a non-empty `typed` means hashing failed (out of memory).
QString MakePasswordHash(const QString& typed);

// Whether `typed` is the password held in `Password`; case sensitive. An empty
// `Password` accepts exactly the empty text.
bool PasswordMatches(const AppState& state, const QString& typed);

// What `Password` becomes for a `PlayLength` value read from the settings file: the
// salted form as it is; the older digit form (three digits per character code,
// "097098099" for abc) decoded and salted anew; empty for empty. Nothing when the value
// is neither (a code above 255, a text that is no salted hash, hashing failed).
std::optional<QString> PasswordFromStored(const QString& value);

}  // namespace morlo::core
