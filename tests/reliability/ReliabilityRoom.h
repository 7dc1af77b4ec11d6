#pragma once

#include "endtoend/ClientProcess.h"
#include "modules/LoopbackServerProcess.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace Reliability {

constexpr uint32_t kConf = 10001;
// The scenario's participants, and Carol, whom a test brings in through the control API.
constexpr uint16_t kAlice = 1000;
constexpr uint16_t kBob = 1008;
constexpr uint16_t kCarol = 1016;
constexpr int kServerTimeoutMs = 3000;

// A conference without a script: only what a test scripts through the control API happens in
// it, so that the room's state can be compared across drops. Two participants are there when
// the client comes, each sending video.
constexpr const char kScenario[] = R"({
    "servers": [ { "address": "127.0.0.1", "dsPort": 8875, "csPort": 8876,
                   "imAddress": "127.0.0.1", "imPort": 8877,
                   "webAddress": "http://127.0.0.1:8878/", "textEncoding": 1 } ],
    "accounts": [
        { "name": "user", "password": "user123", "displayName": "Demo User", "webId": 5001 },
        { "name": "chair", "password": "chair123", "displayName": "Demo Chair", "webId": 5002 } ],
    "conferences": [ {
        "id": 10001, "name": "Open conference", "chairPassword": "chair123", "maxSpeakers": 4,
        "participants": [
            { "id": 1000, "name": "Alice", "channels": 1, "streamValue": 1 },
            { "id": 1008, "name": "Bob", "channels": 1, "streamValue": 1 } ] } ]
})";

inline std::chrono::steady_clock::time_point Now()
{
    return std::chrono::steady_clock::now();
}

// The loopback server with the scenario above and one client in its conference as the chair
// (who may change the layout and give the floor), each a process of its own.
class ReliabilityRoomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const QString scenario = m_folder.filePath(QStringLiteral("scenario.json"));
        QFile file(scenario);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kScenario);
        file.close();
        ASSERT_TRUE(m_server.Start(kServerTimeoutMs, scenario)) << m_server.Log().constData();
        m_control = m_server.Control();
        ASSERT_TRUE(m_control);
        ASSERT_TRUE(m_client.Start(
            m_folder.filePath(QStringLiteral("client")), m_server.Port(),
            QStringLiteral("ip=127.0.0.1&name=chair&pwd=chair123&confid=10001&type=2")));
        ASSERT_TRUE(m_client.WaitReady());
    }

    void TearDown() override
    {
        // A failed test keeps the client's folder: its log (data/MorvantiData/loglog/) and,
        // beside it, what it wrote on its error output say what it did last.
        if (HasFailure())
            m_client.SaveErrorOutput(m_folder.filePath(QStringLiteral("client/stderr.txt")));
        m_client.KillChecked();
        m_control.reset();
        EXPECT_TRUE(m_server.Stop());
        if (HasFailure()) {
            m_folder.setAutoRemove(false);
            std::fprintf(stderr, "the client's folder is kept in %s\n",
                         qPrintable(m_folder.filePath(QStringLiteral("client"))));
        }
    }

    // Asks every `pauseMs` until the answer is `wanted`; the last answer otherwise.
    QByteArray WaitAnswer(const QByteArray &command, const QByteArray &wanted, int timeoutMs,
                          int pauseMs = 20)
    {
        const auto deadline = Now() + std::chrono::milliseconds(timeoutMs);
        QByteArray last = m_client.Ask(command);
        while (last != wanted && Now() < deadline && m_client.Running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            last = m_client.Ask(command);
        }
        return last;
    }

    // An answer that no longer changes: the same twice, `pauseMs` apart.
    QByteArray Settled(const QByteArray &command, int pauseMs = 300, int timeoutMs = 10000)
    {
        const auto deadline = Now() + std::chrono::milliseconds(timeoutMs);
        QByteArray last = m_client.Ask(command);
        while (Now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            const QByteArray next = m_client.Ask(command);
            if (next == last)
                return last;
            last = next;
        }
        return last;
    }

    QTemporaryDir m_folder;
    LoopbackServerProcess m_server;
    std::unique_ptr<LoopbackControl> m_control;
    ClientProcess m_client;
};

} // namespace Reliability
