#include "login/DlgSysSet.h"
#include "login/DlgSysSetChild.h"
#include "login/SysSetOptions.h"

#include "support/PictureCheck.h"
#include "common/TestSupport.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "platform/Profile.h"
#include "ui/QvPngButton.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

class DlgSysSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = g_AppInfo;
        CConfigManger::Instance().LoadLanguage();
        m_dialog.InitDialog();
        m_page = m_dialog.Page();
        m_page->GetHooks().message = [this](const QString &, const QString &text) {
            m_messages << text;
        };
    }
    void TearDown() override { g_AppInfo = m_saved; }

    void Wheel(int delta)
    {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_page, &event);
    }

    int Checked() const
    {
        for (int section = 0; section < 6; ++section) {
            if (m_dialog.SectionButton(section)->GetCheck())
                return section;
        }
        return -1;
    }

    QString Ini() const { return CConfigManger::Instance().GetClientIniPath(); }

    AppSettings m_saved;
    CDlgSysSet m_dialog;
    CDlgSysSetChild *m_page = nullptr;
    QStringList m_messages;
};

TEST_F(DlgSysSetTest, SectionButtonsScrollThePage)
{
    EXPECT_EQ(Checked(), 0);
    m_dialog.OnSectionButton(3);
    EXPECT_EQ(m_page->Position(), SysSetOptions::SectionPosition(3, g_fExchangePW));
    EXPECT_EQ(Checked(), 3);
    // The button of the section shown does not scroll.
    m_page->ScrollTo(0);
    m_dialog.OnSectionButton(3);
    EXPECT_EQ(m_page->Position(), 0);
    EXPECT_EQ(m_dialog.CurrentSection(), 3);
}

TEST_F(DlgSysSetTest, WheelingDownLightsEverySectionInTurn)
{
    std::vector<int> seen{Checked()};
    for (int turn = 0; turn < 40; ++turn) {
        Wheel(-120);
        if (Checked() != seen.back())
            seen.push_back(Checked());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // At the bottom a further turn changes nothing and reports nothing.
    const int bottom = m_page->Position();
    m_dialog.SelectSection(2);
    Wheel(-120);
    EXPECT_EQ(m_page->Position(), bottom);
    EXPECT_EQ(m_dialog.CurrentSection(), 2);
    Wheel(120);
    EXPECT_LT(m_page->Position(), bottom);
}

TEST_F(DlgSysSetTest, RefreshShowsTheDataDirectoryForAnEmptyPath)
{
    g_AppInfo.strRecordPath.clear();
    g_AppInfo.strPhotoPath = QStringLiteral("/tmp/snapshots");
    g_AppInfo.nShowDefault = 1;
    m_dialog.ShowCentered();
    EXPECT_TRUE(m_dialog.isVisible());
    auto *record = static_cast<QLineEdit *>(m_page->Control(CDlgSysSetChild::IdRecordEdit));
    auto *photo = static_cast<QLineEdit *>(m_page->Control(CDlgSysSetChild::IdPhotoEdit));
    EXPECT_EQ(record->text(), CConfigManger::Instance().GetDataDir());
    EXPECT_EQ(photo->text(), QStringLiteral("/tmp/snapshots"));
    EXPECT_TRUE(static_cast<QCheckBox *>(m_page->Control(CDlgSysSetChild::IdShowNames))
                    ->isChecked());
    // The two paths in their fields and the captions check box, inside the page.
    const QImage shot = Picture::Shot(m_dialog, QStringLiteral("DlgSysSet.png"));
    for (int id : {CDlgSysSetChild::IdRecordEdit, CDlgSysSetChild::IdPhotoEdit,
                   CDlgSysSetChild::IdShowNames}) {
        const QRect field = Picture::RectIn(m_page->Control(id), &m_dialog);
        EXPECT_TRUE(Picture::RectIn(m_page, &m_dialog).contains(field)) << id;
        EXPECT_TRUE(Picture::ShowsDetail(shot, field, 3)) << id;
    }
    m_dialog.hide();
}

TEST_F(DlgSysSetTest, TurningCaptionsOnReappliesTheStoredSwatch)
{
    const struct
    {
        int red, green, blue;
        bool reapplied;
    } cases[] = {{142, 208, 71, true}, {1, 2, 3, false}};
    for (const auto &c : cases) {
        CDlgSysSet dialog;
        dialog.InitDialog();
        CDlgSysSetChild *page = dialog.Page();
        Profile::WritePrivateProfileString("VideoTextColor", "red", QString::number(c.red), Ini());
        Profile::WritePrivateProfileString("VideoTextColor", "green", QString::number(c.green),
                                           Ini());
        Profile::WritePrivateProfileString("VideoTextColor", "blue", QString::number(c.blue),
                                           Ini());
        g_AppInfo.nShowDefault = 0;
        page->Refresh();
        page->OnShowNames();
        EXPECT_EQ(g_AppInfo.nShowDefault, 1);
        EXPECT_EQ(page->ColourChosen(), c.reapplied) << c.red;
        page->OnShowNames();
        EXPECT_EQ(g_AppInfo.nShowDefault, 0);
    }
}

TEST_F(DlgSysSetTest, FolderProblemsAreReportedAndChangeNothing)
{
    g_AppInfo.strPhotoPath = QStringLiteral("/kept");
    m_page->GetHooks().pickFolder = [](const QString &, const QString &) {
        return QStringLiteral("/nonexistent/elsewhere");
    };
    m_page->GetHooks().probe.exists = [](const QString &) { return false; };
    m_page->GetHooks().probe.create = [](const QString &) { return false; };
    m_page->OnBrowse(SysSetOptions::Folder::Snapshot);
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_EQ(g_AppInfo.strPhotoPath, QStringLiteral("/kept"));
    m_page->OnOpenFolder(SysSetOptions::Folder::Snapshot);
    EXPECT_EQ(m_messages.size(), 2);
}

TEST_F(DlgSysSetTest, FeedbackOpensTheAddressWithRoomZero)
{
    Profile::WritePrivateProfileString("feedback", "url", "https://example.org/fb?", Ini());
    QString opened;
    m_page->GetHooks().openAddress = [&](const QString &address) {
        opened = address;
        return true;
    };
    m_page->OnFeedback();
    EXPECT_EQ(opened, QStringLiteral("https://example.org/fb?roomId=0&userId=-1"));
    EXPECT_FALSE(m_page->Control(CDlgSysSetChild::IdFeedback)->isVisibleTo(m_page));
}

} // namespace

// A one-finger pan scrolls by a fifth of the finger's way and lights the sections it passes;
// pulled past the top, the content follows the finger and springs back when it lifts.
TEST_F(DlgSysSetTest, TouchPanScrollsWithOverPanAtTheEnds)
{
    QPointingDevice finger(QStringLiteral("finger"), 1, QInputDevice::DeviceType::TouchScreen,
                           QPointingDevice::PointerType::Finger,
                           QInputDevice::Capability::Position, 1, 0);
    const auto touch = [&](QEvent::Type type, QEventPoint::State state, int y) {
        const QPointF at(Scaled(100), y);
        QTouchEvent event(type, &finger, Qt::NoModifier, {QEventPoint(0, state, at, at)});
        QCoreApplication::sendEvent(m_page, &event);
    };
    m_page->resize(Scaled(420), Scaled(300));
    m_page->ScrollTo(0);
    int y = Scaled(280);
    touch(QEvent::TouchBegin, QEventPoint::State::Pressed, y);
    for (int step = 0; step < 30; ++step) {
        y -= 50;
        touch(QEvent::TouchUpdate, QEventPoint::State::Updated, y);
    }
    EXPECT_EQ(m_page->Position(), 30 * 50 / 5);
    EXPECT_EQ(m_page->ShownOverPan(), 0);
    EXPECT_GT(Checked(), 0);
    touch(QEvent::TouchEnd, QEventPoint::State::Released, y);

    // Past the top: the position stops at 0, the over-pan shows and goes back after the lift.
    m_page->ScrollTo(0);
    touch(QEvent::TouchBegin, QEventPoint::State::Pressed, Scaled(20));
    for (int step = 1; step <= 60; ++step)
        touch(QEvent::TouchUpdate, QEventPoint::State::Updated, Scaled(20) + step * 10);
    EXPECT_EQ(m_page->Position(), 0);
    EXPECT_GT(m_page->ShownOverPan(), 0);
    EXPECT_LE(m_page->ShownOverPan(), m_page->height() / 4);
    touch(QEvent::TouchEnd, QEventPoint::State::Released, Scaled(620));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return m_page->ShownOverPan() == 0; }, 2000));
}
