#pragma once

#include "platform/WndCore.h"

#include <QImage>
#include <QWidget>

#include <vector>

class QLabel;

// The toolkit gallery: every control of the skinned toolkit in each of its states on one
// window. Notices that the controls send show in the status line at the bottom.
class GalleryWindow : public CWndT<QWidget>
{
public:
    GalleryWindow();

private:
    QWidget *BuildMessageBoxes();
    QWidget *BuildDialogBase();
    QWidget *BuildLabels();
    QWidget *BuildButtons();
    QWidget *BuildPageTabs();
    QWidget *BuildHint();
    QWidget *BuildEdits();
    QWidget *BuildSearchBoxes();

    // A picture of a top-level window, shown inside the gallery.
    QLabel *Picture(const QPixmap &pixmap, QWidget *parent);
    void ShowNotice(const QString &text);

    // Stand-ins for skin images, drawn here (the gallery owns them).
    const QImage *Image(const QColor &color, QSize size = QSize(90, 28), bool rounded = true);

    std::vector<std::unique_ptr<QImage>> m_images;
    QLabel *m_status = nullptr;
};
