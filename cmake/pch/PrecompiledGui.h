#pragma once

// The precompiled headers of targets that draw: Qt Gui's besides the core set.

#include "PrecompiledCore.h"

#include <QColor>
#include <QCursor>
#include <QEnterEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>
