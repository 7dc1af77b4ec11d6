#pragma once

#include <QWidget>

// One titled panel of the gallery; controls are placed on it at fixed positions below the
// title, as the program's dialogs place them.
class GallerySection : public QWidget
{
public:
    GallerySection(const QString &title, QSize size, QWidget *parent = nullptr);

    // Top of the area below the title.
    static int Top();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
};
