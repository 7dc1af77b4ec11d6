#pragma once

#include <QPoint>
#include <QSize>

// What a left-button press on a video window starts.
enum class VideoPressAction {
    None,
    MoveWindow, // a pop-up window is moved by its client area
    DragVideo,  // a docked window's video is dragged onto another window to swap them
};

struct VideoPressState
{
    bool popup = false;
    QSize client;
    QPoint point; // in client coordinates
    bool hasSource = false;
    int conferenceMode = 0;
};

// A pop-up window moves when the press is at least kPopupMoveMargin pixels inside every edge
// (the edges stay free for the frame); a docked window with a source starts the drag of its
// video in a conference of mode 2.
VideoPressAction DecideVideoPress(const VideoPressState &state);

constexpr int kPopupMoveMargin = 7;
