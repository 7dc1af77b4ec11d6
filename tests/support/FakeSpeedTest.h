/*
 * Gives out speed tests that finish at once with figures looked up by kind and address. CreateTest
 * makes a test, Start notes its address and parameters, GetResult fetches the figures, and
 * DestroyTest lowers the live count.
 */
#pragma once

#include "interfaces/IVRDSpeedTest.h"
#include "login/ISpeedTestSource.h"

#include <QByteArray>

#include <map>
#include <memory>
#include <vector>

// Speed tests whose figures the test sets per address and kind; records what was started and
// released.
class FakeSpeedTests final : public ISpeedTestSource
{
public:
    struct Figures
    {
        int delayMs = 0;
        int lossPercent = 0;
    };

    class Test final : public IVRDSpeedTest
    {
    public:
        Test(FakeSpeedTests &owner, int kind) : m_owner(owner), m_kind(kind) {}
        int Start(const char *address, int probeBytes, int timeoutMs) override
        {
            // Copies the text, so the caller's buffer need not last until GetResult; null becomes
            // an empty address.
            m_address = address ? QByteArray(address) : QByteArray();
            m_owner.started.push_back({m_kind, m_address, probeBytes, timeoutMs});
            return 0;
        }
        int Slot2() override { return 0; }
        int GetResult(SpeedTestResult *result) override
        {
            *result = SpeedTestResult{};
            // Looked up at this moment, so figures changed after Start still count.
            const Figures figures = m_owner.FiguresFor(m_kind, m_address);
            result->delayMs = figures.delayMs;
            result->lossPercent = figures.lossPercent;
            return 0;
        }

    private:
        FakeSpeedTests &m_owner;
        int m_kind;
        QByteArray m_address;
    };

    struct Started
    {
        int kind;
        QByteArray address;
        int probeBytes;
        int timeoutMs;
    };

    IVRDSpeedTest *CreateTest(int kind) override
    {
        m_tests.push_back(std::make_unique<Test>(*this, kind));
        ++live;
        return m_tests.back().get();
    }
    void DestroyTest(int, IVRDSpeedTest *test) override
    {
        // Only the count drops. The object stays in m_tests until the whole fake goes, so its
        // pointer remains valid.
        if (test)
            --live;
    }

    Figures FiguresFor(int kind, const QByteArray &address) const
    {
        // The kind indexes an array of two and must be 0 or 1. An address without figures gives
        // zero delay and loss.
        const auto it = figures[kind].find(address);
        return it == figures[kind].end() ? Figures{} : it->second;
    }

    std::map<QByteArray, Figures> figures[2];
    std::vector<Started> started;
    int live = 0;

private:
    std::vector<std::unique_ptr<Test>> m_tests;
};
