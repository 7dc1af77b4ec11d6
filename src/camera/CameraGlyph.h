#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>

// The camera windows' button pictures: the skin image when the skin has one, otherwise a
// drawn glyph in the same place.
namespace CameraGlyph {

enum class Shape { Up, Down, Left, Right, ZoomIn, ZoomOut, Close };

// skinImageId: the skin's image id, 0 when the skin has none for this button.
QPixmap Picture(unsigned skinImageId, Shape shape, QSize size, QColor ink, QColor background);

} // namespace CameraGlyph
