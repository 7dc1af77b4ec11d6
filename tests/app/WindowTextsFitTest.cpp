// Every window and dialog of the program in English and in traditional Chinese, at display
// scale 1.0 and 2.0: no label, button, tab or edit cue has its text cut. The room comes from
// the real controller on the loopback service; the room in English is also photographed.
#include "support/LookSettings.h"
#include "support/LoopbackRoomFixture.h"
#include "support/TextFit.h"

#include "common/TestSupport.h"
#include "foundation/AppSettings.h"
#include "foundation/DisplayScale.h"
#include "foundation/FoundationConstants.h"
#include "login/DlgConfList.h"
#include "login/DlgLogin.h"
#include "login/DlgLoginInput.h"
#include "login/DlgNetSet.h"
#include "login/DlgSysSet.h"
#include "login/DlgSysSetChild.h"
#include "web/DlgWebAddressBook.h"
#include "web/DlgWebConfList.h"
#include "web/DlgWebMain.h"
#include "web/WebConfControl.h"
#include "interfaces/RecordText.h"
#include "media/DlgTestAVideo.h"
#include "room/DlgChairPws.h"
#include "room/DlgControlBar.h"
#include "room/DlgStatusBar.h"
#include "ui/BCMenu.h"
#include "ui/BCMenuData.h"
#include "ui/DlgPopMsg.h"
#include "ui/EditXP.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QMap>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <cstring>
#include <memory>
#include <vector>
#include <functional>

namespace {

struct FitCase
{
    int language; // 1 English, 2 traditional Chinese
    double scale;
};

// The loopback room, opened in a language and at a display scale (both restored after).
class LanguageRoom : public XMainFrameRoomTest
{
protected:
    explicit LanguageRoom(FitCase fitCase) : m_case(fitCase) {}

    void SetUp() override
    {
        m_look.emplace(m_case.language, m_case.scale);
        XMainFrameRoomTest::SetUp();
    }
    void TearDown() override
    {
        XMainFrameRoomTest::TearDown();
        m_look.reset();
    }

    FitCase m_case;
    std::optional<LookSettings> m_look;
};

class WindowTextsFit : public LanguageRoom, public ::testing::WithParamInterface<FitCase>
{
protected:
    WindowTextsFit() : LanguageRoom(GetParam()) {}

    // Checks every window that shows now, and every modal one that open runs, then closes
    // the modal ones.
    void Check(const char *what, const std::function<void()> &open)
    {
        QTimer modal;
        modal.setInterval(20);
        QObject::connect(&modal, &QTimer::timeout, [&] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                CheckShown(what);
                if (auto *dialog = qobject_cast<QDialog *>(box))
                    dialog->reject();
                else
                    box->close();
            }
        });
        modal.start();
        open();
        QCoreApplication::processEvents();
        CheckShown(what);
    }

    void CheckShown(const char *what)
    {
        QCoreApplication::sendPostedEvents();
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            for (const QString &cut : TextFit::CutTexts(window)) {
                if (!m_cuts.contains(cut))
                    m_cuts.insert(cut, QLatin1String(what));
            }
        }
    }

    QMap<QString, QString> m_cuts; // cut text -> what was opened when it showed
};

} // namespace

TEST_P(WindowTextsFit, NoTextIsCut)
{
    // The front windows: log-in (both modes), server settings (both forms), the conference
    // list, the web portal's list, a message box with OK and Cancel, the chair password.
    {
        CDlgLogin login;
        login.InitDialog();
        Check("log-in", [&] { login.show(); });
        Check("log-in by number", [&] { login.Form()->ShowJoinMode(); });
        login.hide();
    }
    for (const bool serversOnly : {false, true}) {
        CDlgNetSet netSet;
        netSet.SetServersOnly(serversOnly);
        netSet.InitDialog();
        Check(serversOnly ? "server list" : "server settings", [&] { netSet.show(); });
    }
    {
        CDlgConfList list;
        ST_CONF_ITEM item{};
        item.confId = 10001;
        item.joinable = 1;
        list.SetConfData({item}, 1, QStringLiteral("user"));
        list.InitDialog();
        list.FillConfItems();
        Check("conference list", [&] { list.show(); });
    }
    {
        CDlgWebMain web;
        web.InitDialog();
        Check("web conferences", [&] { web.show(); });
    }
    {
        // The portal's contacts page in both its modes.
        CDlgWebAddressBook contacts(nullptr);
        Check("contacts", [&] { contacts.show(); });
        Check("contact requests", [&] { contacts.EnterRequestMode(); });
    }
    {
        // A card of the portal's list with the scenario's conference names, as wide as the
        // list gives it; a name too long for any card is cut with its tooltip.
        QWidget list;
        list.resize(Scaled(700), Scaled(4 * 70));
        const char *names[] = {"Password conference", "Closed conference", "密码会议",
                               "A conference whose name is much longer than any card could "
                               "show on its row"};
        std::vector<std::unique_ptr<CWebConfControl>> cards;
        int row = 0;
        for (const char *name : names) {
            auto card = std::make_unique<CWebConfControl>();
            card->Create(1000 + 40 * row, &list);
            ST_WEB_CONF_INFO info{};
            info.confId = 10002 + uint32_t(row);
            info.confType = 2;
            RecordText::SetWide(info.confName, QString::fromUtf8(name));
            card->SetConf(info);
            card->Layout(QRect(0, Scaled(70) * row, Scaled(700), Scaled(70)));
            card->UpdateState(true);
            cards.push_back(std::move(card));
            ++row;
        }
        Check("portal cards", [&] { list.show(); });
    }
    {
        CDlgWebMain web;
        web.InitDialog();
        web.show();
        ST_WEB_CONF_INFO info{};
        info.confId = 10002;
        info.confType = 2;
        RecordText::SetWide(info.confName, QStringLiteral("Password conference"));
        RecordText::SetWide(info.confDesc, QStringLiteral("Design review of the new client"));
        std::strcpy(info.plan, "1,3,5");
        Check("conference details", [&] { web.ListPage()->ShowDetail(info); });
        Check("booking page", [&] { web.ListPage()->OpenBooking(); });
        web.hide();
    }
    {
        CDlgPopMsg box(GetLangString(1), GetLangString(1036), 0, 1, nullptr, false);
        box.InitDialog();
        Check("message box", [&] { box.show(); });
    }
    {
        // The booking's confirmation: the new conference's number, OK and Cancel.
        CDlgPopMsg box(GetLangString(1), GetLangString(10427) + QStringLiteral("10004"), 0, 1,
                       nullptr, false);
        box.InitDialog();
        Check("booking confirmation", [&] { box.show(); });
    }
    {
        QString password;
        CDlgChairPws prompt(754, 82, &password, nullptr);
        Check("chair password", [&] { prompt.show(); });
    }

    // The room and what it opens, with a participant given the floor: the speakers pane
    // shows his row with its state word.
    constexpr uint16_t kAlice = 1000;
    Service().GrantFloor(kOpenConf, kAlice);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_list->GetUserState(kAlice) == 2; }, 10000));
    const QSize size(int(1280 * g_fExchangePW), int(760 * g_fExchangePW));
    m_room->resize(size);
    Check("room", [&] { m_room->show(); });
    const std::pair<const char *, UINT> commands[] = {
        {"bulletin", CQVClientDlg::IdBulletin},
        {"conference settings", CQVClientDlg::IdConferenceSettings},
        {"roll call", CQVClientDlg::IdRollCall},
        {"H.323 call", CQVClientDlg::IdH323Call},
        {"chat groups", CQVClientDlg::IdChatGroups},
        {"rotation settings", CQVClientDlg::IdRotationSettings},
        {"rotation filter", CQVClientDlg::IdRotationFilter},
        {"page turning settings", CQVClientDlg::IdPageTurnSettings},
    };
    for (const auto &[what, id] : commands)
        Check(what, [&, id = id] { m_room->OnCommand(id); });
    Check("system settings", [&] { m_room->GetSysSetDialog()->ShowCentered(); });
    Check("device settings", [&] { m_room->ShowDeviceSettings(); });
    Check("audio and video test", [&] { m_room->ShowTestDialog(); });
    Check("own user card", [&] { m_room->ShowOwnUserCard(); });

    QStringList cuts;
    for (auto it = m_cuts.cbegin(); it != m_cuts.cend(); ++it)
        cuts << QStringLiteral("%1 (%2)").arg(it.key(), it.value());
    EXPECT_TRUE(cuts.isEmpty()) << qPrintable(cuts.join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndScales, WindowTextsFit,
                         ::testing::Values(FitCase{1, 1.0}, FitCase{1, 2.0}, FitCase{2, 1.0},
                                           FitCase{2, 2.0}),
                         [](const ::testing::TestParamInfo<FitCase> &info) {
                             return std::string(info.param.language == 1 ? "English"
                                                                         : "Traditional")
                                    + (info.param.scale > 1.5 ? "Scale2" : "Scale1");
                         });

namespace {

class EnglishRoom : public LanguageRoom
{
protected:
    EnglishRoom() : LanguageRoom({1, 1.0}) {}
};

} // namespace

// The room in English: its title, bar buttons and menus, as the user sees them.
TEST_F(EnglishRoom, SpeaksEnglish)
{
    m_room->resize(1280, 760);
    m_room->show();
    QCoreApplication::processEvents();
    CDlgControlBar *bar = m_room->GetControlBar();
    ASSERT_NE(bar, nullptr);
    // The hot-line button shows only with a hot line configured.
    const QString savedHotLine = g_AppInfo.strHotLine;
    g_AppInfo.strHotLine = QStringLiteral("400-800-1234");
    bar->RefreshAll();
    g_AppInfo.strHotLine = savedHotLine;
    QStringList labels;
    for (QWidget *child : bar->findChildren<QWidget *>()) {
        if (auto *label = dynamic_cast<CTransparentStatic *>(child))
            labels << label->GetWindowText();
    }
    EXPECT_TRUE(labels.contains(QStringLiteral("Video Conference-Open conference(ID:10001)")))
        << qPrintable(labels.join(u'|'));
    EXPECT_EQ(bar->Button(CDlgControlBar::IdMorePanel)->text(), QStringLiteral("More"));
    EXPECT_EQ(bar->Button(CDlgControlBar::IdSettings)->toolTip(), QStringLiteral("System settings"));
    EXPECT_EQ(bar->Button(CDlgControlBar::IdHotLine)->ShownText(), QStringLiteral("Hot line"));

    // The menus: the pop-ups' titles and items come from the language table.
    const std::unique_ptr<BCMenu> manage = m_room->BuildMenu(144);
    ASSERT_EQ(manage->GetMenuItemCount(), 3);
    EXPECT_EQ(manage->GetMenuData(0)->text, QStringLiteral("Manage"));
    EXPECT_EQ(manage->GetSubMenu(0)->GetMenuData(0)->text, QStringLiteral("Become administrator"));
    const std::unique_ptr<BCMenu> layout = m_room->BuildMenu(188);
    EXPECT_EQ(layout->GetMenuData(4)->text, QStringLiteral("One window"));

    const QImage shot = m_room->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(TestSupport::OutputDir() + QStringLiteral("/room-english.png"));
    // The title band's buttons: a white icon and a white caption on the dark band.
    const QRect settings = bar->Button(CDlgControlBar::IdHotLine)->geometry().translated(
        bar->mapTo(m_room, QPoint(0, 0)));
    int white = 0;
    int dark = 0;
    for (int y = settings.top(); y <= settings.bottom(); ++y) {
        for (int x = settings.left(); x <= settings.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            white += c.red() > 230 && c.green() > 230 && c.blue() > 230;
            dark += c == QColor(0x33, 0x33, 0x33);
        }
    }
    EXPECT_GT(dark, settings.width() * settings.height() / 2) << "band";
    EXPECT_GT(white, 20) << "icon and caption";
}

namespace {

bool HasChinese(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3000 && u <= 0x303F)
               || (u >= 0xFF00 && u <= 0xFFEF);
    });
}

// The texts a window shows now: its title and the texts of its visible controls.
QStringList ShownTexts(QWidget *window)
{
    QStringList texts{window->windowTitle()};
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window))
            continue;
        if (auto *label = dynamic_cast<CTransparentStatic *>(w))
            texts << label->GetWindowText();
        else if (auto *button = dynamic_cast<CQvPngButton *>(w))
            texts << button->ShownText();
        else if (auto *edit = dynamic_cast<CEditXP *>(w))
            texts << (edit->IsCueShown() ? edit->GetCueText() : QString());
        else if (auto *label = qobject_cast<QLabel *>(w))
            texts << label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts << button->text();
    }
    texts.removeAll(QString());
    return texts;
}

class ChineseRoom : public LanguageRoom
{
protected:
    ChineseRoom() : LanguageRoom({0, 1.0}) {}
};

} // namespace

// A user in a simplified-Chinese room picks English in the system settings: the room, its
// audio and video test, the log-in window with its form, the server settings, the conference list and the web list,
// made before, all speak English from then on, and so do Qt's standard buttons.
TEST_F(ChineseRoom, ChoosingEnglishInTheSettingsSwitchesEveryWindow)
{
    CDlgLogin login;
    login.InitDialog();
    CDlgNetSet netSet;
    netSet.InitDialog();
    CDlgConfList list;
    list.InitDialog();
    CDlgWebMain web;
    web.InitDialog();
    m_room->resize(1280, 760);
    m_room->show();
    m_room->ShowTestDialog();
    QWidget *avTest = m_room->GetTestDialog();
    ASSERT_NE(avTest, nullptr);
    CDlgSysSet *settings = m_room->GetSysSetDialog();
    settings->ShowCentered();
    QCoreApplication::processEvents();
    ASSERT_TRUE(HasChinese(ShownTexts(m_room).join(u'|')));

    auto *language = qobject_cast<QComboBox *>(settings->Page()->Control(CDlgSysSetChild::IdLanguage));
    ASSERT_NE(language, nullptr);
    language->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(CConfigManger::Instance().GetUiValue(), 1);

    for (QWidget *window : {static_cast<QWidget *>(m_room), static_cast<QWidget *>(settings),
                            avTest,
                            static_cast<QWidget *>(&login), static_cast<QWidget *>(&netSet),
                            static_cast<QWidget *>(&list), static_cast<QWidget *>(&web)}) {
        window->show();
        QCoreApplication::processEvents();
        QStringList chinese = ShownTexts(window);
        chinese.removeIf([](const QString &text) { return !HasChinese(text); });
        // The language list names each language in its own script; the room's notices of
        // what participants did stay in the language they were written in.
        chinese.removeAll(QStringLiteral("简体中文"));
        chinese.removeAll(QStringLiteral("繁體中文"));
        static const QRegularExpression participant(QStringLiteral("Alice|Bob|Carol|Dave"));
        chinese.removeIf([](const QString &text) { return text.contains(participant); });
        EXPECT_TRUE(chinese.isEmpty()) << window->metaObject()->className() << ": "
                                       << qPrintable(chinese.join(u'|'));
        if (window != m_room && window != settings && window != avTest)
            window->hide();
    }
    EXPECT_EQ(login.Form()->JoinButton()->text(), GetLangString(3406));
    EXPECT_EQ(GetLangString(3406), QStringLiteral("Join"));
    const QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'),
              QStringLiteral("Cancel"));
}
