// Decoding, line splitting and encoding of the program's text files.
#include "platform/profile/text_codec.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::profile;

// Feeds fixed bytes and texts to decodeText, splitLines, oneLine and encodeLines and compares the
// whole result. The decoding table mixes valid UTF-8, Windows-1252 bytes and malformed sequences,
// which settles what counts as one UTF-8 character and what falls back to one character per byte.
// The last test chains encodeLines, decodeText and splitLines, so the three have to agree on
// encoding and line ends.
struct DecodeCase {
    const char* name;
    QByteArray bytes;
    QString text;
};

class DecodeText : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeText, GivesTheExpectedCharacters) {
    // The fallback is decided byte by byte, not for the whole text: in MixedInOneLine C3 A9 gives
    // one é and the lone E9 gives another. Overlong C0 80 becomes two characters, À and €.
    EXPECT_EQ(decodeText(GetParam().bytes), GetParam().text);
}

// Literals are split, as in "\x9F" "e", because a hex escape would otherwise swallow the letter e.
// NulKept passes its length, since a bare pointer would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Bytes, DecodeText,
    ::testing::Values(
        DecodeCase{"Ascii", "C:\\PICS\\a b.bmp", QStringLiteral("C:\\PICS\\a b.bmp")},
        DecodeCase{"Utf8TwoThreeFour", "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80",
                   QStringLiteral("Größe € ") + QString::fromUcs4(U"\U0001F600")},
        DecodeCase{"Windows1252", "Gr\xF6\xDF" "e \x80 \x93q\x94 \xE9t\xE9",
                   QStringLiteral("Größe € “q” été")},
        DecodeCase{"UnassignedBytesAreControls", "\x81\x8D\x8F\x90\x9D",
                   QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D)},
        DecodeCase{"OverlongIsNotUtf8", "\xC0\x80", QStringLiteral("À€")},
        DecodeCase{"EncodedSurrogateIsNotUtf8", "\xED\xA0\x80", QStringLiteral("í\u00A0€")},
        DecodeCase{"AboveUnicodeIsNotUtf8", "\xF4\x90\x80\x80", QStringLiteral("ô\u0090€€")},
        DecodeCase{"TruncatedAtEnd", "ab\xE2\x82", QStringLiteral("abâ‚")},
        DecodeCase{"MixedInOneLine", "\xC3\xA9 and \xE9", QStringLiteral("é and é")},
        DecodeCase{"ZeroWidthNoBreakSpaceKept", "\xEF\xBB\xBF" "a\xEF\xBB\xBF" "b", QStringLiteral("\uFEFFa\uFEFFb")},
        DecodeCase{"NulKept", QByteArray("a\0b", 3), QString(QLatin1String("a\0b", 3))}),
    [](const auto& info) { return std::string(info.param.name); });

struct SplitCase {
    const char* name;
    QString text;
    QStringList lines;
};

class SplitLines : public ::testing::TestWithParam<SplitCase> {};

// A line end closes a line and opens none, so "a\r\nb\r\n" has two lines and empty text has none.
TEST_P(SplitLines, EndsLinesAtCrLfLfAndCr) { EXPECT_EQ(splitLines(GetParam().text), GetParam().lines); }

INSTANTIATE_TEST_SUITE_P(
    Texts, SplitLines,
    ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"OneWithoutEnd", "a", {"a"}},
                      SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}}, SplitCase{"Lf", "a\nb\n", {"a", "b"}},
                      SplitCase{"Cr", "a\rb\r", {"a", "b"}}, SplitCase{"LastWithoutEnd", "a\r\nb", {"a", "b"}},
                      SplitCase{"EmptyLines", "\r\n\r\n", {"", ""}}, SplitCase{"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
                      SplitCase{"Mixed", "a\rb\nc\r\nd", {"a", "b", "c", "d"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OneLine, EachLineBreakBecomesOneBlank) {
    EXPECT_EQ(oneLine("plain"), "plain");
    EXPECT_EQ(oneLine("a\r\nb\nc\rd"), "a b c d");
    EXPECT_EQ(oneLine("end\r\n"), "end ");
}

TEST(EncodeLines, WritesUtf8WithCrLfAfterEveryLine) {
    // A break inside a line becomes a blank, otherwise "x\ny" would come back as two lines.
    EXPECT_EQ(encodeLines({"Größe", "", "x\ny"}), QByteArray("Gr\xC3\xB6\xC3\x9F" "e\r\n\r\nx y\r\n"));
    EXPECT_EQ(encodeLines({}), QByteArray());
}

TEST(EncodeLines, RoundTripsThroughDecodeAndSplit) {
    const QStringList lines{"  leading blanks", "commas, \"quotes\"", "", "€ and ü", "trailing "};
    EXPECT_EQ(splitLines(decodeText(encodeLines(lines))), lines);
}

}  // namespace
