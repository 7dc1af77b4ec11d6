#pragma once

#include "platform/WndCore.h"

#include <QImage>
#include <QObject>
#include <QUrl>
#include <QString>
#include <QWidget>

#include <vector>

namespace UiTest {

// Builds the default fonts once, as the start-up does.
void EnsureFonts();

// A parent window that records the notices its controls send.
class RecordingParent : public CWndT<QWidget>
{
public:
    struct Notice
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Notice &) const = default;
    };

    explicit RecordingParent(std::vector<UINT> messages);
    std::vector<Notice> notices;
};

// A plain image of one colour, standing in for a skin image.
QImage SolidImage(const QColor &color, QSize size = QSize(60, 24));

// Catches what the desktop is asked to open, for the schemes given, while it lives.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    explicit UrlRecorder(QStringList schemes);
    ~UrlRecorder() override;
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }

private:
    QStringList m_schemes;
};

} // namespace UiTest
