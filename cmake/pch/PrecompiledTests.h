#pragma once

// The test programs' precompiled headers: the client's set and GoogleTest.

#include "Precompiled.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
