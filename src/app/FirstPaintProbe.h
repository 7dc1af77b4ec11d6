#pragma once

#include <QObject>

#include <functional>

// Start-up measurement: once the first window of the program that a person can see has been
// painted and put on the screen, prints one line to standard output,
//   drawn <CLOCK_MONOTONIC in ns> <peak resident memory in KiB> <the window's class>
// and calls onDone (which ends the run). The start-up benchmark starts the program with
// QV_STARTUP_PROBE set and reads that line; an empty Qt window program of the benchmark uses
// the same class, so both sides are measured alike. Depends on Qt only.
class CFirstPaintProbe : public QObject
{
public:
    explicit CFirstPaintProbe(std::function<void()> onDone);
    ~CFirstPaintProbe() override;

    // True when the environment asks for the probe.
    static bool Wanted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Report(const QObject *window);

    std::function<void()> m_onDone;
    bool m_bArmed = false;
};
