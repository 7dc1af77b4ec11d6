#pragma once

#include "platform/WndCore.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// The second part of the gallery: layered dialogs, the pop-up button panel, notification
// tips, bitmap, check, GDI+ image and tab buttons, report list, list boxes and statics.
class GalleryPanels : public CWndT<QWidget>
{
public:
    explicit GalleryPanels(std::function<void(const QString &)> notice, QWidget *parent = nullptr);

private:
    QWidget *BuildLayered();
    QWidget *BuildPopPanel();
    QWidget *BuildTips();
    QWidget *BuildButtons();
    QWidget *BuildLists();
    QWidget *BuildStatics();

    // Stand-ins for skin images (the gallery owns them).
    const QImage *Keep(QImage image);
    const QImage *Solid(const QColor &color, QSize size, int radius = 0);

    std::function<void(const QString &)> m_notice;
    std::vector<std::unique_ptr<QImage>> m_images;
};
