/*
 * Checks how program texts are looked up by id in three languages, how the language is chosen, and
 * which tables the parser refuses. The fixture packs a small table into a resource bundle and
 * points a fresh CConfigManger at it, with its data directory in a temporary folder. A test then
 * usually saves a language name, calls LoadLanguage and reads texts with LoadString; without a
 * saved name the default locale decides. SetLanguage switches afterwards and saves the choice. The
 * parser tests at the end need neither bundle nor configuration.
 */
#include "ResourceTestSupport.h"
#include "common/TestSupport.h"
#include "foundation/ConfigManger.h"
#include "foundation/LanguageTable.h"
#include "platform/Profile.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Each row is an id and three texts parted by tabs: index 0 simplified Chinese, 1 English, 2
// traditional Chinese. An entry takes up three ids, so 40 covers 40 to 42 and 43 is the next one
// free. The doubled backslashes put a literal \t or \n into the table, which the lookup must turn
// into a tab or line break.
const QByteArray kTable = "# test table\n"
                          "1\t视频会议\tVideo Conference\t視訊會議\n"
                          "760\t确定\tOK\t確定\n"
                          "5120\t测试\tTest\\tTab\t測試\\n換行\n"
                          "40\t\tonly English\t\n"
                          "43\t" + QByteArray(300, 'z') + "\tshort\tshort\n";

// A configuration over a fresh data directory and a language bundle made from kTable.
class LanguageTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_saved = qgetenv("XDG_DATA_HOME");
        // Set before the configuration is built, so that anything its constructor reads or creates
        // is already in the temporary folder.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        m_bundle = MakeBundle(m_home.path(), QStringLiteral("Language.rcc"),
                              {{QLatin1String(CLanguageTable::kTablePath), kTable}});
        ASSERT_FALSE(m_bundle.isEmpty());
        m_config = std::make_unique<CConfigManger>();
        m_config->SetLanguageLibPath(m_bundle);
    }
    void TearDown() override
    {
        m_config.reset();
        qputenv("XDG_DATA_HOME", m_saved);
    }

    // Changes only the ini file; the name takes effect at the next LoadLanguage.
    void setLanguageName(const QString &name)
    {
        ASSERT_TRUE(Profile::WritePrivateProfileString("Language", "Language", name,
                                                       m_config->GetClientIniPath()));
    }

    QTemporaryDir m_home;
    QByteArray m_saved;
    QString m_bundle;
    std::unique_ptr<CConfigManger> m_config;
};

struct TextCase
{
    const char *language;
    unsigned id;
    QString expected;
};

// LanguageTextTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TextLookup : public LanguageTextTest, public ::testing::WithParamInterface<TextCase>
{
};

} // namespace

TEST_P(TextLookup, GivesEntryIdPlusLanguage)
{
    const TextCase &c = GetParam();
    setLanguageName(QString::fromUtf8(c.language));
    m_config->LoadLanguage();
    EXPECT_EQ(m_config->LoadString(c.id), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextLookup,
    ::testing::Values(TextCase{"Simplified Chinese", 1, QStringLiteral("视频会议")},
                      TextCase{"English", 1, QStringLiteral("Video Conference")},
                      TextCase{"Traditional Chinese", 1, QStringLiteral("視訊會議")},
                      TextCase{"English", 760, QStringLiteral("OK")},
                      TextCase{"Traditional Chinese", 760, QStringLiteral("確定")},
                      // escapes in the table
                      TextCase{"English", 5120, QStringLiteral("Test\tTab")},
                      TextCase{"Traditional Chinese", 5120, QStringLiteral("測試\n換行")},
                      // a name in other letters, or an unknown name, is the first language
                      TextCase{"english", 1, QStringLiteral("视频会议")},
                      TextCase{"Deutsch", 760, QStringLiteral("确定")},
                      // id 0, a missing id and an empty text
                      TextCase{"English", 0, QStringLiteral("Not found")},
                      TextCase{"English", 4, QStringLiteral("Not found")},
                      TextCase{"Simplified Chinese", 40, QStringLiteral("Not found")},
                      TextCase{"English", 40, QStringLiteral("only English")}));

// Until a language is chosen the desktop's locale decides; a saved choice wins over it.
TEST_F(LanguageTextTest, FirstRunFollowsTheDesktopLocale)
{
    struct LocaleCase
    {
        QLocale locale;
        int index;
    };
    // The script outweighs the territory: traditional script in China gives 2. Locales that are
    // not Chinese give 1, English, unlike an unknown saved name, which gives the first language.
    const LocaleCase cases[] = {
        {QLocale(QLocale::Chinese, QLocale::China), 0},
        {QLocale(QLocale::Chinese, QLocale::Singapore), 0},
        {QLocale(QLocale::Chinese, QLocale::Taiwan), 2},
        {QLocale(QLocale::Chinese, QLocale::HongKong), 2},
        {QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::China), 2},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1},
        {QLocale(QLocale::German, QLocale::Germany), 1},
        {QLocale::c(), 1},
    };
    const QLocale saved;
    for (const LocaleCase &c : cases) {
        QLocale::setDefault(c.locale);
        // Each pass relies on LoadLanguage not saving what the locale gave; a name saved in the
        // first pass would win over the locales after it.
        m_config->LoadLanguage();
        EXPECT_EQ(m_config->GetUiValue(), c.index) << qPrintable(c.locale.name());
    }
    // The locale alone would give 2, so a result of 1 can only come from the saved name.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::Taiwan));
    setLanguageName(QStringLiteral("English"));
    m_config->LoadLanguage();
    EXPECT_EQ(m_config->GetUiValue(), 1);
    QLocale::setDefault(saved);
}

namespace {

// A window that counts the language changes it hears of.
class LanguageListener : public QWidget
{
public:
    int changes = 0;

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++changes;
        QWidget::changeEvent(event);
    }
};

} // namespace

// Qt's own texts (here a standard button's) follow the program's language, and every window
// hears of a change, so that it fetches its texts again.
TEST_F(LanguageTextTest, QtTextsFollowTheLanguageAndWindowsHearOfTheChange)
{
    setLanguageName(QStringLiteral("Simplified Chinese"));
    m_config->LoadLanguage();
    LanguageListener window;
    // Delivers language events still queued from the load, so that the count starts from zero at
    // the first switch.
    QCoreApplication::processEvents();
    window.changes = 0;
    // Builds a new box on each call, so the text comes from the translation in force now and not
    // from an older button.
    const auto cancelText = [] {
        return QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text();
    };
    EXPECT_EQ(cancelText(), QStringLiteral("取消"));

    // Starting from 0, each step names another index than the one before and so is a real change.
    // Steps 2 and 0 expect the same word; between them only the window's count shows the switch.
    const struct
    {
        int index;
        QString cancel;
    } steps[] = {{1, QStringLiteral("&Cancel")}, {2, QStringLiteral("取消")},
                 {0, QStringLiteral("取消")}};
    int expected = 0;
    for (const auto &step : steps) {
        m_config->SetLanguage(step.index);
        QCoreApplication::processEvents();
        // The shortcut mark is dropped on both sides, since not every platform theme keeps it in
        // button texts.
        EXPECT_EQ(cancelText().remove(u'&'), QString(step.cancel).remove(u'&')) << step.index;
        // One switch may send more than one event, so the count has to grow but not by an exact
        // number.
        EXPECT_GT(window.changes, expected) << step.index;
        expected = window.changes;
    }
    // Qt's file chooser speaks traditional Chinese too.
    m_config->SetLanguage(2);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("開啟"));
    m_config->SetLanguage(0);
}

TEST_F(LanguageTextTest, TextsAreCutAt260Characters)
{
    // No name is saved, so the default locale must be one that gives index 0: only that column of
    // entry 43 holds the 300 letters to be cut to 260.
    m_config->LoadLanguage();
    const QString text = m_config->LoadString(43);
    EXPECT_EQ(text.size(), CConfigManger::kMaxTextLength);
    EXPECT_EQ(text, QString(260, u'z'));
}

TEST_F(LanguageTextTest, MissingBundleGivesNotFound)
{
    m_config->SetLanguageLibPath(m_home.path() + "/absent.rcc");
    m_config->LoadLanguage();
    EXPECT_FALSE(m_config->IsLanguageLoaded());
    EXPECT_EQ(m_config->LoadString(1), QStringLiteral("Not found"));
}

TEST_F(LanguageTextTest, NotLoadedGivesNotFound)
{
    EXPECT_EQ(m_config->LoadString(1), QStringLiteral("Not found"));
}

TEST_F(LanguageTextTest, BrokenTableGivesNotFound)
{
    // The bundle itself is well made; its one row has two texts instead of three, so it is the
    // table that fails.
    const QString broken = MakeBundle(m_home.path(), QStringLiteral("Broken.rcc"),
                                      {{QLatin1String(CLanguageTable::kTablePath),
                                        QByteArray("1\tone\ttwo\n")}});
    ASSERT_FALSE(broken.isEmpty());
    m_config->SetLanguageLibPath(broken);
    m_config->LoadLanguage();
    EXPECT_EQ(m_config->LoadString(1), QStringLiteral("Not found"));
}

TEST_F(LanguageTextTest, SetLanguageSwitchesAndSavesOnce)
{
    m_config->LoadLanguage();
    const QString ini = m_config->GetClientIniPath();

    m_config->SetLanguage(1);
    EXPECT_EQ(m_config->GetUiValue(), 1);
    EXPECT_EQ(m_config->LoadString(760), QStringLiteral("OK"));
    EXPECT_EQ(Profile::GetPrivateProfileString("Language", "Language", "", ini), "English");

    // The same index writes nothing: a hand edit in between stays.
    ASSERT_TRUE(Profile::WritePrivateProfileString("Language", "Language", "marker", ini));
    // The index in memory is still 1, so nothing is written; a second save would turn the marker
    // back into English.
    m_config->SetLanguage(1);
    EXPECT_EQ(Profile::GetPrivateProfileString("Language", "Language", "", ini), "marker");

    m_config->SetLanguage(2);
    EXPECT_EQ(m_config->LoadString(760), QStringLiteral("確定"));
    EXPECT_EQ(Profile::GetPrivateProfileString("Language", "Language", "", ini),
              "Traditional Chinese");
}

TEST_F(LanguageTextTest, SetLanguageIgnoresUnknownIndexes)
{
    m_config->LoadLanguage();
    // The valid indexes are 0 to 2: -1 and 3 lie just outside, 7 further off.
    for (int index : {-1, 3, 7}) {
        m_config->SetLanguage(index);
        EXPECT_EQ(m_config->GetUiValue(), 0) << index;
        EXPECT_EQ(m_config->LoadString(1), QStringLiteral("视频会议")) << index;
    }
}

struct ParseCase
{
    const char *name;
    QByteArray text;
    bool ok;
};

class LanguageTableParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(LanguageTableParse, AcceptsOnlyWellFormedTables)
{
    QHash<unsigned, QString> entries;
    QString error;
    EXPECT_EQ(CLanguageTable::Parse(GetParam().text, entries, &error), GetParam().ok) << error.toStdString();
    if (!GetParam().ok) {
        // A failure must leave no partial result: in the Duplicate case the first row is good, yet
        // the second row's error has to leave the table empty.
        EXPECT_TRUE(entries.isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}

// Good also shows that a carriage return, an empty line and a # line are accepted. In Overlap, id
// 1 covers 1 to 3, so a row with id 3 collides, while the id 4 in Good is the first free one.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageTableParse,
    ::testing::Values(ParseCase{"Good", "1\ta\tb\tc\r\n\n# note\n4\td\te\tf\n", true},
                      ParseCase{"TooFewTexts", "1\ta\tb\n", false},
                      ParseCase{"TooManyTexts", "1\ta\tb\tc\td\n", false},
                      ParseCase{"IdZero", "0\ta\tb\tc\n", false},
                      ParseCase{"IdNotANumber", "x\ta\tb\tc\n", false},
                      ParseCase{"Duplicate", "1\ta\tb\tc\n1\ta\tb\tc\n", false},
                      ParseCase{"Overlap", "1\ta\tb\tc\n3\ta\tb\tc\n", false}),
    [](const auto &info) { return std::string(info.param.name); });
