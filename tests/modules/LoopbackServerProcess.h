#pragma once

#include "LoopbackControl.h"
#include "LoopbackLink.h"
#include "LoopbackWire.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

// The loopback server program (beside the test) on a free port of 127.0.0.1, for one test.
// Stop() ends it with SIGTERM and reports whether it ended cleanly; its output is kept, so
// that a sanitizer report fails the test.
class LoopbackServerProcess
{
public:
    // `scenario`: a scenario file in place of the shipped one.
    bool Start(int timeoutMs = 10000, const QString &scenario = {})
    {
        m_process.setProgram(QCoreApplication::applicationDirPath()
                             + QStringLiteral("/loopbackserver"));
        QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"),
                              QStringLiteral("--timeout-ms"), QString::number(timeoutMs)};
        if (!scenario.isEmpty())
            arguments << QStringLiteral("--scenario") << scenario;
        m_process.setArguments(arguments);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        // "listening on 127.0.0.1:<port>"
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline && !m_out.contains('\n')) {
            m_process.waitForReadyRead(200);
            m_out += m_process.readAllStandardOutput();
            if (m_process.state() == QProcess::NotRunning)
                return false;
        }
        const qsizetype colon = m_out.indexOf(':');
        const qsizetype end = m_out.indexOf('\n');
        if (!m_out.startsWith("listening on 127.0.0.1:") || colon < 0 || end < colon)
            return false;
        m_port = uint16_t(m_out.mid(colon + 1, end - colon - 1).toUInt());
        return m_port != 0;
    }

    ~LoopbackServerProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    uint16_t Port() const { return m_port; }
    bool Running() { return m_process.state() == QProcess::Running; }
    QByteArray Log()
    {
        // Without an event loop the server's error output is read from its pipe only here: a
        // wait of no time reads what the pipe holds (a server whose pipe is full would wait).
        m_process.waitForReadyRead(0);
        m_err += m_process.readAllStandardError();
        return m_err;
    }

    // SIGTERM; true when the server ended by itself with 0 and no sanitizer spoke.
    bool Stop()
    {
        m_process.terminate();
        const bool finished = m_process.waitForFinished(15000);
        const QByteArray log = Log();
        EXPECT_FALSE(log.contains("AddressSanitizer")) << log.constData();
        EXPECT_FALSE(log.contains("runtime error")) << log.constData();
        return finished && m_process.exitStatus() == QProcess::NormalExit
               && m_process.exitCode() == 0;
    }

    // A raw connection to the server, greeted (or not).
    std::unique_ptr<QTcpSocket> Connect(bool hello = true)
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QStringLiteral("127.0.0.1"), m_port);
        if (!socket->waitForConnected(5000))
            return nullptr;
        if (hello) {
            socket->write(LoopbackWire::Encode(
                LoopbackWire::Hello, LoopbackWire::EncodeHello(LoopbackWire::RoleClient)));
            if (!socket->waitForBytesWritten(2000))
                return nullptr;
        }
        return socket;
    }

    // True when the server closes the connection within timeoutMs. `keepAlive`, when given,
    // pings meanwhile, so that the server's time-out does not end it too.
    static bool ClosedByServer(QTcpSocket &socket, int timeoutMs, QTcpSocket *keepAlive = nullptr)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            if (socket.state() == QAbstractSocket::UnconnectedState)
                return true;
            socket.waitForReadyRead(50);
            socket.readAll();
            if (keepAlive)
                KeepAlive(*keepAlive);
        }
        return socket.state() == QAbstractSocket::UnconnectedState;
    }

    // A ping, so that the server's time-out does not end a connection while the test waits
    // for something else; the pongs that came meanwhile are dropped.
    static void KeepAlive(QTcpSocket &socket)
    {
        socket.write(LoopbackWire::Encode(LoopbackWire::Ping, {}));
        socket.flush();    // without an event loop nothing else sends it
        socket.readAll();
    }

    // A control connection to script the server's scenario.
    std::unique_ptr<LoopbackControl> Control() { return LoopbackControl::Open(m_port); }

private:
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
    uint16_t m_port = 0;
};
