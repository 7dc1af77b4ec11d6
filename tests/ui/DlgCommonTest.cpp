/*
 * Runs a small real dialog built on CDlgCommon and checks how it answers keys and mouse drags and
 * what it paints. The modal tests queue their input on a zero-delay timer before calling DoModal,
 * which blocks until the dialog ends, so the queued step runs inside that loop and must itself end
 * a dialog that stayed open. The paint tests grab the widget and compare single pixels with fixed
 * colours. Tests that change the globals g_SkinTheme or g_fExchangePW save them first and put them
 * back.
 */
#include "support/PictureCheck.h"
#include "UiTestSupport.h"

#include "common/TestSupport.h"
#include "foundation/DisplayScale.h"
#include "foundation/SkinTheme.h"
#include "ui/DlgCommon.h"
#include "ui/ToolkitTheme.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class SampleDialog : public CDlgCommon
{
public:
    SampleDialog() : CDlgCommon(100)
    {
        resize(300, 150);
        m_edit = new QLineEdit(this);
        m_edit->setGeometry(20, 50, 200, 24);
        auto *ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setGeometry(200, 110, 80, 24);
        // Being the default button, OK is what an Enter typed in the edit triggers when the dialog
        // lets the key through.
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] { EndDialog(IDOK); });
    }
    QLineEdit *m_edit;
};

class DlgCommonTest : public ::testing::Test
{
protected:
    void SetUp() override { UiTest::EnsureFonts(); }
};

TEST_F(DlgCommonTest, KeySwallowDecidesWhetherEnterInAnEditCloses)
{
    for (int swallow : {0, 1}) {
        SampleDialog dialog;
        dialog.m_nKeySwallow = swallow;
        bool openAfterEnter = false;
        QTimer::singleShot(0, &dialog, [&] {
            dialog.m_edit->setFocus();
            QTest::keyClick(dialog.m_edit, Qt::Key_Return);
            openAfterEnter = dialog.isVisible();
            // The fallback code differs from what the key would give, so the result also tells who
            // closed the dialog: 0 gives IDOK from the button, 1 gives IDCANCEL from here.
            if (openAfterEnter)
                dialog.EndDialog(IDCANCEL);
        });
        const int result = dialog.DoModal();
        EXPECT_EQ(openAfterEnter, swallow == 1) << swallow;
        EXPECT_EQ(result, swallow == 1 ? IDCANCEL : IDOK) << swallow;
    }
}

TEST_F(DlgCommonTest, EscapeCancelsUnlessSwallowed)
{
    for (int swallow : {0, 1}) {
        SampleDialog dialog;
        dialog.m_nKeySwallow = swallow;
        bool open = false;
        QTimer::singleShot(0, &dialog, [&] {
            QTest::keyClick(&dialog, Qt::Key_Escape);
            open = dialog.isVisible();
            if (open)
                dialog.EndDialog(IDOK);
        });
        const int result = dialog.DoModal();
        EXPECT_EQ(open, swallow == 1);
        EXPECT_EQ(result, swallow == 1 ? IDOK : IDCANCEL);
    }
}

TEST_F(DlgCommonTest, DraggingTheBackgroundMovesTheWindowOnlyWithTheDragFlag)
{
    for (bool drag : {true, false}) {
        SampleDialog dialog;
        dialog.m_bDrag = drag;
        dialog.move(100, 100);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Read after the window is exposed, because the window system may place it elsewhere than
        // the requested (100, 100).
        const QPoint start = dialog.pos();
        QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(150, 100));
        // The local point stays at the press position and the global one moves by (190 - 150, 130
        // - 100) = (40, 30), so the drag has to be worked out from global coordinates.
        QMouseEvent move(QEvent::MouseMove, QPointF(150, 100),
                         QPointF(dialog.mapToGlobal(QPoint(190, 130))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &move);
        QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(190, 130));
        if (drag)
            EXPECT_EQ(dialog.pos(), start + QPoint(40, 30));
        else
            EXPECT_EQ(dialog.pos(), start);
        dialog.hide();
    }
}

TEST_F(DlgCommonTest, BackgroundFollowsTheSize)
{
    SampleDialog dialog;
    // The second size reuses the same dialog, so a background kept from 300 x 150 would fail at
    // 420 x 260.
    for (QSize size : {QSize(300, 150), QSize(420, 260)}) {
        dialog.resize(size);
        const QImage image = dialog.grab().toImage();
        const int band = ToolkitTheme::TitleHeight();
        EXPECT_EQ(image.pixelColor(size.width() / 2, band - 1), QColor(51, 133, 237));
        EXPECT_EQ(image.pixelColor(size.width() / 2, band + 1), QColor(Qt::white));
        // The border runs along the new edge.
        EXPECT_EQ(image.pixelColor(size.width() - 1, size.height() / 2), QColor(96, 138, 206));
        EXPECT_EQ(image.pixelColor(size.width() / 2, size.height() - 1), QColor(96, 138, 206));
    }
    Picture::Shot(dialog, QStringLiteral("dlgcommon.png"));
}

TEST_F(DlgCommonTest, PaintsWithTheSkinsColoursAndTitleHeight)
{
    const SkinTheme saved = g_SkinTheme;
    g_SkinTheme.clrAccent = RGB(200, 40, 40);
    g_SkinTheme.clrDialogBorder = RGB(10, 120, 20);
    // Equal scales keep the height of 50 unconverted, so rows 0 to 49 are the title.
    g_SkinTheme.dScale = g_fExchangePW;
    g_SkinTheme.nTitleHeight = 50;
    SampleDialog dialog;
    const QImage image = dialog.grab().toImage();
    // The picture is already taken, so the skin can be restored before the checks.
    g_SkinTheme = saved;
    EXPECT_EQ(image.pixelColor(260, 49), QColor(200, 40, 40));
    EXPECT_EQ(image.pixelColor(260, 51), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(299, 100), QColor(10, 120, 20));
}

// The skin's title height is in pixels at the scale the skin was loaded for.
TEST(ToolkitThemeTest, TitleHeightFollowsTheDisplayScale)
{
    struct Case
    {
        double loadedAt;
        int height;
        double now;
        int expected;
    };
    // The height is multiplied by now / loadedAt and cut to a whole number: 31 * 1.6 = 49.6 gives
    // 49, and 62 * 1.0 / 2.0 gives 31.
    const Case cases[] = {{1.0, 31, 1.0, 31}, {1.0, 31, 1.6, 49}, {1.6, 49, 1.6, 49},
                          {2.0, 62, 1.0, 31}};
    const SkinTheme savedTheme = g_SkinTheme;
    const double savedScale = g_fExchangePW;
    for (const Case &c : cases) {
        g_SkinTheme.dScale = c.loadedAt;
        g_SkinTheme.nTitleHeight = c.height;
        g_fExchangePW = c.now;
        EXPECT_EQ(ToolkitTheme::TitleHeight(), c.expected) << c.loadedAt << " -> " << c.now;
    }
    g_SkinTheme = savedTheme;
    g_fExchangePW = savedScale;
}

} // namespace
