// The one effect table against every document that lists or counts the effects: the
// README's table, the manual page, the transition editor's help page, the package's
// description, XScreenSaver's description and `morlo-probe transition --list` list
// the same effects in the same order under the same names, and all say how many the
// engine has and how many the editor offers.
#include "effects/effect_list.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// "position\tnumber\tname", position "-" for an effect the editor does not offer.
QStringList tableRows() {
    QStringList rows;
    const auto row = [&](const QString& position, const effects::Effect& e) {
        rows << position + '\t' + QString::number(e.number) + '\t' +
                    QString::fromUtf8(e.name.data(), qsizetype(e.name.size())).trimmed();
    };
    for (size_t i = 0; i < effects::kEditorList.size(); ++i)
        row(QString::number(i), *effects::findEffect(effects::kEditorList[i].effect));
    for (const auto& e : effects::kEffects)
        if (e.listPosition == effects::kNotListed) row(QStringLiteral("-"), e);
    return rows;
}

QString source(const char* path) {
    QFile f(QStringLiteral(MORLO_SOURCE_DIR "/") + path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
    return QString::fromUtf8(f.readAll());
}

// The rows a pattern with three groups (position, number, name) finds; `dash` is how
// the document writes the missing position.
QStringList rowsOf(const QString& text, const QString& pattern, const QString& dash) {
    QStringList rows;
    auto it = QRegularExpression(pattern, QRegularExpression::MultilineOption).globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString position = m.captured(1) == dash ? QStringLiteral("-") : m.captured(1);
        rows << position + '\t' + m.captured(2) + '\t' + m.captured(3).trimmed();
    }
    return rows;
}

QString countWord(size_t n) {
    switch (n) {
    case 39: return QStringLiteral("thirty-nine");
    case 40: return QStringLiteral("forty");
    default: ADD_FAILURE() << "no word for " << n << " here yet"; return {};
    }
}

TEST(Documents, ListTheEffectsAsTheTableDoes) {
    const QStringList expected = tableRows();
    ASSERT_EQ(expected.size(), qsizetype(effects::kEffects.size()));
    struct Case {
        const char* document;
        QString pattern;
        QString dash;
    };
    const Case cases[] = {
        {"README.md", QStringLiteral("^\\| (\\d+|—) \\| (\\d+) \\| ([^|]+) \\|$"), QStringLiteral("—")},
        {"packaging/morlo.1", QStringLiteral("^(\\d+|\\\\-)\\t(\\d+)\\t(.+)$"), QStringLiteral("\\-")},
        {"saver/setup/help/morlo211-14.html", QStringLiteral("^<tr><td>(\\d+|&mdash;)</td><td>(\\d+)</td><td>([^<]+)</td></tr>$"),
         QStringLiteral("&mdash;")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        EXPECT_EQ(rowsOf(source(c.document), c.pattern, c.dash), expected);
    }
    QProcess probe;
    probe.start(QStringLiteral(MORLO_PROBE), {QStringLiteral("transition"), QStringLiteral("--list")});
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts), expected);
}

TEST(Documents, SayHowManyTheEngineHasAndHowManyTheEditorOffers) {
    const QString engine = countWord(effects::kEffects.size());
    const QString editor = countWord(effects::kListLength);
    for (const char* document : {"README.md", "packaging/morlo.1", "packaging/morlo.xml", "packaging/cpack.cmake",
                                 "saver/setup/help/morlo211.html", "saver/setup/help/morlo211-14.html"}) {
        SCOPED_TRACE(document);
        // The manual page writes its hyphens as \-.
        const QString text = source(document).replace(QStringLiteral("\\-"), QStringLiteral("-"));
        EXPECT_TRUE(text.contains(engine)) << qPrintable(engine);
        EXPECT_TRUE(text.contains(editor)) << qPrintable(editor);
    }
}

}  // namespace
