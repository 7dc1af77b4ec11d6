/*
 * Checks label text in three stages: planning the cut at a maximum length, wrapping text into a
 * given width and height, and the label widget itself. The first two are called as functions with
 * plain arguments. The widget is tested through its getters and then by drawing five labels on a
 * coloured parent and examining regions of the picture. Fonts are set up first wherever real text
 * is measured or drawn.
 */
#include "UiTestSupport.h"
#include "support/PictureCheck.h"

#include "common/TestSupport.h"

#include "ui/LabelText.h"
#include "ui/TransparentStatic.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

// Stands in for a font's measuring, at a fixed 7 per character, so that expected widths can be
// worked out by hand.
int CharWidth(const QString &s)
{
    return int(s.size()) * 7;
}

TEST(LabelTextPlan, MaximumLength)
{
    struct Case { QString text; int max; QString shown; int width; };
    // A maximum of 0 means no limit, and a width of -1 means no width limit. With a maximum of 10,
    // nine characters stay as they are, and exactly ten become the first nine plus three dots.
    // Twelve keep their whole text and get a width limit instead: ten characters at 7 make 70.
    const std::vector<Case> cases = {
        {QStringLiteral("abcdefghij"), 0, QStringLiteral("abcdefghij"), -1},
        {QStringLiteral("abcdefghi"), 10, QStringLiteral("abcdefghi"), -1},
        {QStringLiteral("abcdefghij"), 10, QStringLiteral("abcdefghi..."), -1},
        {QStringLiteral("abcdefghijkl"), 10, QStringLiteral("abcdefghijkl"), 70},
        {QString(), 10, QString(), -1},
    };
    for (const Case &c : cases) {
        const LabelText::Plan plan = LabelText::PlanMaxLength(c.text, c.max, CharWidth);
        EXPECT_EQ(plan.text, c.shown) << c.text.toStdString();
        EXPECT_EQ(plan.widthLimit, c.width) << c.text.toStdString();
    }
}

TEST(LabelTextWrap, KeepsWholeLinesAndMarksTheCut)
{
    UiTest::EnsureFonts();
    QFont font;
    font.setPixelSize(12);
    const int line = QFontMetrics(font).lineSpacing();
    const QString text = QStringLiteral("one two three four five six seven eight nine ten");
    // Room for two and a half lines: the half line must not count as a third.
    const QStringList two = LabelText::WrapLines(text, font, 80, line * 2 + line / 2);
    // Fatal on purpose, since last() on an empty list is not allowed.
    ASSERT_EQ(two.size(), 2);
    EXPECT_TRUE(two.last().endsWith(QChar(0x2026)));
    const QStringList all = LabelText::WrapLines(text, font, 2000, line);
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first(), text);
    EXPECT_TRUE(LabelText::WrapLines(QString(), font, 100, 100).isEmpty());
    // A height below one line still shows one line.
    EXPECT_EQ(LabelText::WrapLines(text, font, 80, 2).size(), 1);
}

TEST(TransparentStatic, AlignmentAndFont)
{
    UiTest::EnsureFonts();
    CTransparentStatic label;
    // No setter has been called yet, so right is the initial alignment.
    EXPECT_EQ(label.TextAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    label.SetAlignCenter();
    EXPECT_EQ(label.TextAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    label.SetAlignLeft();
    EXPECT_EQ(label.TextAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // Clearing left leads to centre here, not back to the initial right.
    label.ClearAlignLeft();
    EXPECT_EQ(label.TextAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    label.m_nVAlign = 1;
    EXPECT_TRUE(label.TextAlignment() & Qt::AlignVCenter);

    // The size steps are measured from this first size and do not add up: after +2, bold gives
    // base + 1, not base + 3, and the last call gives base + 4.
    const int base = label.GetLabelFont().pixelSize();
    label.ChangeFontSize(2);
    EXPECT_EQ(label.GetLabelFont().pixelSize(), base + 2);
    label.SetBoldFont();
    EXPECT_EQ(label.GetLabelFont().pixelSize(), base + 1);
    EXPECT_EQ(label.GetLabelFont().weight(), QFont::DemiBold);
    label.SetFontWeight(700, 4);
    EXPECT_EQ(label.GetLabelFont().pixelSize(), base + 4);
    EXPECT_EQ(label.GetLabelFont().weight(), QFont::Bold);

    label.SetWindowText(QStringLiteral("Width"));
    // Adding 1.0 before the cut to int leaves room for a fraction: an advance of 30.4 gives 31.
    EXPECT_EQ(label.GetTextWidth(),
              int(QFontMetricsF(label.GetLabelFont()).horizontalAdvance("Width") + 1.0));
    label.m_nLeftMargin = 6;
    label.resize(100, 20);
    EXPECT_EQ(label.LayoutRect(), QRect(6, 0, 94, 20));
}

TEST(TransparentStatic, DrawsOverTheParent)
{
    UiTest::EnsureFonts();
    QWidget parent;
    parent.resize(240, 150);
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(40, 90, 160));
    parent.setPalette(pal);
    // An align of 0 calls no setter and so tests the default; 1 is left and 2 is centred.
    struct Row { const char *text; int align; bool fill; bool frame; int max; };
    const Row rows[] = {{"Right aligned (default)", 0, false, false, 0},
                        {"Left aligned", 1, false, false, 0},
                        {"Centred with fill", 2, true, false, 0},
                        {"Framed label", 1, false, true, 0},
                        {"A long text cut at ten characters", 1, false, false, 10}};
    // Labels 22 high, set 28 apart, start at 5, 33, 61, 89 and 117. The last ends at 139, inside
    // the parent's 150.
    int y = 5;
    // Holds the labels only to find their places again; the parent owns them and deletes them.
    std::vector<CTransparentStatic *> labels;
    for (const Row &r : rows) {
        auto *label = new CTransparentStatic(&parent);
        label->setGeometry(10, y, 220, 22);
        label->SetTextColor(0xFFFFFF);
        if (r.align == 1)
            label->SetAlignLeft();
        else if (r.align == 2)
            label->SetAlignCenter();
        label->m_bFill = r.fill;
        // A COLORREF with blue in the high byte: 0x3C8E2E is red 0x2E, green 0x8E, blue 0x3C, the
        // order in which the check on the picture writes it.
        label->m_clrFill = 0x3C8E2E;
        label->m_bFrame = r.frame;
        label->m_clrFrame = 0xFFFFFF;
        label->m_nVAlign = 1;
        label->SetMaxTextLength(r.max);
        label->SetWindowText(QString::fromUtf8(r.text));
        labels.push_back(label);
        y += 28;
    }
    const QImage image = Picture::Shot(parent, QStringLiteral("labels.png"));
    // Outside the text the parent's colour shows through.
    EXPECT_EQ(image.pixelColor(12, 7), QColor(40, 90, 160));
    const QColor back(40, 90, 160);
    for (std::size_t i = 0; i < labels.size(); ++i)
        EXPECT_TRUE(Picture::HasColour(image, labels[i]->geometry(), Qt::white, 60)) << i;
    // The right-aligned text keeps the left end free, the left-aligned the right end.
    const QRect right = labels[0]->geometry();
    // The label is 220 wide, and its right edge is moved in by 220 * 2 / 3 = 146, which leaves the
    // first 74 pixels to examine.
    EXPECT_TRUE(Picture::MostlyColour(image, right.adjusted(0, 0, -right.width() * 2 / 3, 0),
                                      back, 1.0));
    const QRect left = labels[1]->geometry();
    EXPECT_TRUE(Picture::MostlyColour(image, left.adjusted(left.width() / 2, 0, 0, 0), back, 1.0));
    // The fill in its green, the frame in white just inside the label's edge.
    EXPECT_TRUE(Picture::MostlyColour(image, labels[2]->geometry(), QColor(0x2E, 0x8E, 0x3C), 0.5));
    // The strip examined is one pixel wide, one pixel in from the left edge, and leaves out two
    // pixels at the top and bottom.
    const QRect framed = labels[3]->geometry();
    EXPECT_TRUE(Picture::MostlyColour(image, QRect(framed.left() + 1, framed.top() + 2, 1,
                                                   framed.height() - 4),
                                      Qt::white, 1.0));
    // Cut at ten characters: the text ends well before the label does.
    const QRect cut = labels[4]->geometry();
    EXPECT_TRUE(Picture::MostlyColour(image, cut.adjusted(cut.width() / 2, 0, 0, 0), back, 1.0));
}

} // namespace
