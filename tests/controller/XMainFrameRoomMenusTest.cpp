// The room's menus in a room open on the loopback service: the administration, layout and tray
// menus take their captions from the language texts, so a language switch shows in the next
// menu; the tray menu as the tray's right click opens it.
#include "support/LoopbackRoomFixture.h"

#include "common/TestSupport.h"
#include "foundation/ConfigManger.h"
#include "room/QVClientDlg.h"
#include "ui/BCMenu.h"
#include "ui/BCMenuData.h"

#include <QApplication>
#include <QTimer>

namespace {

QStringList Captions(const BCMenu &menu)
{
    QStringList texts;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        texts << menu.GetMenuData(i)->text;
        if (const BCMenu *sub = menu.GetSubMenu(i))
            texts << Captions(*sub);
    }
    return texts;
}

QStringList Texts(std::initializer_list<unsigned> ids)
{
    QStringList texts;
    for (unsigned id : ids)
        texts << GetLangString(id);
    return texts;
}

class RoomMenus : public XMainFrameRoomTest
{
protected:
    void SetUp() override
    {
        CConfigManger &config = CConfigManger::Instance();
        config.LoadLanguage();
        m_oldLanguage = config.GetUiValue();
        config.SetLanguage(0);
        XMainFrameRoomTest::SetUp();
    }
    void TearDown() override
    {
        XMainFrameRoomTest::TearDown();
        CConfigManger::Instance().SetLanguage(m_oldLanguage);
    }

    // The captions of the tray menu that the tray's right click opens (the menu runs its own
    // loop; it is read and closed from inside that loop).
    QStringList TrayMenuCaptions()
    {
        QStringList captions;
        QTimer::singleShot(0, m_room, [&captions] {
            if (auto *menu = dynamic_cast<BCMenu *>(QApplication::activePopupWidget())) {
                captions = Captions(*menu);
                menu->close();
            }
        });
        m_room->SendMessage(CQVClientDlg::WM_TRAY_NOTIFY, 2020, 0x204);
        return captions;
    }

    int m_oldLanguage = 0;
};

} // namespace

TEST_F(RoomMenus, ALanguageSwitchChangesTheRoomMenusCaptions)
{
    const auto expected = [] {
        return std::vector<QStringList>{
            // A participant: the rights item applies for them.
            Texts({9400, 9409, 9415, 9418, 9421, 9424, 9427, 9430, 9433, 7300, 9403, 9436,
                   9439, 9442, 9445, 9448, 9451, 9406, 9454, 9457, 9460}),
            Texts({9463, 9466, 9469, 9472, 9475, 9478, 9481, 9484, 9487, 9490, 6730, 6742,
                   9493, 9496}),
            Texts({5018, 1036}),
        };
    };
    const std::vector<QStringList> chinese = expected();
    EXPECT_EQ(Captions(*m_room->BuildMenu(144)), chinese[0]);
    EXPECT_EQ(Captions(*m_room->BuildMenu(188)), chinese[1]);
    EXPECT_EQ(TrayMenuCaptions(), chinese[2]);

    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        CConfigManger::Instance().SetLanguage(language);
        const std::vector<QStringList> now = expected();
        EXPECT_NE(now[0], chinese[0]);
        EXPECT_EQ(Captions(*m_room->BuildMenu(144)), now[0]);
        EXPECT_EQ(Captions(*m_room->BuildMenu(188)), now[1]);
        EXPECT_EQ(TrayMenuCaptions(), now[2]);
    }
    // In English, as the user reads them.
    CConfigManger::Instance().SetLanguage(1);
    const QStringList manage = Captions(*m_room->BuildMenu(144));
    EXPECT_EQ(manage.value(0), QStringLiteral("Manage"));
    EXPECT_EQ(manage.value(1), QStringLiteral("Become administrator"));
}
