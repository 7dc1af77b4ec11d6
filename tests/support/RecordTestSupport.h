#pragma once

#include "common/TestSupport.h"
#include "record/RecordController.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace RecordTest {

// Lets the recorder record for at least `ms`, the event loop running, and on until its slice
// holds a picture: a slice without one is dropped instead of muxed, and on a loaded machine the
// first grab can come after a second or two. Fails when no picture came within a minute.
inline ::testing::AssertionResult RecordUntilPicture(const XRecordController &recorder, int ms)
{
    QElapsedTimer recording;
    recording.start();
    if (TestSupport::WaitFor(
            [&] { return recording.elapsed() >= ms && recorder.SliceFramesEncoded() > 0; }, 60000))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no picture recorded within a minute";
}

} // namespace RecordTest
