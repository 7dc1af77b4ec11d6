/*
 * Checks DocPages and DocEvent directly, with no server. One test loads a five-page PDF, renders
 * single pages and judges them by their pixels; another feeds bytes that cannot be loaded and
 * expects a reason. The last encodes a stroke, decodes it again, then damages the encoded bytes in
 * several ways, each of which Decode must turn down.
 */
#include "DocEvents.h"
#include "DocPages.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray TestDocument()
{
    // The PDF is expected beside the test program. If it cannot be opened the result is empty,
    // which Load refuses, so the rendering test stops at its first assertion with the reason.
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Dark pixels in the middle third of a page, where its number stands.
int DarkInMiddle(const QImage &image)
{
    int dark = 0;
    // For a 300 by 212 page this scans rows 70 to 140 and columns 100 to 199, 7100 pixels, so the
    // 300 dark ones asked for below are about four percent.
    for (int y = image.height() / 3; y < 2 * image.height() / 3; ++y)
        for (int x = image.width() / 3; x < 2 * image.width() / 3; ++x)
            dark += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
    return dark;
}

} // namespace

TEST(DocPagesTest, ThePdfRendersEachPageWithItsNumberAtAnySize)
{
    QString error;
    const std::unique_ptr<DocPages> pages = DocPages::Load(DocPages::Pdf, TestDocument(), &error);
    ASSERT_TRUE(pages) << qPrintable(error);
    EXPECT_EQ(pages->PageCount(), 5);
    const QImage one = pages->Render(1, QSize(300, 212));
    const QImage two = pages->Render(2, QSize(300, 212));
    ASSERT_EQ(one.size(), QSize(300, 212));
    EXPECT_GT(DarkInMiddle(one), 300);
    EXPECT_GT(DarkInMiddle(two), 300);
    EXPECT_NE(one, two);
    EXPECT_EQ(qGray(one.pixel(2, 2)), 255) << "the page around the number is white";
    // Pages are numbered from 1, so both 0 and 6 fall outside the five and give a null image.
    EXPECT_TRUE(pages->Render(6, QSize(300, 212)).isNull());
    EXPECT_TRUE(pages->Render(0, QSize(300, 212)).isNull());
}

TEST(DocPagesTest, UnreadableBytesAreRefusedWithAReason)
{
    const struct { DocPages::Kind kind; QByteArray bytes; } cases[] = {
        {DocPages::Pdf, QByteArray()},
        {DocPages::Pdf, QByteArray("%PDF-1.4 broken")},
        {DocPages::Picture, QByteArray("not a picture")},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(DocPages::Load(c.kind, c.bytes, &error)) << c.bytes.constData();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(DocPages::KindForFile(QStringLiteral("a.PDF")), DocPages::Pdf);
    EXPECT_EQ(DocPages::KindForFile(QStringLiteral("a.png")), DocPages::Picture);
    // Two different negative answers: -1 for a presentation, -2 for an executable, so callers must
    // not treat every negative result alike.
    EXPECT_EQ(DocPages::KindForFile(QStringLiteral("a.pptx")), -1);
    EXPECT_EQ(DocPages::KindForFile(QStringLiteral("a.exe")), -2);
}

TEST(DocPagesTest, DocumentEventsSurviveTheWireAndDamagedOnesAreDropped)
{
    DocEvent stroke;
    stroke.kind = DocEvent::Stroke;
    stroke.viewId = 0x20002;
    stroke.value = 3;
    stroke.stroke.tool = DocStroke::Pen;
    stroke.stroke.size = 2;
    stroke.stroke.colour = 1;
    // A point takes four bytes. 65535 is the most that two bytes hold, and 40000 would come back
    // negative if read as signed.
    stroke.stroke.points = {QPoint(1, 2), QPoint(65535, 40000)};
    const QByteArray bytes = stroke.Encode();
    const std::optional<DocEvent> back = DocEvent::Decode(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->viewId, stroke.viewId);
    EXPECT_EQ(back->value, 3);
    EXPECT_EQ(back->stroke.points, stroke.stroke.points);

    // The changed byte makes the count claim at least 127 points where only two follow.
    QByteArray hugeCount = bytes;
    // The point count sits before the eight bytes of the two points.
    hugeCount[hugeCount.size() - 9] = char(0x7F);
    QByteArray badTool = bytes;
    badTool[7] = 9;
    // Length must match exactly: one byte too few and one too many are both refused. The last case
    // passes its length because the literal holds zeros, at which a plain conversion would stop.
    const QByteArray cases[] = {bytes.left(bytes.size() - 1), bytes + 'x', hugeCount, badTool,
                                QByteArray(1, 0), QByteArray("\x06\x01\x00\x00\x00", 5)};
    for (const QByteArray &damaged : cases)
        EXPECT_FALSE(DocEvent::Decode(damaged)) << damaged.toHex().constData();
}
