#pragma once

// The precompiled headers of targets with widgets: the client's libraries, its programs and the
// tests.

#include "PrecompiledGui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWidget>
