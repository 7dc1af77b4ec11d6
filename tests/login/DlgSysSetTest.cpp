#include "login/DlgSysSet.h"
#include "login/DlgSysSetChild.h"
#include "login/SysSetOptions.h"

#include "support/PictureCheck.h"
#include "common/TestSupport.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "platform/Colorref.h"
#include "platform/Profile.h"
#include "ui/ComboBoxXP.h"
#include "ui/EditXP.h"
#include "ui/QvPngButton.h"
#include "ui/SkinScrollBar.h"
#include "ui/ToolkitTheme.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTouchEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <climits>

namespace {

void Mouse(QWidget *widget, QEvent::Type type, QPoint at)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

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

// The current section's button is lit: the page's white behind it and its text in the pressed
// colour (blue), where the others show the column's colour and grey text.
TEST_F(DlgSysSetTest, TheCurrentSectionsButtonIsLit)
{
    const auto look = [&](int section) {
        const QImage face = m_dialog.SectionButton(section)->grab().toImage().convertToFormat(
            QImage::Format_RGB32);
        bool lit = false;
        for (int y = 0; y < face.height(); ++y) {
            for (int x = 0; x < face.width(); ++x) {
                const QColor c = face.pixelColor(x, y);
                lit = lit || (c.blue() > 200 && c.green() > 100 && c.green() < 170
                              && c.red() < 100);
            }
        }
        return std::make_pair(face.pixelColor(Scaled(4), Scaled(4)), lit);
    };
    for (const int current : {0, 3}) {
        SCOPED_TRACE(current);
        m_dialog.SelectSection(current);
        for (int section = 0; section < 6; ++section) {
            const auto [corner, blueText] = look(section);
            EXPECT_EQ(corner, section == current ? QColor(Qt::white) : QColor(238, 243, 250))
                << section;
            EXPECT_EQ(blueText, section == current) << section;
        }
    }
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

// The frame's skinned bar scrolls the page as the page's own bar would, and follows the page
// when the wheel scrolls it.
TEST_F(DlgSysSetTest, SkinnedScrollBarAndPageMoveTogether)
{
    CSkinScrollBar *bar = m_dialog.ScrollBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->ScrollInfo().nMax, int(SysSetOptions::kScrollMax * g_fExchangePW));
    Wheel(-120);
    EXPECT_EQ(bar->ScrollInfo().nPos, m_page->Position());

    // One click on the down arrow: one line further.
    const int before = m_page->Position();
    const QPoint down(bar->Thickness() / 2, bar->height() - 2);
    Mouse(bar, QEvent::MouseButtonPress, down);
    Mouse(bar, QEvent::MouseButtonRelease, down);
    EXPECT_EQ(m_page->Position(), before + Scaled(SysSetOptions::kLineStep));

    // The thumb dragged to the end reaches the bottom and lights the last section.
    const QPoint thumb = bar->PartRect(SB_THUMBTRACK).center();
    Mouse(bar, QEvent::MouseButtonPress, thumb);
    Mouse(bar, QEvent::MouseMove, QPoint(thumb.x(), bar->height() - 1));
    Mouse(bar, QEvent::MouseButtonRelease, QPoint(thumb.x(), bar->height() - 1));
    EXPECT_EQ(m_page->Position(), SysSetOptions::ClampPosition(INT_MAX, g_fExchangePW));
    EXPECT_EQ(Checked(), 5);
    EXPECT_EQ(bar->ScrollInfo().nPos, m_page->Position());

    // A section button moves the bar's thumb with the page.
    m_dialog.OnSectionButton(1);
    EXPECT_EQ(bar->ScrollInfo().nPos, SysSetOptions::SectionPosition(1, g_fExchangePW));
}

TEST_F(DlgSysSetTest, RefreshShowsTheDataDirectoryForAnEmptyPath)
{
    g_AppInfo.strRecordPath.clear();
    g_AppInfo.strPhotoPath = QStringLiteral("/tmp/snapshots");
    g_AppInfo.nShowDefault = 1;
    m_dialog.ShowCentered();
    EXPECT_TRUE(m_dialog.isVisible());
    auto *record = static_cast<CEditXP *>(m_page->Control(CDlgSysSetChild::IdRecordEdit));
    auto *photo = static_cast<CEditXP *>(m_page->Control(CDlgSysSetChild::IdPhotoEdit));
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
    EXPECT_TRUE(TestSupport::WaitFor([&] { return m_page->ShownOverPan() == 0; }, 10000));
}

namespace {

class ScaleGuard
{
public:
    explicit ScaleGuard(double scale) : m_old(g_fExchangePW) { g_fExchangePW = scale; }
    ~ScaleGuard() { g_fExchangePW = m_old; }

private:
    double m_old;
};

class SysSetLook : public ::testing::TestWithParam<double>
{
};

// The settings window at the display scales the program uses, as the skin draws it: the
// frame's left column, the skinned scroll bar, the flat combo boxes and edits.
TEST_P(SysSetLook, ShowsTheSkinsControls)
{
    const double scale = GetParam();
    ScaleGuard guard(scale);
    CConfigManger::Instance().LoadLanguage();
    CDlgSysSet dialog;
    dialog.ShowCentered();
    CDlgSysSetChild *page = dialog.Page();

    // Only the toolkit's controls.
    for (QScrollBar *bar : dialog.findChildren<QScrollBar *>())
        EXPECT_NE(bar->window(), &dialog) << "only inside a combo box's drop-down list";
    for (QComboBox *combo : dialog.findChildren<QComboBox *>())
        EXPECT_TRUE(dynamic_cast<CComboBoxXP *>(combo));
    for (QLineEdit *edit : dialog.findChildren<QLineEdit *>())
        EXPECT_TRUE(dynamic_cast<CEditXP *>(edit));

    const QImage shot = Picture::Shot(
        dialog, QStringLiteral("DlgSysSet-x%1.png").arg(int(scale)));
    ASSERT_EQ(shot.size(), QSize(Scaled(680), Scaled(500)));

    // The title band in the skin's colour, the left column under the section buttons.
    EXPECT_EQ(shot.pixelColor(Scaled(300), ToolkitTheme::TitleHeight() / 2),
              ColorFromRef(ToolkitTheme::AccentColor()));
    EXPECT_EQ(shot.pixelColor(Scaled(50), Scaled(420)), QColor(238, 243, 250));

    // The skinned bar at the right edge: arrows with their glyph, the thumb at the top of the
    // track in the skin's thumb colour and the track below it.
    CSkinScrollBar *bar = dialog.ScrollBar();
    const QRect barRect = Picture::RectIn(bar, &dialog);
    EXPECT_EQ(barRect.left(), Scaled(662));
    EXPECT_EQ(barRect.width(), Scaled(18));
    EXPECT_TRUE(barRect.right() < shot.width());
    const QRect up = bar->PartRect(SB_LINEUP, true).translated(barRect.topLeft());
    const QRect down = bar->PartRect(SB_LINEDOWN, true).translated(barRect.topLeft());
    EXPECT_EQ(up.height(), Scaled(15));
    EXPECT_TRUE(Picture::ShowsDetail(shot, up, 2));
    EXPECT_TRUE(Picture::ShowsDetail(shot, down, 2));
    const QRect thumb = bar->PartRect(SB_THUMBTRACK, true).translated(barRect.topLeft());
    ASSERT_GT(thumb.height(), Scaled(6));
    EXPECT_EQ(thumb.top(), up.bottom() + 1);
    EXPECT_TRUE(Picture::Near(shot.pixelColor(thumb.center()), QColor(0xC1, 0xC7, 0xCF), 6));
    const QRect track = bar->PartRect(SB_PAGEDOWN, true).translated(barRect.topLeft());
    EXPECT_TRUE(Picture::Near(shot.pixelColor(track.center()), QColor(0xF0, 0xF1, 0xF3), 6));

    // The combo boxes: a one-pixel frame in the shadow colour and the grey triangle on the
    // drop button, the current item's text inside.
    for (int id : {CDlgSysSetChild::IdFitMode, CDlgSysSetChild::IdLanguage}) {
        auto *combo = static_cast<CComboBoxXP *>(page->Control(id));
        const QRect r = Picture::RectIn(combo, &dialog);
        ASSERT_TRUE(Picture::RectIn(page, &dialog).contains(r)) << id;
        EXPECT_EQ(shot.pixelColor(r.left(), r.center().y()), ColorFromRef(combo->m_clrBorder))
            << id;
        const QRect button = combo->ButtonRect().translated(r.topLeft());
        EXPECT_GT(Picture::Share(shot, button, QColor(0x99, 0x99, 0x99), 24), 0.05) << id;
        EXPECT_TRUE(Picture::ShowsDetail(shot, r.adjusted(1, 1, -button.width(), -1), 3)) << id;
    }
    // The folder fields: the flat edit's frame in the shadow grey around the path.
    for (int id : {CDlgSysSetChild::IdRecordEdit, CDlgSysSetChild::IdPhotoEdit}) {
        const QRect r = Picture::RectIn(page->Control(id), &dialog);
        EXPECT_EQ(shot.pixelColor(r.left(), r.center().y()), QColor(160, 160, 160)) << id;
        EXPECT_EQ(shot.pixelColor(r.center().x(), r.top()), QColor(160, 160, 160)) << id;
        EXPECT_TRUE(Picture::ShowsDetail(shot, r.adjusted(2, 2, -2, -2), 3)) << id;
    }
    dialog.hide();
}

INSTANTIATE_TEST_SUITE_P(Scales, SysSetLook, ::testing::Values(1.0, 2.0));

} // namespace
