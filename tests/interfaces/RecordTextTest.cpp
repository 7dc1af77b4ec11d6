#include "interfaces/CsRecords.h"
#include "interfaces/ImRecords.h"
#include "interfaces/RecordText.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordTextTest, UnterminatedFieldsStopAtTheirEnd)
{
    ST_USER_ITEM_DEPT user{};
    for (char16_t &c : user.name)
        c = u'A';
    user.kind = 'Z';    // the byte after the name must never be read as text
    EXPECT_FALSE(RecordText::IsTerminated(user.name));
    EXPECT_EQ(RecordText::Wide(user.name), QString(32, QLatin1Char('A')));

    ST_CONF_INVITE invite{};
    std::memset(invite.inviterName, 'x', sizeof(invite.inviterName));
    EXPECT_EQ(RecordText::Narrow(invite.inviterName), QByteArray(51, 'x'));
}

TEST(RecordTextTest, WritesKeepATerminator)
{
    ST_USER_ITEM_DEPT user{};
    RecordText::SetWide(user.name, QString(40, QLatin1Char('b')));
    EXPECT_TRUE(RecordText::IsTerminated(user.name));
    EXPECT_EQ(RecordText::Wide(user.name).size(), 31);

    ST_CONF_INVITE invite{};
    RecordText::SetNarrow(invite.confName, "Weekly");
    EXPECT_EQ(RecordText::Narrow(invite.confName), QByteArray("Weekly"));
}

TEST(RecordTextTest, NamesReadBackAsWritten)
{
    // A record's text is in the machine's byte order: a first unit that looks like a
    // byte-order mark is part of the name, never a reason to drop it or swap the rest.
    const QString names[] = {
        QStringLiteral("Guest 12"),
        QString(QChar(0xFEFF)) + QStringLiteral("Ann"),
        QString(QChar(0xFFFE)) + QStringLiteral("Bob"),
        QString::fromUtf16(u"\u674E\u56DB"),
        QString(),
    };
    for (const QString &name : names) {
        ST_USER_ITEM_DEPT user{};
        RecordText::SetWide(user.name, name);
        EXPECT_EQ(RecordText::Wide(user.name), name) << name.size();
    }
}

} // namespace
