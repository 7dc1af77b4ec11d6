#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Screenshot mode for runs without a person at the screen: a few seconds after the first
// window of the program is shown, the whole screen goes into a PNG file and the program is
// asked to end. When no window shows within the time limit the screen is saved all the same.
class CScreenshotOnShow : public QObject
{
public:
    CScreenshotOnShow(const QString &file, std::function<void()> onDone, int delayMs = 3000,
                      int limitMs = 30000);
    ~CScreenshotOnShow() override;

    // Saves the primary screen now; false when it cannot be grabbed or written.
    static bool SaveScreen(const QString &file);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Finish();

    QString m_file;
    std::function<void()> m_onDone;
    int m_delayMs;
    bool m_bArmed = false;
    bool m_bDone = false;
};
