// The marquee notice's narrow bytes: cut after the last whole character within 241 bytes.
#include "conference/MarqueeNotice.h"

#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

namespace {

struct CutCase
{
    const char *name;
    int mode;
    QString text;
    int bytes;        // the notice's length in the text mode
    QString shown;    // what another client decodes
};

class MarqueeCutTable : public ::testing::TestWithParam<CutCase>
{
protected:
    void SetUp() override { m_mode = CTextConvert::TextModeValue(); }
    void TearDown() override { CTextConvert::SetTextModeValue(m_mode); }
    int m_mode = 0;
};

const QString kHundredChinese = QString(100, QChar(0x4F1A));

TEST_P(MarqueeCutTable, CutsAtACharacterWithinTheField)
{
    const CutCase c = GetParam();
    CTextConvert::SetTextModeValue(c.mode);
    const QByteArray narrow = MarqueeNotice::ToNarrow(c.text);
    EXPECT_EQ(narrow.size(), c.bytes);
    EXPECT_LE(narrow.size(), MarqueeNotice::kMaxBytes);
    EXPECT_EQ(CTextConvert::ToWide(narrow), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MarqueeCutTable,
    ::testing::Values(
        // 100 Chinese characters fit in GBK (200 bytes); in UTF-8 only 80 of them (240 bytes).
        CutCase{"gbk_hundred_chinese", CTextConvert::ModeGbk, kHundredChinese, 200, kHundredChinese},
        CutCase{"utf8_hundred_chinese", CTextConvert::ModeUtf8, kHundredChinese, 240,
                QString(80, QChar(0x4F1A))},
        // One ASCII letter first: 241 bytes exactly.
        CutCase{"utf8_letter_first", CTextConvert::ModeUtf8, QStringLiteral("a") + kHundredChinese,
                241, QStringLiteral("a") + QString(80, QChar(0x4F1A))},
        // Two letters first: the 81st character would reach byte 242, so it stays out.
        CutCase{"utf8_two_letters_first", CTextConvert::ModeUtf8,
                QStringLiteral("ab") + kHundredChinese, 239,
                QStringLiteral("ab") + QString(79, QChar(0x4F1A))},
        // A character outside the basic plane (4 bytes) is never split.
        CutCase{"utf8_emoji", CTextConvert::ModeUtf8,
                QString(238, u'x') + QString::fromUcs4(U"\U0001F600"), 238, QString(238, u'x')},
        CutCase{"short", CTextConvert::ModeUtf8, QStringLiteral("Break"), 5,
                QStringLiteral("Break")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
