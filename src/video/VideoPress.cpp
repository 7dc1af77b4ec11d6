/*
 * Decides from the passed state alone what a left press starts.
 */
#include "video/VideoPress.h"

#include <QRect>

VideoPressAction DecideVideoPress(const VideoPressState &state)
{
    if (state.popup) {
        // A client of 100 by 100 leaves x and y from 7 to 92.
        const QRect inner =
            QRect(QPoint(0, 0), state.client)
                .adjusted(kPopupMoveMargin, kPopupMoveMargin, -kPopupMoveMargin, -kPopupMoveMargin);
        return inner.contains(state.point) ? VideoPressAction::MoveWindow : VideoPressAction::None;
    }
    if (state.hasSource && state.conferenceMode == 2)
        return VideoPressAction::DragVideo;
    return VideoPressAction::None;
}
