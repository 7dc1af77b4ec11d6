#pragma once

class IMultimedia;

// The program's multimedia object (IMultimedia.h). Its library is loaded on the first call rather
// than with the program: the log-in window needs none of it, and Qt Multimedia with the libraries
// it brings made up a third of the libraries the program started with.
class MultimediaLibrary
{
public:
    // Null, logged once, when the library cannot be loaded: no sound plays and no device is
    // listed then. Safe from any thread; the first call waits until the library is loaded.
    static IMultimedia *Get();
};
