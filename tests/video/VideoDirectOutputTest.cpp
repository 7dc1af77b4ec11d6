#include "video/VideoDirectOutput.h"

#include <QWidget>

#include <gtest/gtest.h>

// A picture put past the backing store must leave alone every widget that Qt draws over the
// video window: the widgets stacked above the window or any of its parents (the panel that
// drops over the room). Those stacked below, and hidden ones, do not count, nor do the window's
// own children (its name, drawn into the picture); a parent cuts off what lies outside it.
TEST(VideoDirectOutputTest, ThePicturePutLeavesOutWhatCoversIt)
{
    QWidget room;
    room.resize(800, 600);
    auto *below = new QWidget(&room);        // made first: under the area
    below->setGeometry(0, 0, 300, 300);
    auto *area = new QWidget(&room);
    area->setGeometry(100, 50, 500, 400);
    auto *video = new QWidget(area);
    video->setGeometry(20, 10, 400, 420);    // runs out of the area at the bottom (50 + 10 + 420)
    auto *name = new QWidget(video);         // the window's own child, drawn into the picture
    name->setGeometry(0, 0, 120, 20);
    auto *panel = new QWidget(&room);        // made after the area: above it
    panel->setGeometry(450, 50, 200, 100);
    auto *hidden = new QWidget(&room);
    hidden->setGeometry(100, 50, 500, 400);
    hidden->hide();
    room.show();

    const QRect picture(0, 0, 400, 420);
    QPoint offset;
    const QRegion uncovered = CVideoDirectOutput::UncoveredPart(*video, picture, &room, &offset);
    EXPECT_EQ(offset, QPoint(120, 60));

    QRegion expected(QRect(120, 60, 400, 390));    // cut off by the area's bottom at 450
    expected -= QRect(450, 50, 200, 100);          // the panel above
    EXPECT_EQ(uncovered, expected);

    // The room's own window shows the video window whole once nothing covers it.
    panel->hide();
    video->setGeometry(20, 10, 400, 300);
    EXPECT_EQ(CVideoDirectOutput::UncoveredPart(*video, QRect(0, 0, 400, 300), &room, &offset),
              QRegion(QRect(120, 60, 400, 300)));
    // A window of the X window's own: its coordinates are the picture's.
    EXPECT_EQ(CVideoDirectOutput::UncoveredPart(*video, QRect(10, 10, 50, 50), video, &offset),
              QRegion(QRect(10, 10, 50, 50)));
    EXPECT_EQ(offset, QPoint());
}
