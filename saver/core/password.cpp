// Hashing and checking the password with libsodium; decoding the older digit form.
#include "password.h"

#include "platform/profile/text_codec.h"

#include <QRegularExpression>
#include <sodium.h>

namespace morlo::core {

namespace {

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool digitsOnly(const QString& value) {
    for (const QChar c : value)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The older form: each group of three digits is one Windows-1252 character code;
// digits after the last whole group are ignored.
std::optional<QString> decodeDigits(const QString& digits) {
    QString text;
    for (qsizetype k = 0; k + 3 <= digits.size(); k += 3) {
        const int code = digits.mid(k, 3).toInt();
        if (code > 255) return std::nullopt;
        text.append(platform::profile::windows1252(static_cast<unsigned char>(code)));
    }
    return text;
}

// Argon2id as libsodium writes it, with a 16-byte salt and a 32-byte hash, one lane,
// and no more time or memory than the bounds allow.
bool isSaltedHash(const QString& value) {
    static const QRegularExpression kForm(QStringLiteral(
        "^\\$argon2id\\$v=19\\$m=([1-9][0-9]{0,9}),t=([1-9][0-9]{0,9}),p=1\\$[A-Za-z0-9+/]{22}\\$[A-Za-z0-9+/]{43}\\z"));
    const QRegularExpressionMatch m = kForm.match(value);
    if (!m.hasMatch()) return false;
    const qulonglong kib = m.captured(1).toULongLong();
    const qulonglong passes = m.captured(2).toULongLong();
    return kib >= kMinHashKiB && kib <= kMaxHashKiB && passes <= kMaxHashPasses;
}

}  // namespace

QString makePasswordHash(const QString& typed) {
    if (typed.isEmpty()) return QStringLiteral("");
    if (!sodiumReady()) return {};
    const QByteArray plain = typed.toUtf8();
    char hashed[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hashed, plain.constData(), static_cast<unsigned long long>(plain.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(hashed);
}

bool PasswordMatches(const AppState& state, const QString& typed) {
    return passwordMatchesStored(state.settings.Password, typed);
}

bool passwordMatchesStored(const QString& stored, const QString& typed) {
    if (stored.isEmpty()) return typed.isEmpty();
    if (!sodiumReady() || !isSaltedHash(stored)) return false;
    const QByteArray hash = stored.toUtf8();
    const QByteArray plain = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(),
                                    static_cast<unsigned long long>(plain.size())) == 0;
}

std::optional<QString> passwordFromStored(const QString& value) {
    if (value.isEmpty()) return QString();
    if (digitsOnly(value)) {
        const std::optional<QString> text = decodeDigits(value);
        if (!text) return std::nullopt;
        const QString hashed = makePasswordHash(*text);
        if (hashed.isNull()) return std::nullopt;
        return hashed;
    }
    if (!sodiumReady() || !isSaltedHash(value)) return std::nullopt;
    return value;
}

}  // namespace morlo::core
