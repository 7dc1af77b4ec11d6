/*
 * Checks how the profile functions read, change and delete entries in files of sections and keys,
 * judging them by the values they return and by the exact bytes left on disk. A typical test puts
 * known bytes into a file in the fixture's own temporary directory, calls the profile functions on
 * that path and then compares. The table-driven tests repeat this for each row, with a trace that
 * names the row in a failure. The encoding tests run the same steps once per encoding through a
 * parameterised fixture. The last tests cover failed writes, permissions, changes made by other
 * writers and writes from several threads.
 */
#include "platform/Profile.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <ostream>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

using TestSupport::ReadFile;
using TestSupport::WriteFile;

// GoogleTest builds a new fixture object for every test, so each one starts with an empty
// directory and no file carries over from one test to the next.
class ProfileTest : public ::testing::Test
{
protected:
    // Only puts the name together with the directory and creates nothing, so a test that needs a
    // file has to write it first and one that needs a missing file can use the path as it is.
    QString path(const QString &name = QStringLiteral("test.ini")) const
    {
        return m_dir.filePath(name);
    }

    // Owns the directory: it is removed with everything in it when the fixture object ends.
    QTemporaryDir m_dir;
};

// ---- reading ---------------------------------------------------------------------------

const QByteArray kReadFile = "top=before any section\n"
                             "; leading comment\n"
                             "[General]\n"
                             "Name=Alice\n"
                             "  Spaced Key  =   spaced value   \n"
                             "name=second duplicate\n"
                             "Double=\"quoted value\"\n"
                             "Single='single'\n"
                             "Mixed=\"mixed'\n"
                             "Inner=a \"b\" c\n"
                             "Lone=\"\n"
                             "Empty=\n"
                             "Equals=a=b=c\n"
                             ";Commented=no\n"
                             "#Hashed=no\n"
                             "no equals sign here\n"
                             "[unterminated\n"
                             "AfterBroken=still General\n"
                             "\xff\xfe\x01 junk=\xc3\x28 value\n"
                             "[ Second ]  trailing text\n"
                             "Key=second section\n"
                             "[general]\n"
                             "Name=duplicate section\n"
                             "OnlyInDuplicate=hidden\n"
                             "[Unicode Ä]\n"
                             "Schlüssel=Wert ü\n";

// One lookup in kReadFile. The strings are UTF-8 and are converted with fromUtf8 before use; an
// expected "<default>" means that the lookup must find nothing.
struct ReadCase
{
    const char *section;
    const char *key;
    const char *expected;
};

TEST_F(ProfileTest, ReadsWithWindowsSemantics)
{
    ASSERT_TRUE(WriteFile(path(), kReadFile));
    // The first match wins, for sections as for keys: "Name" gives "Alice" although "name" and a
    // second [general] follow, and OnlyInDuplicate stays hidden because duplicate sections are not
    // merged. Only a matching pair of quotes is taken off, so Mixed and Lone keep theirs.
    // "[unterminated" opens no section, which leaves AfterBroken in General.
    const std::vector<ReadCase> cases = {
        {"General", "Name", "Alice"},
        {"GENERAL", "NAME", "Alice"},
        {"  general ", " name  ", "Alice"},
        {"General", "spaced key", "spaced value"},
        {"General", "Double", "quoted value"},
        {"General", "Single", "single"},
        {"General", "Mixed", "\"mixed'"},
        {"General", "Inner", "a \"b\" c"},
        {"General", "Lone", "\""},
        {"General", "Empty", ""},
        {"General", "Equals", "a=b=c"},
        {"General", "Commented", "<default>"},
        {"General", ";Commented", "<default>"},
        {"General", "#Hashed", "<default>"},
        {"General", "no equals sign here", "<default>"},
        {"General", "AfterBroken", "still General"},
        {"unterminated", "AfterBroken", "<default>"},
        {"General", "OnlyInDuplicate", "<default>"},
        {"General", "top", "<default>"},
        {"", "top", "<default>"},
        {"second", "key", "second section"},
        {"Second", "Name", "<default>"},
        {"Missing", "Name", "<default>"},
        {"General", "Missing", "<default>"},
        {"unicode ä", "SCHLÜSSEL", "Wert ü"},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        // The default is a text that stands nowhere in the file, so a key with an empty value,
        // which must give "", can be told from a key that was not found.
        EXPECT_EQ(Profile::GetPrivateProfileString(QString::fromUtf8(c.section),
                                                   QString::fromUtf8(c.key),
                                                   QStringLiteral("<default>"), path()),
                  QString::fromUtf8(c.expected));
    }
    // The junk line still reads: undecodable bytes come back as replacement characters.
    EXPECT_EQ(Profile::GetPrivateProfileString(QStringLiteral("General"),
                                               QString::fromUtf8("\xff\xfe\x01 junk"), {}, path()),
              QString::fromUtf8("\xef\xbf\xbd(", 4) + QStringLiteral(" value"));
}

// A number is read after the spaces and a pair of quotes around the value are gone: an optional
// sign, then digits up to the first other character. "1.5" gives 1 and "0x1F" gives 0, because
// reading stops at the point and at the x. Without a digit directly after the sign the default is
// returned, and a number out of range ends at INT_MAX or INT_MIN.
TEST_F(ProfileTest, ReadsIntegersFromLeadingDigits)
{
    struct IntCase
    {
        const char *value;
        int expected;
    };
    // Differs from every number expected below, so a row that falls back to the default cannot be
    // mistaken for one that was parsed, not even for a parsed 0.
    constexpr int kDefault = -12345;
    const std::vector<IntCase> cases = {
        {"12abc", 12},
        {"-7", -7},
        {"+5", 5},
        {"  42 ", 42},
        {"007", 7},
        {"1.5", 1},
        {"0x1F", 0},
        {"\"13\"", 13},
        {"abc", kDefault},
        {"", kDefault},
        {"-", kDefault},
        {"+", kDefault},
        {"- 5", kDefault},
        {"--5", kDefault},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999999", INT_MIN},
    };
    // All rows share one file, with the row's index as its key: row 0 becomes "k0=12abc" and row 3
    // becomes "k3=  42 ".
    QByteArray file = "[Numbers]\n";
    for (size_t i = 0; i < cases.size(); ++i)
        file += "k" + QByteArray::number(qulonglong(i)) + "=" + cases[i].value + "\n";
    ASSERT_TRUE(WriteFile(path(), file));

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::string("value \"") + cases[i].value + "\"");
        // Section and key are asked for in another case than the file has them, "numbers" and "K0"
        // for "[Numbers]" and "k0", so the lookup has to ignore case here too.
        EXPECT_EQ(Profile::GetPrivateProfileInt(QStringLiteral("numbers"),
                                                QStringLiteral("K%1").arg(i), kDefault, path()),
                  cases[i].expected);
    }
    EXPECT_EQ(Profile::GetPrivateProfileInt(QStringLiteral("Numbers"), QStringLiteral("none"),
                                            kDefault, path()),
              kDefault);
}

TEST_F(ProfileTest, MissingFileGivesDefaultsAndEmptyLists)
{
    const QString missing = path(QStringLiteral("missing.ini"));
    EXPECT_EQ(Profile::GetPrivateProfileString(QStringLiteral("s"), QStringLiteral("k"),
                                               QStringLiteral("dflt"), missing),
              QStringLiteral("dflt"));
    // 77 is no value a failed parse would yield by chance, unlike 0, so it shows that the caller's
    // default was passed through.
    EXPECT_EQ(Profile::GetPrivateProfileInt(QStringLiteral("s"), QStringLiteral("k"), 77, missing),
              77);
    EXPECT_TRUE(Profile::GetPrivateProfileSectionNames(missing).isEmpty());
    EXPECT_TRUE(Profile::GetPrivateProfileKeys(QStringLiteral("s"), missing).isEmpty());
    // Reading must leave the disk alone: none of the calls above may create the file.
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(ProfileTest, ListsSectionsAndKeysInFileOrder)
{
    ASSERT_TRUE(WriteFile(path(), kReadFile));
    // Names come back in the file's spelling and without the spaces inside the brackets, so "[
    // Second ]" gives "Second". The later "[general]" counts as a repeat of "General" and is not
    // listed again.
    EXPECT_EQ(Profile::GetPrivateProfileSectionNames(path()),
              (QStringList{QStringLiteral("General"), QStringLiteral("Second"),
                           QString::fromUtf8("Unicode Ä")}));
    // Listed are only keys that a lookup can reach: no comments, no line without an equals sign,
    // no second "name" and nothing from the duplicate section. In the last key each of the two
    // undecodable bytes has become one replacement character, while the control character after
    // them stays.
    EXPECT_EQ(
        Profile::GetPrivateProfileKeys(QStringLiteral("GENERAL"), path()),
        (QStringList{QStringLiteral("Name"), QStringLiteral("Spaced Key"), QStringLiteral("Double"),
                     QStringLiteral("Single"), QStringLiteral("Mixed"), QStringLiteral("Inner"),
                     QStringLiteral("Lone"), QStringLiteral("Empty"), QStringLiteral("Equals"),
                     QStringLiteral("AfterBroken"),
                     QString::fromUtf8("\xef\xbf\xbd\xef\xbf\xbd\x01 junk")}));
    EXPECT_TRUE(Profile::GetPrivateProfileKeys(QStringLiteral("Missing"), path()).isEmpty());
}

// ---- writing ---------------------------------------------------------------------------

struct WriteCase
{
    const char *name;
    // A QByteArray rather than a C string, since one row holds a zero byte, at which a C string
    // would end.
    QByteArray before;
    const char *section;
    const char *key;
    const char *value;
    // The whole file as it must be after the write, so a change to any other line makes the row
    // fail as well.
    QByteArray after;
};

TEST_F(ProfileTest, WritesChangeOnlyWhatTheyMust)
{
    // A replaced value leaves the key's spelling and the spaces around the equals sign alone: "
    // MyKey =  old" becomes "  MyKey =  new", while quotes go with the old value. A new key goes
    // after the last key of the first matching section, or right below its header if it has none;
    // a new section goes to the end. New lines use the file's own line break, and an unterminated
    // last line is ended first.
    const std::vector<WriteCase> cases = {
        {"replace keeps spelling and spacing", "[A]\n  MyKey =  old\nOther=1\n", "a", "mykey",
         "new", "[A]\n  MyKey =  new\nOther=1\n"},
        {"replace quoted value", "[a]\nx=\"old\"\n", "a", "x", "new", "[a]\nx=new\n"},
        {"replace empty value", "[a]\nx=\n", "a", "x", "1", "[a]\nx=1\n"},
        {"replace first duplicate key", "[a]\nk=1\nk=2\n", "a", "K", "9", "[a]\nk=9\nk=2\n"},
        {"write into first duplicate section", "[a]\nx=1\n[b]\n[A]\ny=2\n", "a", "y", "3",
         "[a]\nx=1\ny=3\n[b]\n[A]\ny=2\n"},
        {"new key after last key, before blanks and comments",
         "[a]\nx=1\n; note\nodd line\n\n[b]\ny=2\n", "a", "z", "3",
         "[a]\nx=1\nz=3\n; note\nodd line\n\n[b]\ny=2\n"},
        {"new key into section without keys", "[a]\n\n[b]\n", "A", "k", "v", "[a]\nk=v\n\n[b]\n"},
        {"new key into last section", "[a]\nx=1\n\n", "a", "y", "2", "[a]\nx=1\ny=2\n\n"},
        {"key before any section is not in the section", "k=1\n[a]\n", "a", "k", "2",
         "k=1\n[a]\nk=2\n"},
        {"new section at the end", "[a]\nx=1\n", "b", "k", "v", "[a]\nx=1\n[b]\nk=v\n"},
        {"new key after unterminated last line", "[a]\nx=1", "a", "y", "2", "[a]\nx=1\ny=2\n"},
        {"new section after unterminated last line", "[a]\nx=1", "b", "k", "v",
         "[a]\nx=1\n[b]\nk=v\n"},
        {"empty file", "", "s", "k", "v", "[s]\nk=v\n"},
        {"names are trimmed", "", " s ", " k ", "v", "[s]\nk=v\n"},
        {"CRLF replace", "[a]\r\nx=1\r\n", "a", "x", "5", "[a]\r\nx=5\r\n"},
        {"CRLF new key", "[a]\r\nx=1\r\n\r\n", "a", "y", "2", "[a]\r\nx=1\r\ny=2\r\n\r\n"},
        {"CRLF new section", "[a]\r\nx=1", "b", "k", "v", "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
        {"broken lines kept",
         QByteArrayLiteral("[unterminated\nno equals sign\n\x01\xff\xfe\x00junk\n[a]\nx=1\n"), "a",
         "x", "2",
         QByteArrayLiteral("[unterminated\nno equals sign\n\x01\xff\xfe\x00junk\n[a]\nx=2\n")},
        {"unicode", "", "Réseau", "Nom", "名字", "[Réseau]\nNom=名字\n"},
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites what the row before left, so the rows do not depend on their order.
        ASSERT_TRUE(WriteFile(path(), c.before));
        const QString section = QString::fromUtf8(c.section);
        const QString key = QString::fromUtf8(c.key);
        const QString value = QString::fromUtf8(c.value);
        EXPECT_TRUE(Profile::WritePrivateProfileString(section, key, value, path()));
        EXPECT_EQ(ReadFile(path()), c.after);
        // Reads back with the very names used for writing. This matters for the duplicate section
        // row: "y" exists only in the second [A], where no read looks, so the write has to add it
        // to the first section to be seen.
        EXPECT_EQ(
            Profile::GetPrivateProfileString(section, key, QStringLiteral("<default>"), path()),
            value);
    }
}

TEST_F(ProfileTest, WriteKeepsEveryOtherLineByteForByte)
{
    // Deliberately uneven: a byte order mark, both kinds of line break, a key before any section
    // and spaces after a value. A writer that put the file together anew from parsed entries would
    // lose some of this.
    const QByteArray head = "\xEF\xBB\xBF; settings of the client\r\n"
                            "\r\n"
                            "orphan=before sections\n"
                            "[Server]\r\n"
                            "# address of the conference server\r\n"
                            "Address = 10.0.0.1   \r\n";
    // QByteArrayLiteral takes its length from the literal itself; the plain constructor would stop
    // at the \x00 and drop the rest of the tail. The lower-case "port=2" still belongs to
    // [Server], as the broken header above it opens no section, and must stay because only the
    // first match is replaced.
    const QByteArray tail = QByteArrayLiteral("\r\n"
                                              "   \t \r\n"
                                              "[unterminated\r\n"
                                              "no equals sign\r\n"
                                              "\x00\x01\xc3\x28\xff binary\r\n"
                                              "port=2\r\n"
                                              "[Other]\r\n"
                                              "Port=3"); // no final line break
    ASSERT_TRUE(WriteFile(path(), head + "Port = \"1\"\r\n" + tail));

    ASSERT_TRUE(Profile::WritePrivateProfileString(QStringLiteral("server"), QStringLiteral("PORT"),
                                                   QStringLiteral("8080"), path()));
    // Only the text after "Port = " differs: the quotes are gone, while the file's spelling of the
    // key, its spaces and its line break stay although the call said "PORT".
    EXPECT_EQ(ReadFile(path()), head + "Port = 8080\r\n" + tail);
}

TEST_F(ProfileTest, NewFileIsUtf8WithoutBom)
{
    ASSERT_TRUE(Profile::WritePrivateProfileString(QStringLiteral("Ä"), QStringLiteral("k"),
                                                   QStringLiteral("ü"), path()));
    // The bytes are spelled out so that the encoding itself is checked: "Ä" is C3 84 and "ü" is C3
    // BC. The file starts directly with the bracket and its lines end in a plain line feed.
    EXPECT_EQ(ReadFile(path()), QByteArray("[\xC3\x84]\nk=\xC3\xBC\n"));
}

TEST_F(ProfileTest, WriteIntoMissingDirectoryFails)
{
    const QString file = path(QStringLiteral("no/such/dir/test.ini"));
    EXPECT_FALSE(Profile::WritePrivateProfileString(QStringLiteral("s"), QStringLiteral("k"),
                                                    QStringLiteral("v"), file));
    // The missing directories must not be created either, and the failure shows only in the return
    // value.
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ProfileTest, RejectsWritesThatWouldNotReadBack)
{
    struct BadWrite
    {
        const char *section;
        const char *key;
        const char *value;
    };
    // Each row would change its meaning once it stood in the file: "a=b" would be split at its
    // first equals sign, ";k" and "#k" would turn into comments, "[k" would look like a header,
    // and a line break would start a new line, so that "1\n[x]" would add a section. An empty or
    // blank key leaves nothing to look up.
    const std::vector<BadWrite> cases = {
        {"s", "", "v"},    {"s", "  ", "v"},   {"s", "a=b", "v"},    {"s", ";k", "v"},
        {"s", "#k", "v"},  {"s", "[k", "v"},   {"s", "a\nb", "v"},   {"s", "a\rb", "v"},
        {"a]b", "k", "v"}, {"a\nb", "k", "v"}, {"s", "k", "1\n[x]"}, {"s", "k", "1\r2"},
    };
    const QByteArray original = "[s]\nk=old\n";
    // Written once, before the loop, because no row may change the file; a row that did would be
    // named by its trace.
    ASSERT_TRUE(WriteFile(path(), original));
    for (const BadWrite &c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key + " / " + c.value);
        EXPECT_FALSE(Profile::WritePrivateProfileString(QString::fromUtf8(c.section),
                                                        QString::fromUtf8(c.key),
                                                        QString::fromUtf8(c.value), path()));
        EXPECT_EQ(ReadFile(path()), original);
    }
}

// ---- encodings -------------------------------------------------------------------------

struct EncodingCase
{
    const char *name;
    // The bytes that stand before the text in the file, empty for the case without a mark.
    QByteArray bom;
    QStringConverter::Encoding encoding;
};

// GoogleTest finds this function by the type of its argument and uses it to print the parameter;
// without it, a failure would show the bytes of the struct.
void PrintTo(const EncodingCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProfileEncodingTest : public ProfileTest, public ::testing::WithParamInterface<EncodingCase>
{
protected:
    // Gives the file content for a text in the encoding under test. The mark is put in front by
    // hand because the encoder writes none by default; for Utf16LE a text starting with "["
    // becomes FF FE 5B 00.
    QByteArray fileBytes(const QString &text) const
    {
        return GetParam().bom + QByteArray(QStringEncoder(GetParam().encoding).encode(text));
    }
};

TEST_P(ProfileEncodingTest, ReadsAndWritesBackInTheSameEncoding)
{
    const QString before = QStringLiteral("; Kommentar ü\r\n[Allgemein]\r\nName = Wert ü\r\n"
                                          "Zahl=\"-12x\"\r\n\r\n[Ende]\r\n");
    ASSERT_TRUE(WriteFile(path(), fileBytes(before)));

    EXPECT_EQ(Profile::GetPrivateProfileString(QStringLiteral("allgemein"), QStringLiteral("name"),
                                               {}, path()),
              QStringLiteral("Wert ü"));
    // The quotes go first and reading stops at the x, so "-12x" in quotes gives -12 in every
    // encoding.
    EXPECT_EQ(Profile::GetPrivateProfileInt(QStringLiteral("Allgemein"), QStringLiteral("Zahl"), 0,
                                            path()),
              -12);

    // Three writes on the same file, each working on the result of the one before: replace a
    // value, add a key, add a section. The new value holds characters outside Latin-1, so an 8-bit
    // fallback would lose them.
    ASSERT_TRUE(Profile::WritePrivateProfileString(
        QStringLiteral("Allgemein"), QStringLiteral("Name"), QStringLiteral("Neu 名字"), path()));
    ASSERT_TRUE(Profile::WritePrivateProfileString(
        QStringLiteral("Allgemein"), QStringLiteral("Neu"), QStringLiteral("1"), path()));
    ASSERT_TRUE(Profile::WritePrivateProfileString(QStringLiteral("Dazu"), QStringLiteral("k"),
                                                   QStringLiteral("v"), path()));
    const QString after = QStringLiteral("; Kommentar ü\r\n[Allgemein]\r\nName = Neu 名字\r\n"
                                         "Zahl=\"-12x\"\r\nNeu=1\r\n\r\n[Ende]\r\n"
                                         "[Dazu]\r\nk=v\r\n");
    // The mark must still be there exactly once after three writes. "Neu=1" stands before the
    // blank line, directly after the section's last key, and the added lines use CRLF like the
    // rest.
    EXPECT_EQ(ReadFile(path()), fileBytes(after));
    EXPECT_EQ(Profile::GetPrivateProfileString(QStringLiteral("Allgemein"), QStringLiteral("Name"),
                                               {}, path()),
              QStringLiteral("Neu 名字"));
}

// The lambda makes the case's name part of the test name, so these names may hold only letters,
// digits and underscores. The marks contain no zero byte and can therefore be given as plain C
// strings.
INSTANTIATE_TEST_SUITE_P(
    Encodings, ProfileEncodingTest,
    ::testing::Values(EncodingCase{"Utf8", {}, QStringConverter::Utf8},
                      EncodingCase{"Utf8Bom", "\xEF\xBB\xBF", QStringConverter::Utf8},
                      EncodingCase{"Utf16LE", "\xFF\xFE", QStringConverter::Utf16LE},
                      EncodingCase{"Utf16BE", "\xFE\xFF", QStringConverter::Utf16BE}),
    [](const ::testing::TestParamInfo<EncodingCase> &info) { return info.param.name; });

TEST_F(ProfileTest, Utf16FileWithOddTrailingByteKeepsItsAlignment)
{
    // 17 bytes: two for the mark, 14 for the seven characters and one left over that is only half
    // a UTF-16 unit.
    const QByteArray before =
        QByteArray("\xFF\xFE", 2) +
        QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(QStringLiteral("[a]\nx=1"))) +
        QByteArray("\x41", 1);
    ASSERT_TRUE(WriteFile(path(), before));
    ASSERT_TRUE(Profile::WritePrivateProfileString(QStringLiteral("b"), QStringLiteral("k"),
                                                   QStringLiteral("v"), path()));
    // The new text goes in front of the leftover byte. Put after it, all new units would be
    // shifted by one byte and read as other characters. The 16 characters now take 32 bytes, which
    // makes 35 with the mark and the last byte.
    EXPECT_EQ(ReadFile(path()),
              QByteArray("\xFF\xFE", 2) +
                  QByteArray(QStringEncoder(QStringConverter::Utf16LE)
                                 .encode(QStringLiteral("[a]\nx=1\n[b]\nk=v\n"))) +
                  QByteArray("\x41", 1));
    EXPECT_EQ(
        Profile::GetPrivateProfileString(QStringLiteral("b"), QStringLiteral("k"), {}, path()),
        QStringLiteral("v"));
}

// ---- deleting --------------------------------------------------------------------------

TEST_F(ProfileTest, DeletesKeysAndSections)
{
    struct DeleteCase
    {
        const char *name;
        QByteArray before;
        const char *section;
        const char *key; // nullptr: delete the section
        QByteArray after;
    };
    // Deleting a key takes all its repeats, but only in the first section of that name; deleting a
    // section takes all sections of that name, since otherwise the next one would come into view.
    // A section reaches to the next header, so "; about b" goes with [a]. Deleting what is not
    // there succeeds and changes nothing, not even the missing last line break.
    const std::vector<DeleteCase> cases = {
        {"key", "; c\n[a]\nx=1\ny=2\n[b]\nx=3\n", "A", "X", "; c\n[a]\ny=2\n[b]\nx=3\n"},
        {"every duplicate of a key", "[a]\nx=1\ny=2\nX=3\n", "a", "x", "[a]\ny=2\n"},
        {"key of the first duplicate section only", "[a]\nx=1\n[a]\nx=2\n", "a", "x",
         "[a]\n[a]\nx=2\n"},
        {"missing key", "[a]\r\nx=1", "a", "z", "[a]\r\nx=1"},
        {"missing section of key", "[a]\nx=1\n", "b", "x", "[a]\nx=1\n"},
        {"section", "top=1\n[a]\nx=1\n\n; about b\n[b]\ny=2\n", "A", nullptr, "top=1\n[b]\ny=2\n"},
        {"every duplicate section", "[a]\nx=1\n[b]\ny=2\n[A]\nz=3\n", "a", nullptr, "[b]\ny=2\n"},
        {"missing section", "[a]\nx=1\n", "b", nullptr, "[a]\nx=1\n"},
    };
    for (const DeleteCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFile(path(), c.before));
        const QString section = QString::fromUtf8(c.section);
        if (c.key) {
            const QString key = QString::fromUtf8(c.key);
            EXPECT_TRUE(Profile::DeletePrivateProfileKey(section, key, path()));
            EXPECT_EQ(
                Profile::GetPrivateProfileString(section, key, QStringLiteral("<default>"), path()),
                QStringLiteral("<default>"));
        } else {
            EXPECT_TRUE(Profile::DeletePrivateProfileSection(section, path()));
            // Compares without case, because the file may spell the section differently from the
            // call: the first section row deletes "[a]" by the name "A".
            EXPECT_FALSE(Profile::GetPrivateProfileSectionNames(path()).contains(
                section, Qt::CaseInsensitive));
        }
        EXPECT_EQ(ReadFile(path()), c.after);
    }
}

TEST_F(ProfileTest, DeleteFromMissingFileDoesNotCreateIt)
{
    const QString missing = path(QStringLiteral("missing.ini"));
    // There is nothing to delete, which counts as success, just as for a missing key in an
    // existing file.
    EXPECT_TRUE(
        Profile::DeletePrivateProfileKey(QStringLiteral("s"), QStringLiteral("k"), missing));
    EXPECT_TRUE(Profile::DeletePrivateProfileSection(QStringLiteral("s"), missing));
    EXPECT_FALSE(QFile::exists(missing));
}

// ---- safety ----------------------------------------------------------------------------

// Limits the size of files this process may write, with SIGXFSZ ignored so that an
// oversized write fails with EFBIG instead of killing the process; restores both.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Set before the limit is lowered, so that no write can meet the limit while the signal
        // would still end the process.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_ok = getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        rlimit limit = m_old;
        // Lowers only the soft limit. The hard limit stays, so the process may raise the soft one
        // again without special rights.
        limit.rlim_cur = bytes;
        m_ok = m_ok && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        // Undone in reverse order: the limit is lifted while the signal is still ignored.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // Not copyable, since each copy would put back the saved limit and handler when it ends,
    // perhaps while another object still needs its own.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_ok = false;
};

TEST_F(ProfileTest, FailedWriteLeavesOldFileWhole)
{
    const QByteArray original = "; keep me\n[Big]\nvalue=small\n[Other]\nx=1\n";
    ASSERT_TRUE(WriteFile(path(), original));
    // 65536 characters against a limit of 4096 bytes, so the new content cannot be written in
    // full.
    const QString big(64 * 1024, u'x');

    // Starts as true so that a write that was skipped does not look like one that failed as
    // expected.
    bool written = true;
    bool limited = false;
    {
        FileSizeLimit limit(4096);
        limited = limit.ok();
        if (limited) {
            written = Profile::WritePrivateProfileString(QStringLiteral("Big"),
                                                         QStringLiteral("value"), big, path());
        }
    }
    // Checked after the block, when the limit on this process is lifted again and no longer
    // affects what the test framework may write.
    ASSERT_TRUE(limited);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(path()), original);
    // Hidden entries are listed too, so a temporary file left behind by the failed write would
    // show up here.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("test.ini")});

    // With the limit lifted the same write goes through.
    EXPECT_TRUE(Profile::WritePrivateProfileString(QStringLiteral("Big"), QStringLiteral("value"),
                                                   big, path()));
    EXPECT_EQ(Profile::GetPrivateProfileString(QStringLiteral("Big"), QStringLiteral("value"), {},
                                               path()),
              big);
}

TEST_F(ProfileTest, WriteKeepsFilePermissions)
{
    ASSERT_TRUE(WriteFile(path(), "[s]\nk=1\n"));
    // Access for the owner alone, narrower than new files usually get, so a replacement file with
    // default permissions would be noticed. The User flags are included because permissions() also
    // reports the access of the current user, here the owner.
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ReadUser | QFileDevice::WriteUser;
    ASSERT_TRUE(QFile::setPermissions(path(), permissions));
    ASSERT_TRUE(Profile::WritePrivateProfileString(QStringLiteral("s"), QStringLiteral("k"),
                                                   QStringLiteral("2"), path()));
    EXPECT_EQ(QFile::permissions(path()), permissions);
}

// A file read once is not read again while it stays as it was; every change to it is seen,
// also one made in place by another writer that keeps its size.
TEST_F(ProfileTest, ReadsSeeEveryChangeOfAFileReadBefore)
{
    const auto value = [this] {
        return Profile::GetPrivateProfileString(QStringLiteral("s"), QStringLiteral("k"),
                                                QStringLiteral("none"), path());
    };
    // Until a file has been left alone for a while, it is read again every time.
    const auto settled = [this] {
        // Made anew on each call, as a QFileInfo keeps the details it has once read.
        const QFileInfo info(path());
        // Takes the later of the two times: a rename leaves the modification time as it was but
        // can move the time of the metadata change.
        const QDateTime last = std::max(info.lastModified(), info.metadataChangeTime());
        return last.msecsTo(QDateTime::currentDateTime()) > 1500;
    };

    ASSERT_TRUE(WriteFile(path(), "[s]\nk=1\n"));
    EXPECT_EQ(value(), QStringLiteral("1"));
    ASSERT_TRUE(TestSupport::WaitFor(settled));
    EXPECT_EQ(value(), QStringLiteral("1"));
    // Asked twice once the file has settled, so that the second answer may come from what was
    // remembered.
    EXPECT_EQ(value(), QStringLiteral("1"));

    // Rewritten in place with the same size.
    ASSERT_TRUE(WriteFile(path(), "[s]\nk=2\n"));
    // Both contents are 8 bytes long, so the size cannot give the change away.
    EXPECT_EQ(value(), QStringLiteral("2"));
    ASSERT_TRUE(TestSupport::WaitFor(settled));
    EXPECT_EQ(value(), QStringLiteral("2"));

    // Replaced by another file.
    ASSERT_TRUE(WriteFile(path(QStringLiteral("other.ini")), "[s]\nk=3\n"));
    // Removed first because QFile::rename does not overwrite an existing file.
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("other.ini")), path()));
    EXPECT_EQ(value(), QStringLiteral("3"));
    ASSERT_TRUE(TestSupport::WaitFor(settled));
    EXPECT_EQ(value(), QStringLiteral("3"));

    // Written through the profile functions, at once rewritten in place with the same size by
    // another writer, then removed.
    ASSERT_TRUE(Profile::WritePrivateProfileString(QStringLiteral("s"), QStringLiteral("k"),
                                                   QStringLiteral("4"), path()));
    EXPECT_EQ(value(), QStringLiteral("4"));
    // Follows the profile write with no wait in between, so what that write may have left in
    // memory must not hide the newer content.
    ASSERT_TRUE(WriteFile(path(), "[s]\nk=5\n"));
    EXPECT_EQ(value(), QStringLiteral("5"));
    ASSERT_TRUE(TestSupport::WaitFor(settled));
    EXPECT_EQ(value(), QStringLiteral("5"));
    ASSERT_TRUE(QFile::remove(path()));
    // What was remembered of the file must not outlive it: the answer is the default again, as for
    // a file that never existed.
    EXPECT_EQ(value(), QStringLiteral("none"));
    EXPECT_TRUE(Profile::GetPrivateProfileSectionNames(path()).isEmpty());
}

TEST_F(ProfileTest, ConcurrentWritesLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kKeysPerThread = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value, because the loop changes it while the threads already
        // run.
        threads.emplace_back([this, t] {
            for (int k = 0; k < kKeysPerThread; ++k) {
                // Threads 0 and 2 share section T0 and threads 1 and 3 share T1, so they compete
                // for the file and for its sections, the first of which may not exist yet. The
                // keys differ, as in "k2_7", so no thread overwrites another's entry. A failed
                // write is not checked here but shows up below as a missing key.
                Profile::WritePrivateProfileString(QStringLiteral("T%1").arg(t % 2),
                                                   QStringLiteral("k%1_%2").arg(t).arg(k),
                                                   QString::number(k), path());
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kKeysPerThread; ++k) {
            // All 100 keys must be there. The default of -1 is never written, since the values run
            // from 0 to 24, so it marks an entry that was lost when one thread wrote back content
            // without another's key.
            EXPECT_EQ(Profile::GetPrivateProfileInt(QStringLiteral("T%1").arg(t % 2),
                                                    QStringLiteral("k%1_%2").arg(t).arg(k), -1,
                                                    path()),
                      k);
        }
    }
}

} // namespace
