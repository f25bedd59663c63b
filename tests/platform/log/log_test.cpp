// The one log routine: one line per text, and a failure that comes back counted
// instead of written again.
#include "platform/log/log.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace platform::log;

namespace {

// Collects the lines for the test's life and forgets the counts it leaves.
class Lines {
public:
    // Members are initialised in declaration order, so lines exists before setSink hands out a
    // lambda that appends to it. The lambda holds this, which a copy would not share.
    Lines() : previous_(setSink([this](const QString& line) { lines.append(line); })) {}
    ~Lines() {
        // Pending counts are flushed while this sink is still in place; after the restore they
        // would reach the previous sink, or be left for the next test.
        endRepeats();
        setSink(previous_);
    }
    Lines(const Lines&) = delete;
    Lines& operator=(const Lines&) = delete;
    QStringList lines;

private:
    Sink previous_;
};

TEST(Log, EveryTextIsOneLine) {
    // A run of whitespace that contains a line break shrinks to one space, while the double space
    // after "moved." has no break in it and stays.
    const std::pair<QString, QString> cases[] = {
        {"Out of memory.", "morlo: Out of memory."},
        {"Error ( 5).", "morlo: Error ( 5)."},
        {"The selected file has been moved.  Please check.\r\r                   NOW  BLANKING  SCREEN",
         "morlo: The selected file has been moved.  Please check. NOW  BLANKING  SCREEN"},
        {"one\r\ntwo\nthree\rfour", "morlo: one two three four"},
        {QStringLiteral("Grüße"), QStringLiteral("morlo: Grüße")},
    };
    for (const auto& [text, line] : cases) {
        SCOPED_TRACE(qPrintable(line));
        EXPECT_EQ(lineOf(text), line);
        Lines written;
        write(text);
        EXPECT_EQ(written.lines, QStringList{line});
    }
}

TEST(Log, ARepeatedFailureIsWrittenOnceThenCounted) {
    struct Case {
        int times;
        QStringList expected;
    };
    // The first failure is written in full, then a count at each hundred, and the rest at the end:
    // 250 gives 100, 200 and 250. Exactly 100 is not counted again at the end, and a single
    // failure gets no count.
    const Case cases[] = {
        {1, {"morlo: cannot show /p/a.bmp"}},
        {12, {"morlo: cannot show /p/a.bmp", "morlo: cannot show /p/a.bmp (12 times)"}},
        {100, {"morlo: cannot show /p/a.bmp", "morlo: cannot show /p/a.bmp (100 times)"}},
        {250,
         {"morlo: cannot show /p/a.bmp", "morlo: cannot show /p/a.bmp (100 times)",
          "morlo: cannot show /p/a.bmp (200 times)", "morlo: cannot show /p/a.bmp (250 times)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.times);
        Lines written;
        for (int i = 0; i < c.times; ++i) writeRepeated(QStringLiteral("cannot show /p/a.bmp"));
        // Called here so that the closing count is in lines before the comparison; the destructor
        // would add it too late.
        endRepeats();
        EXPECT_EQ(written.lines, c.expected);
    }
}

TEST(Log, EachFailureIsCountedOnItsOwnAndTheEndStartsAfresh) {
    Lines written;
    for (int i = 0; i < 3; ++i) {
        writeRepeated(QStringLiteral("cannot show a"));
        writeRepeated(QStringLiteral("cannot show b"));
    }
    // An ordinary line in between neither resets nor flushes the counts, which appear only at
    // endRepeats.
    write(QStringLiteral("something else"));
    endRepeats();
    writeRepeated(QStringLiteral("cannot show a"));
    EXPECT_EQ(written.lines, (QStringList{"morlo: cannot show a", "morlo: cannot show b", "morlo: something else",
                                          "morlo: cannot show a (3 times)", "morlo: cannot show b (3 times)",
                                          "morlo: cannot show a"}));
}

}  // namespace
