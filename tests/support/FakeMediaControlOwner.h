/*
 * Turns each request of the media control panel into a line of text, in call order, so a test can
 * compare the whole sequence; only the broadcast request has an answer, taken from a field.
 */
#pragma once

#include "video/IMediaControlOwner.h"

#include <QString>
#include <QStringList>

// Records what the media control panel asks of its owner, one line per call.
class FakeMediaControlOwner final : public IMediaControlOwner
{
public:
    QStringList calls;
    int broadcastResult = 1;

    void Pause() override { calls << QStringLiteral("Pause"); }
    void Resume() override { calls << QStringLiteral("Resume"); }
    void Seek(double seconds) override
    {
        // Two fixed decimals keep the line predictable: 12.5 seconds gives Seek 12.50.
        calls << QStringLiteral("Seek %1").arg(seconds, 0, 'f', 2);
    }
    void SetVolume(int percent) override { calls << QStringLiteral("SetVolume %1").arg(percent); }
    void SetQualityMode(int mode) override
    {
        calls << QStringLiteral("SetQualityMode %1").arg(mode);
    }
    int StartBroadcastWithTimer() override
    {
        calls << QStringLiteral("StartBroadcastWithTimer");
        return broadcastResult;
    }
};
