// The camera strip and the camera settings page.

#include "camera/CameraTestSupport.h"
#include "camera/PtyLine.h"
#include "support/PictureCheck.h"
#include "common/TestSupport.h"

#include "camera/CameraAction.h"
#include "camera/CameraFactory.h"
#include "camera/CameraRequest.h"
#include "camera/DlgCameraCtrl.h"
#include "camera/DlgPTZ.h"
#include "camera/PtzSelection.h"
#include "camera/XCameraManager.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/FoundationConstants.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QAbstractButton>

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

void Click(QWidget *widget, QEvent::Type type)
{
    // The event hits the middle of the widget. sendEvent delivers it before returning, so its
    // effects can be checked on the next line.
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    // Qt's list of held buttons describes the state after the event, so a release names the left
    // button as its cause but holds none.
    QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

QString Items(const QComboBox *combo)
{
    // One joined string lets a single comparison check the texts, their order and their number.
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items.join(QLatin1Char(','));
}

// A video window's owner that records the strip's close message.
class StripOwner : public CWndT<QWidget>
{
public:
    StripOwner()
    {
        // The whole message is kept, as the test reads both of its parameters.
        OnMessage(CDlgCameraCtrl::WM_CLOSE_CAMERA_CTRL, [this](const Message &m) {
            closed.push_back(m);
            return LRESULT(0);
        });
    }
    std::vector<Message> closed;
};

} // namespace

TEST(PtzSelectionTest, ListsAddressesAndBaudRates)
{
    const struct
    {
        int index, count, item;
    } lists[] = {{0, 11, 0}, {10, 11, 10}, {11, 11, 0}, {-1, 11, 0}, {255, 11, -1}, {3, 0, -1},
                 {255, 0, -1}};
    // An index inside the list selects itself, and one outside it, such as 11 of 11 or -1, falls
    // back to item 0. The value 255 selects nothing, and neither does any index tried on an empty
    // list.
    for (const auto &c : lists)
        EXPECT_EQ(PtzSelection::ListItem(c.index, c.count), c.item) << c.index << "/" << c.count;

    const struct
    {
        int address, item, back;
    } addresses[] = {{0, 0, 0}, {15, 15, 15}, {253, 16, 253}, {16, 16, 253}, {17, -1, 0},
                     {-1, -1, 0}};
    // Items 0 to 15 are the addresses themselves and item 16 stands for 253. The way back is
    // therefore not always the same number: address 16 selects item 16, which reads back as 253,
    // and 17 selects nothing and reads back as 0.
    for (const auto &c : addresses) {
        EXPECT_EQ(PtzSelection::AddressItem(c.address), c.item) << c.address;
        EXPECT_EQ(PtzSelection::AddressOfItem(c.item), c.back) << c.address;
    }

    const struct
    {
        int baud, item, back;
    } bauds[] = {{1200, 0, 1200}, {9600, 3, 9600}, {19200, 5, 19200}, {38400, -1, 9600},
                 {0, -1, 9600}};
    // The item is the rate's place in the list, so 9600 is item 3. A rate that is not listed, such
    // as 38400, gives -1, and that reads back as 9600.
    for (const auto &c : bauds) {
        EXPECT_EQ(PtzSelection::BaudItem(c.baud), c.item) << c.baud;
        EXPECT_EQ(PtzSelection::BaudOfItem(c.item), c.back) << c.baud;
    }
}

TEST(DlgPTZTest, ListsLayoutAndSettings)
{
    CDlgPTZ page;
    auto *protocol = static_cast<QComboBox *>(page.GetDlgItem(CDlgPTZ::IDC_PROTOCOL));
    auto *port = static_cast<QComboBox *>(page.GetDlgItem(CDlgPTZ::IDC_PORT));
    ASSERT_TRUE(protocol && port);
    // The text for no choice is item 0 in both lists, so a port's number is also its index and
    // COM4 is item 4.
    const QString none = GetLangString(628);
    EXPECT_EQ(Items(protocol), none + QStringLiteral(",SONY_EVI,SU_320,SU_301P,TAC,VIDEOTREC_PWT,"
                                                     "PELCO_D,VC_C50i,PELCO_P,PELCO_P1,PELCO_SD"));
    EXPECT_EQ(Items(port), none + QStringLiteral(",COM1,COM2,COM3,COM4"));
    EXPECT_EQ(Items(static_cast<QComboBox *>(page.GetDlgItem(CDlgPTZ::IDC_BAUD))),
              QStringLiteral("1200,2400,4800,9600,14400,19200"));
    // Sixteen addresses from 0 to 15, and 253 as the last item.
    EXPECT_EQ(static_cast<QComboBox *>(page.GetDlgItem(CDlgPTZ::IDC_ADDRESS))->count(), 17);

    // Display scale 1.
    EXPECT_EQ(page.size(), QSize(238, 260));
    // The button is 5 larger on each side than its plate: a plate at 89, 206 of 55 by 24 gives 84,
    // 201 and 65 by 34. Cancel starts at 149, where this rectangle ends, so the two plates stand
    // 10 apart.
    EXPECT_EQ(page.GetDlgItem(CDlgPTZ::IDC_OK)->geometry(), QRect(84, 201, 65, 34));
    EXPECT_EQ(page.GetDlgItem(CDlgPTZ::IDC_CANCEL)->geometry(), QRect(149, 201, 65, 34));
    EXPECT_EQ(page.GetDlgItem(CDlgPTZ::IDC_CLOSE)->geometry(), QRect(204, 7, 16, 16));
    EXPECT_EQ(page.GetDlgItem(CDlgPTZ::IDC_PORT)->geometry(), QRect(84, 53, 125, 20));
    EXPECT_EQ(page.GetDlgItem(CDlgPTZ::IDC_LABEL_BAUD)->geometry(), QRect(20, 154, 83, 17));

    const struct
    {
        int protocol, address, port, baud;
        int gotProtocol, gotAddress, gotPort, gotBaud;
    } cases[] = {
        {0, 253, 0, 9600, 0, 253, 0, 9600},
        {255, 3, 255, 9600, -1, 3, -1, 9600},
        {6, 15, 4, 38400, 6, 15, 4, 9600},
        {8, 2, 7, 2400, 8, 2, 0, 2400}, // COM7 is not in the start list
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.protocol);
        // Settings pass through the combo boxes and come back as what these could select. With 255
        // the box has no selection and reads back -1; port 7 lies outside the five items of the
        // start list and becomes 0; the rate 38400 becomes 9600.
        page.SetSettings(c.protocol, c.address, c.port, c.baud);
        // 99 is not an expected result, so a value that GetSettings failed to write would show.
        int p = 99, a = 99, n = 99, b = 99;
        page.GetSettings(&p, &a, &n, &b);
        EXPECT_EQ(p, c.gotProtocol);
        EXPECT_EQ(a, c.gotAddress);
        EXPECT_EQ(n, c.gotPort);
        EXPECT_EQ(b, c.gotBaud);
    }

    // The refresh lengthens the port list to ten items, which makes port 9 selectable. The
    // protocol list keeps its 11 items, so nothing is added to it twice.
    page.RefreshPage();
    EXPECT_EQ(port->count(), 10);
    EXPECT_EQ(protocol->count(), 11);
    page.SetSettings(6, 1, 9, 19200);
    int p = 0, a = 0, n = 0, b = 0;
    page.GetSettings(&p, &a, &n, &b);
    EXPECT_EQ(port->currentText(), QStringLiteral("COM9"));
    EXPECT_EQ(protocol->currentText(), QStringLiteral("PELCO_D"));

    page.show();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return page.isVisible(); }));
    // The chosen settings show in their boxes.
    const QImage shot = Picture::Shot(page, QStringLiteral("camera_ptz_page.png"));
    for (QWidget *box : {static_cast<QWidget *>(port), static_cast<QWidget *>(protocol)})
        EXPECT_TRUE(Picture::ShowsDetail(shot, Picture::RectIn(box, &page), 3));
}

TEST(DlgPTZTest, EveryButtonHidesThePage)
{
    for (int id : {CDlgPTZ::IDC_OK, CDlgPTZ::IDC_CANCEL, CDlgPTZ::IDC_CLOSE}) {
        SCOPED_TRACE(id);
        // A new page for each button, so that neither the hidden state nor the result of the one
        // before can make a check pass.
        CDlgPTZ page;
        page.show();
        static_cast<QAbstractButton *>(page.GetDlgItem(id))->click();
        EXPECT_FALSE(page.isVisible());
        // The close image ends the dialog like Cancel does.
        EXPECT_EQ(page.result(), id == CDlgPTZ::IDC_OK ? IDOK : IDCANCEL);
    }
}

// The settings page in the skin's look at both display scales: the accent title band with
// the close image, the white body, the primary button's plate with its white caption and the
// plain plate of the other button with its grey caption.
class DlgPTZPicture : public ::testing::TestWithParam<double>
{
protected:
    void SetUp() override
    {
        m_oldScale = g_fExchangePW;
        // The scale is set first, as the fonts made next and the page built in the test take their
        // sizes from it. The image cache is emptied so that no picture kept from another scale is
        // used.
        g_fExchangePW = GetParam();
        InitDefaultFonts(kDefaultFontFace.toString());
        CConfigManger::Instance().LoadLanguage();
        CConfigManger::Instance().ClearImageCache();
    }
    void TearDown() override
    {
        // The scale, fonts and cache are global, so the same steps run again with the old scale
        // for the tests that follow.
        g_fExchangePW = m_oldScale;
        InitDefaultFonts(kDefaultFontFace.toString());
        CConfigManger::Instance().ClearImageCache();
    }
    double m_oldScale = 1.0;
};

TEST_P(DlgPTZPicture, ShowsTheSkin)
{
    CDlgPTZ page;
    page.show();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return page.isVisible(); }));
    EXPECT_EQ(page.size(), QSize(Scaled(238), Scaled(260)));
    // The same rectangle as at scale 1, with each number scaled before the sums. At scale 2 the
    // left edge is 178 - 10 = 168 and the width 110 + 20 = 130.
    EXPECT_EQ(page.GetDlgItem(CDlgPTZ::IDC_OK)->geometry(),
              QRect(Scaled(89) - Scaled(5), Scaled(206) - Scaled(5), Scaled(55) + Scaled(10),
                    Scaled(24) + Scaled(10)));
    // The scale is part of the file name, so the second run does not overwrite the picture of the
    // first.
    const QImage shot =
        Picture::Shot(page, QStringLiteral("camera_ptz_page-x%1.png").arg(GetParam()));
    const QColor accent(0x33, 0x85, 0xED);
    // The two sample points avoid the controls: at scale 1, y = 28 is below the close image, which
    // ends at 23, and y = 240 is below the buttons, which end at 235.
    EXPECT_TRUE(Picture::Near(shot.pixelColor(Scaled(150), Scaled(28)), accent, 2));
    EXPECT_TRUE(Picture::Near(shot.pixelColor(Scaled(15), Scaled(240)), Qt::white, 2));
    // The close image: a white cross on the band.
    const QRect close = page.GetDlgItem(CDlgPTZ::IDC_CLOSE)->geometry();
    // A thin cross covers little of its square, so a small share of white is enough, with a wide
    // tolerance for its smoothed edges. The band's colour must still fill a good part around it.
    EXPECT_GT(Picture::Share(shot, close, Qt::white, 40), 0.05);
    EXPECT_GT(Picture::Share(shot, close, accent, 8), 0.3);
    // The buttons' plates are drawn inside their enlarged rectangles.
    const QRect ok = page.GetDlgItem(CDlgPTZ::IDC_OK)->geometry().adjusted(
        Scaled(5), Scaled(5), -Scaled(5), -Scaled(5));
    // The margin of 5 has been taken off again above, so the shares refer to the plate alone: more
    // than half in its own colour, and at least a trace of the caption.
    EXPECT_GT(Picture::Share(shot, ok, QColor(0x25, 0x6C, 0xC9), 8), 0.5);
    EXPECT_GT(Picture::Share(shot, ok, Qt::white, 60), 0.01);
    const QRect cancel = page.GetDlgItem(CDlgPTZ::IDC_CANCEL)->geometry().adjusted(
        Scaled(5), Scaled(5), -Scaled(5), -Scaled(5));
    // White is the plate here and not the caption, so it gets a narrow tolerance and a large
    // share; the grey caption and the lighter border need just a trace.
    EXPECT_GT(Picture::Share(shot, cancel, Qt::white, 2), 0.5);
    EXPECT_GT(Picture::Share(shot, cancel, QColor(0x88, 0x88, 0x88), 40), 0.01);
    EXPECT_GT(Picture::Share(shot, cancel, QColor(0xC8, 0xC8, 0xC8), 10), 0.01) << "border";
}

INSTANTIATE_TEST_SUITE_P(Scale, DlgPTZPicture, ::testing::Values(1.0, 2.0));

TEST(DlgCameraCtrlTest, LayoutAndClose)
{
    // The owner is declared before the strip, its child. Locals are destroyed in reverse, so the
    // strip leaves its parent first; the other way round the owner would delete an object on the
    // stack.
    StripOwner owner;
    QWidget video;
    CDlgCameraCtrl strip(&owner);
    strip.SetTarget(0x0049, &video);
    owner.resize(400, 60);
    strip.setGeometry(10, 10, 300, 27);
    owner.show();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return strip.isVisible(); }));

    // Seven buttons, as high as the strip and 12/9 as wide, centred.
    const int order[] = {1061, 1060, 1057, 1062, 1064, 1063, 1029};
    // With a height of 27 the width is 36. Seven buttons take 252 of the 300, so the first starts
    // at 24 and the last at 240.
    const int w = 27 * 12 / 9;
    int x = (300 - 7 * w) / 2;
    for (int id : order) {
        ASSERT_NE(strip.GetDlgItem(id), nullptr);
        EXPECT_EQ(strip.GetDlgItem(id)->geometry(), QRect(x, 0, w, 27)) << id;
        x += w;
    }

    // No events run between the click and the check, so the close message has to reach the owner
    // during the click itself. It carries the video window's address, which tells the owner which
    // window's strip was closed.
    static_cast<QAbstractButton *>(strip.GetDlgItem(CDlgCameraCtrl::IDC_CLOSE))->click();
    ASSERT_EQ(owner.closed.size(), 1u);
    EXPECT_EQ(owner.closed[0].wParam, reinterpret_cast<WPARAM>(&video));
    EXPECT_EQ(owner.closed[0].lParam, 0);

    // Each button shows its symbol from the skin: white on the strip's grey.
    const QImage shot = Picture::Shot(strip, QStringLiteral("camera_strip.png"));
    const QColor grey(0x61, 0x61, 0x61);
    for (int id : order) {
        const QRect r = strip.GetDlgItem(id)->geometry();
        // The symbols are thin: most of a button stays grey, and a small share of white shows that
        // the image was drawn.
        EXPECT_GT(Picture::Share(shot, r, grey, 2), 0.6) << id;
        EXPECT_GT(Picture::Share(shot, r, Qt::white, 40), 0.02) << id;
    }
}

TEST(DlgCameraCtrlTest, HoldRepeatsTheActionAndReleaseStops)
{
    CDlgCameraCtrl strip;
    strip.resize(300, 27);
    strip.SetTarget(0x0051, nullptr);
    std::vector<std::pair<std::uint16_t, int>> requests;
    strip.SetRequestHandler([&](std::uint16_t id, int action) { requests.emplace_back(id, action); });

    QWidget *up = strip.GetDlgItem(CDlgCameraCtrl::IDC_UP);
    Click(up, QEvent::MouseButtonPress);
    // No events have run since the press, so the first request cannot come from a timer.
    ASSERT_EQ(requests.size(), 1u) << "sent at once";
    EXPECT_EQ(requests[0], std::make_pair(std::uint16_t(0x0051), int(kCameraUp)));
    EXPECT_EQ(strip.GetAction(), kCameraUp);
    // Waiting runs the event loop, which the repeats need. Three requests mean at least two
    // repeats.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return requests.size() >= 3; }, 10000))
        << "repeated while held";
    Click(up, QEvent::MouseButtonRelease);
    // The release sends one stop as the last request, and the strip goes back to -1, its value for
    // no action.
    EXPECT_EQ(requests.back().second, kCameraStop);
    EXPECT_EQ(strip.GetAction(), -1);
    // All requests but the last must be the move, so no stop slips in between the repeats. Writing
    // i + 1 on the left avoids subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < requests.size(); ++i)
        EXPECT_EQ(requests[i].second, kCameraUp);

    const std::size_t count = requests.size();
    // The condition is never true, so this is a pause of 250 ms that still runs events; a repeat
    // timer left running would add requests.
    TestSupport::WaitFor([] { return false; }, 250);
    EXPECT_EQ(requests.size(), count) << "no repeats after release";

    // The close button is not a camera action; its release still stops.
    Click(strip.GetDlgItem(CDlgCameraCtrl::IDC_CLOSE), QEvent::MouseButtonPress);
    EXPECT_EQ(requests.size(), count);
}

// Holding a direction on the own camera: the repeats are refused while the move runs, so the
// camera gets one move frame and one stop frame.
TEST(DlgCameraCtrlTest, HeldButtonOnALocalPelcoCamera)
{
    PtyLine line;
    ASSERT_TRUE(line.IsValid());
    // COM6 is mapped to the pseudo-terminal's device, so what the camera code writes to that port
    // can be read back from line.
    ASSERT_TRUE(CameraTest::MapComPort(6, line.DevicePath()));
    // Channel 1 alone has a camera, on the mapped port 6; other channels get empty settings.
    XCameraManager cameras([](unsigned channel) {
        return channel == 1 ? CameraSettings {6, kCameraPelcoD, 0, 9600} : CameraSettings {};
    });

    constexpr std::uint16_t kOwnUser = 0x0048;
    CDlgCameraCtrl strip;
    strip.resize(300, 27);
    // 0x0048 | 1 is 0x0049, the own user's id with channel 1 in its low bits. That sends the
    // request to the local camera and not to another participant.
    strip.SetTarget(kOwnUser | 1, nullptr);
    int sentToOthers = 0;
    strip.SetRequestHandler([&](std::uint16_t mediaId, int action) {
        // The router gets both ways out: the first function counts requests meant for others and
        // reports success, the second moves the local camera.
        RouteCameraRequest(
            mediaId, static_cast<std::uint8_t>(action), kOwnUser,
            [&](std::uint16_t, std::uint16_t, const QByteArray &) { return ++sentToOthers > 0; },
            [&](unsigned channel, int a) { cameras.ControlCamera(channel, a); });
    });

    QWidget *left = strip.GetDlgItem(CDlgCameraCtrl::IDC_LEFT);
    Click(left, QEvent::MouseButtonPress);
    // The pause runs events while the button is down, which gives the strip time to repeat the
    // action.
    TestSupport::WaitFor([] { return false; }, 450);
    Click(left, QEvent::MouseButtonRelease);
    // Flushed before the line is read, so that the stop frame is not missed.
    cameras.Flush();

    EXPECT_EQ(sentToOthers, 0);
    // Two Pelco-D frames of seven bytes. The configured address 0 goes out as 01, 04 is the bit
    // for left and 20 the pan speed; the last byte is the sum of the five before it, 01 + 04 + 20
    // = 25 in hex. The stop frame has zeros in between, so its sum is 01.
    EXPECT_EQ(CameraTest::ToHex(line.ReadAvailable()),
              CameraTest::ToHex(CameraTest::Hex("FF 01 00 04 20 00 25 FF 01 00 00 00 00 01")));
}
