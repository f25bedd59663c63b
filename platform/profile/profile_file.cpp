// The profile functions on SimpleIni: lookups, in-place writes and the file written back.
#include "profile_file.h"

#include "platform/profile/text_codec.h"
#include "platform/profile/text_file.h"

#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <QRegularExpression>
#include <string>
#include <tuple>

namespace platform::profile {

using platform::errors::Code;

namespace {

// SimpleIni drops comments that follow the last entry; an extra section at the end
// gives them an entry to belong to. It is never looked up and is removed on writing.
const QString kTailSection = QStringLiteral("\x01");
const QString kTailHeader = QLatin1Char('[') + kTailSection + QLatin1Char(']');

bool validSection(const QString& s) {
    return !s.isEmpty() && s == s.trimmed() && s != kTailSection && !s.contains(QLatin1Char(']')) &&
           oneLine(s) == s && !s.contains(QChar(0));
}

bool validKey(const QString& k) {
    return !k.isEmpty() && k == k.trimmed() && !k.contains(QLatin1Char('=')) && oneLine(k) == k &&
           !k.contains(QChar(0)) && !k.startsWith(QLatin1Char('[')) && !k.startsWith(QLatin1Char(';')) &&
           !k.startsWith(QLatin1Char('#'));
}

// Ends a line that a NUL ended in the file, so that a value cut short can be told
// from one that ends there (a noncharacter, never in a settings file's text).
constexpr QChar kCut(0xFDD0);

QString limitReply(QString reply) {
    if (reply.size() <= kReplyLimit) return reply;
    qsizetype n = kReplyLimit;
    if (reply[n - 1].isHighSurrogate()) --n;
    reply.truncate(n);
    return reply;
}

}  // namespace

struct ProfileFile::Impl {
    CSimpleIniA ini{false, true, false};  // bytes as UTF-8, duplicate keys kept, no multi-line values

    Impl() {
        ini.SetSpaces(false);
        ini.SetQuotes(false);
        ini.SetAllowKeyOnly(false);
    }

    // A key keeps the spelling it has in the file when written under another case.
    QByteArray spellingOf(const QByteArray& section, const QByteArray& key) const {
        CSimpleIniA::TNamesDepend keys;
        ini.GetAllKeys(section.constData(), keys);
        const SI_GenericNoCase<char> less;
        for (const auto& entry : keys)
            if (!less(entry.pItem, key.constData()) && !less(key.constData(), entry.pItem)) return entry.pItem;
        return key;
    }
};

ProfileFile::ProfileFile(QString path) : path_(std::move(path)), impl_(std::make_unique<Impl>()) {}

ProfileFile::~ProfileFile() = default;

Code ProfileFile::load() {
    impl_ = std::make_unique<Impl>();
    loadError_ = Code::None;
    TextRead read = readTextFile(path_, kMaxProfileBytes);
    if (read.code != Code::None) {
        if (!isMissing(read.code)) loadError_ = read.code;
        return read.code;
    }
    QString text = read.text;
    // A NUL would end the parse early; as a line end it keeps what follows.
    text.remove(kCut);
    text.replace(QChar(0), QString(kCut) + QLatin1Char('\n'));
    text.append(QLatin1Char('\n') + kTailHeader + QLatin1Char('\n'));
    const QByteArray utf8 = text.toUtf8();
    const SI_Error rc = impl_->ini.LoadData(utf8.constData(), static_cast<size_t>(utf8.size()));
    if (rc < 0) {
        impl_ = std::make_unique<Impl>();
        loadError_ = Code::OutOfMemory;
        return loadError_;
    }
    return Code::None;
}

const char* ProfileFile::raw(const QString& section, const QString& key) const {
    if (section == kTailSection) return nullptr;
    const QByteArray s = section.toUtf8();
    const QByteArray k = key.toUtf8();
    return impl_->ini.GetValue(s.constData(), k.constData(), nullptr);
}

QString ProfileFile::get(const QString& section, const QString& key, const QString& fallback) const {
    const char* value = raw(section, key);
    if (!value) return limitReply(fallback);
    QString text = QString::fromUtf8(value);
    if (text.endsWith(kCut)) {
        text.chop(1);
        text = text.trimmed();
    }
    return limitReply(text);
}

bool ProfileFile::cutShort(const QString& section, const QString& key) const {
    const char* value = raw(section, key);
    return value && QString::fromUtf8(value).endsWith(kCut);
}

Code ProfileFile::set(const QString& section, const QString& key, const QString& value) {
    if (!validSection(section) || !validKey(key)) return Code::InvalidProcedureCall;
    QString line = oneLine(value);
    if (const qsizetype nul = line.indexOf(QChar(0)); nul >= 0) line.truncate(nul);
    const QByteArray s = section.toUtf8();
    const QByteArray k = impl_->spellingOf(s, key.toUtf8());
    const QByteArray v = line.toUtf8();
    if (impl_->ini.SetValue(s.constData(), k.constData(), v.constData(), nullptr, true) < 0) return Code::OutOfMemory;
    return Code::None;
}

Code ProfileFile::save() const {
    if (loadError_ != Code::None) return loadError_;
    std::string out;
    if (impl_->ini.Save(out, false) < 0) return Code::OutOfMemory;
    // One blank line between sections and before a comment, none after a header.
    QStringList lines;
    // Written back as it read: the value before the NUL, trimmed.
    static const QRegularExpression kCutEnd(QStringLiteral("[ \\t]*\\x{FDD0}"));
    const QString text = QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size())).remove(kCutEnd);
    for (const QString& line : splitLines(text)) {
        if (line == kTailHeader) continue;
        if (line.isEmpty() &&
            (lines.isEmpty() || lines.constLast().isEmpty() || lines.constLast().startsWith(QLatin1Char('['))))
            continue;
        lines.append(line);
    }
    while (!lines.isEmpty() && lines.constLast().isEmpty()) lines.removeLast();
    return writeTextLines(path_, lines);
}

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& fallback,
                                const QString& path) {
    ProfileFile file(path);
    // A file that cannot be read gives the fallback, as a missing key does.
    std::ignore = file.load();
    return file.get(section, key, fallback);
}

Code WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path) {
    ProfileFile file(path);
    if (const Code c = file.load(); c != Code::None && !isMissing(c)) return c;
    if (const Code c = file.set(section, key, value); c != Code::None) return c;
    return file.save();
}

bool isMissing(Code code) { return code == Code::FileNotFound || code == Code::PathNotFound; }

}  // namespace platform::profile
