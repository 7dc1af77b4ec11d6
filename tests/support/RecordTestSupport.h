#pragma once

#include "common/TestSupport.h"
#include "record/RecordController.h"

#include <QElapsedTimer>

namespace RecordTest {

// Lets the recorder record for at least `ms`, the event loop running, and on until its slice
// holds a picture: a slice without one is dropped instead of muxed, and on a loaded machine the
// first grab can come after a second or two. False when no picture came within a minute.
inline bool RecordUntilPicture(const XRecordController &recorder, int ms)
{
    QElapsedTimer recording;
    recording.start();
    return TestSupport::WaitFor(
        [&] { return recording.elapsed() >= ms && recorder.SliceFramesEncoded() > 0; }, 60000);
}

} // namespace RecordTest
