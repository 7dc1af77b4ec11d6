#pragma once

#include "GalleryImages.h"
#include "GalleryPanels.h"
#include "GalleryPanelsIII.h"

#include "platform/WndCore.h"

#include <QWidget>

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

    void ShowNotice(const QString &text);

    GalleryImages m_images;
    GalleryPanels m_panels;
    GalleryPanelsIII m_panelsIII;
    QLabel *m_status = nullptr;
};
