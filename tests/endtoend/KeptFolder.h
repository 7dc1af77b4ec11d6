#pragma once

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

// A test that failed leaves its folder (the clients' logs and the stacks a client that stopped
// answering left there) for a person to read; one that passed removes it.
inline void KeepFolderIfFailed(QTemporaryDir &folder)
{
    if (!::testing::Test::HasFailure())
        return;
    folder.setAutoRemove(false);
    std::printf("the clients' folders are kept in %s\n", qPrintable(folder.path()));
    std::fflush(stdout);
}
