#include "config/env_file.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vantora::EnvFile;

namespace {

struct EnvCase
{
    const char *name;
    const char *content;
    QString key;
    QString expected;
};

class EnvFileParse : public ::testing::TestWithParam<EnvCase>
{
};

TEST_P(EnvFileParse, ReadsTheValue)
{
    const auto &c = GetParam();
    const auto entries = EnvFile::parse(QByteArray(c.content));
    QString found;
    bool present = false;
    for (const auto &[name, value] : entries)
        if (name == c.key) {
            found = value;
            present = true;
        }
    ASSERT_TRUE(present) << c.name;
    EXPECT_EQ(found, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, EnvFileParse,
    ::testing::Values(
        EnvCase{"plain", "A=hello\n", u"A"_s, u"hello"_s},
        EnvCase{"blanks around", "  A =  hello world  \n", u"A"_s, u"hello world"_s},
        EnvCase{"export prefix", "export A=1\n", u"A"_s, u"1"_s},
        EnvCase{"double quotes keep blanks", "A=\"  x  \"\n", u"A"_s, u"  x  "_s},
        EnvCase{"single quotes are literal", "B=1\nA='${B}\\n'\n", u"A"_s, u"${B}\\n"_s},
        EnvCase{"double quote escapes", "A=\"a\\nb\"\n", u"A"_s, u"a\nb"_s},
        EnvCase{"expansion from earlier entry", "B=x\nA=${B}/y\n", u"A"_s, u"x/y"_s},
        EnvCase{"expansion in double quotes", "B=x\nA=\"${B} y\"\n", u"A"_s, u"x y"_s},
        EnvCase{"unknown name expands to nothing", "A=a${NOPE_123}b\n", u"A"_s, u"ab"_s},
        EnvCase{"inline comment", "A=value # note\n", u"A"_s, u"value"_s},
        EnvCase{"inline comment after a tab", "A=value\t# note\n", u"A"_s, u"value"_s},
        EnvCase{"a later line wins", "A=first\nA=second\n", u"A"_s, u"second"_s},
        EnvCase{"a later quoted line wins", "A=\"first\"\nexport A='second'\n", u"A"_s,
                u"second"_s},
        EnvCase{"hash inside a value", "A=abc#def\n", u"A"_s, u"abc#def"_s},
        EnvCase{"crlf line ends", "A=1\r\nB=2\r\n", u"B"_s, u"2"_s},
        EnvCase{"utf-8", "A=Quản lý\n", u"A"_s, u"Quản lý"_s},
        EnvCase{"multi-line double quoted", "A=\"l1\nl2\"\nB=3\n", u"A"_s, u"l1\nl2"_s},
        EnvCase{"empty value", "A=\n", u"A"_s, QString()},
        EnvCase{"uri with query", "A=mongodb://h:1/db?a=b&c=d\n", u"A"_s,
                u"mongodb://h:1/db?a=b&c=d"_s}),
    [](const auto &info) {
        std::string name = info.param.name;
        for (auto &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(EnvFile, SkipsCommentsAndMalformedLines)
{
    const auto entries = EnvFile::parse("# comment\n\nnot a pair\n=novalue\nA=1\nB=\"open\n");
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].first, u"A"_s);
}

TEST(EnvFile, ANameGivenTwiceIsOneEntryWhereItFirstAppeared)
{
    const auto entries = EnvFile::parse("A=1\nB=2\nA=3\nC=${A}\n");
    const EnvFile::Entries expected = {{u"A"_s, u"3"_s}, {u"B"_s, u"2"_s}, {u"C"_s, u"3"_s}};
    EXPECT_EQ(entries, expected);
}

// Values that expand each other double with every line; past 64 KiB the line is refused.
TEST(EnvFile, AValueExpandingPastTheLimitIsSkippedWithAWarning)
{
    const QByteArray doubling = QByteArray("A=${A}${A}\n").repeated(40);
    const QByteArray many_references =
        "B=" + QByteArray(1024, 'b') + "\nC=" + QByteArray("${B}").repeated(100000) + "\n";
    const std::tuple<const char *, QByteArray, QString, qsizetype> cases[] = {
        // 2^16 characters are allowed, the next doubling is not.
        {"doubling", "A=x\n" + doubling + "Z=1\n", u"A"_s, 65536},
        {"many references on one line", many_references + "Z=1\n", u"C"_s, -1},
        {"single quotes are not expanded", "A='" + QByteArray("${X}").repeated(17000) + "'\nZ=1\n",
         u"A"_s, 68000},
    };
    for (const auto &[name, content, key, length] : cases) {
        vantora::testing::LogCapture log;
        const auto entries = EnvFile::parse(content);
        qsizetype found = -1;
        for (const auto &[entry, value] : entries)
            if (entry == key)
                found = value.size();
        EXPECT_EQ(found, length) << name;
        EXPECT_EQ(entries.last().first, u"Z"_s) << name << ": the lines after it are read";
        const QStringList lines = log.lines(u"config.env_file"_s);
        if (length == -1 || length == 65536) {
            ASSERT_FALSE(lines.isEmpty()) << name;
            EXPECT_TRUE(lines.front().startsWith(u"WARNING Ignoring %1: "_s.arg(key))) << name;
        } else {
            EXPECT_TRUE(lines.isEmpty()) << name;
        }
    }
}

TEST(EnvFile, OuterLookupWinsForExpansion)
{
    const auto entries = EnvFile::parse("B=file\nA=${B}\n", [](const QString &name, bool *found) {
        *found = name == u"B"_s;
        return *found ? u"outer"_s : QString();
    });
    EXPECT_EQ(entries.last().second, u"outer"_s);
}

} // namespace
