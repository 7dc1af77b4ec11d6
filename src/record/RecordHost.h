#pragma once

class IRecordHandler;

// What the local recording needs from the window that runs it: registering the recorder with
// the media channels, so that the media library hands it the conference audio, and taking it
// off again.
class IRecordHost
{
public:
    virtual void AttachRecordHandler(IRecordHandler *handler) = 0;
    virtual void DetachRecordHandler(IRecordHandler *handler) = 0;

protected:
    ~IRecordHost() = default;
};
