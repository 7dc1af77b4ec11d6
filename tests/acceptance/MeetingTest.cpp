/*
 * Runs each test against a loopback server of its own and drives the clients through their
 * windows. The server has to be up before a client starts, because the client is handed its port,
 * and the clients are ended before the server stops. The window steps are chained with &&, so the
 * first wait or click that fails skips the rest and comes back as false; StartClient and
 * EnterConference instead record a failure and still return the client. Each client's files lie in
 * the temporary folder under its name.
 */
#include "MeetingTest.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cstdio>

namespace {

// How long the loopback server waits for a silent client before it counts him gone.
constexpr int kServerTimeoutMs = 10000;

} // namespace

void MeetingTest::SetUp()
{
    // A fatal failure here makes GoogleTest skip the test's body, but TearDown still runs.
    ASSERT_TRUE(m_folder.isValid());
    ASSERT_TRUE(m_server.Start(kServerTimeoutMs)) << m_server.Log().constData();
}

void MeetingTest::TearDown()
{
    for (const std::unique_ptr<UserClient> &client : m_clients) {
        // What each client wrote on its error output goes beside its log.
        if (HasFailure())
            client->Process().SaveErrorOutput(
                QDir(client->Folder()).filePath(QStringLiteral("stderr.txt")));
        client->Process().KillChecked();
    }
    // Destroys the clients, so the references StartClient handed out are invalid from here on.
    m_clients.clear();
    EXPECT_TRUE(m_server.Stop());
    // The clients' logs (loglog/ under each one's data folder) say what went wrong.
    if (HasFailure()) {
        // QTemporaryDir deletes its folder when destroyed unless told otherwise. Asking after the
        // server's stop means that a failed stop keeps the folder too.
        m_folder.setAutoRemove(false);
        std::fprintf(stderr, "the clients' folders are kept in %s\n", qPrintable(m_folder.path()));
    }
}

UserClient &MeetingTest::StartClient(const QString &name)
{
    // The vector holds pointers, so a client stays where it is when the vector grows, and
    // references from earlier calls remain good.
    m_clients.push_back(std::make_unique<UserClient>(name));
    UserClient &client = *m_clients.back();
    client.Desktop().SetCompositor(m_compositing);
    EXPECT_TRUE(client.Start(m_folder.filePath(name), m_server.Port()))
        << name.toStdString() << " did not start";
    return client;
}

bool MeetingTest::LogIn(UserClient &client, const QString &account, const QString &password)
{
    return client.WaitVisible(QStringLiteral("LoginWindow/UserName"))
           && client.TypeInto(QStringLiteral("LoginWindow/UserName"), account)
           && client.TypeInto(QStringLiteral("LoginWindow/Password"), password)
           && client.Click(QStringLiteral("LoginWindow/Login"))
           && client.WaitHidden(QStringLiteral("LoginWindow"));
}

bool MeetingTest::Enter(UserClient &client, uint32_t conference)
{
    // The account's meetings window (or the conference list) offers each conference's Join.
    const QString join = QStringLiteral("Join%1").arg(conference);
    return client.WaitVisible(join) && client.Click(join)
           && client.WaitVisible(QStringLiteral("RoomWindow"))
           && client.WaitVisible(QStringLiteral("RoomWindow/ParticipantTree"));
}

UserClient &MeetingTest::EnterConference(const QString &account, const QString &password,
                                         uint32_t conference)
{
    UserClient &client = StartClient(account);
    // ASSERT_TRUE cannot be used in a function that returns a value, so after a failed log-in
    // Enter is still tried and may add a second failure.
    EXPECT_TRUE(LogIn(client, account, password)) << account.toStdString() << " did not log in";
    EXPECT_TRUE(Enter(client, conference))
        << account.toStdString() << " did not enter " << conference;
    return client;
}

bool MeetingTest::ClaimChair(UserClient &client, const QString &password)
{
    const QString item = QStringLiteral("\"Become administrator\"");
    return client.Click(QStringLiteral("ControlBar/More")) && client.WaitVisible(item)
           && client.Click(item) && client.WaitVisible(QStringLiteral("ChairPassword"))
           && client.TypeInto(QStringLiteral("ChairPassword/Password"), password)
           && client.Key(QStringLiteral("Return"))
           && client.WaitHidden(QStringLiteral("ChairPassword"));
}

bool MeetingTest::WaitVideoIn(UserClient &client, const QString &window)
{
    return client.WaitState(
        window, [](const UserClient::State &s) { return s.shown && !s.text.isEmpty(); },
        "video window showing someone");
}

bool MeetingTest::BarOut(UserClient &user, const QString &away)
{
    // The bar must be gone first: ShowBar is the tab's button for a bar that is up.
    return (away.isEmpty() || user.Hover(away, 100))
           && user.WaitHidden(QStringLiteral("FullScreenBar"))
           && user.Click(QStringLiteral("SlideTab/ShowBar"))
           && user.WaitVisible(QStringLiteral("FullScreenBar"));
}

bool MeetingTest::BarStaysOut(UserClient &user, const QString &button, const QString &away)
{
    const QString bar = QStringLiteral("FullScreenBar");
    const UserClient::State before = user.Look(bar);
    // The bar's place was taken before the pointer moved. If its top was at 0 and is at -12 after
    // the pause, the places differ and BarOut pulls it out afresh, which leaves the pointer on the
    // slide tab, not on the button.
    if (before.shown && user.Ask(QStringLiteral("move ") + button) == "done"
        && user.Pause(UserClient::kHoverMs)) {
        const UserClient::State after = user.Look(bar);
        if (after.shown && after.at == before.at)
            return true;
    }
    return BarOut(user, away);
}

bool MeetingTest::OneColour(const QImage &picture)
{
    // A missing picture does not count as a bare one.
    if (picture.isNull())
        return false;
    // RGB32 has four bytes a pixel, which lets a scan line be read as QRgb values below.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // The match is exact: one pixel a single shade off makes the answer false.
        if (!std::all_of(line, line + image.width(), [&](QRgb p) { return p == first; }))
            return false;
    }
    return true;
}

QString MeetingTest::AudioLog(const UserClient &client) const
{
    QFile log(m_folder.filePath(client.Name()
                                + QStringLiteral("/data/MorvantiData/loglog/QVClient.log")));
    // If the log cannot be opened, this heading is all that is returned.
    QString lines = client.Name() + QStringLiteral("'s log:\n");
    if (log.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : log.readAll().split('\n')) {
            if (line.contains("audio"))
                lines += QString::fromUtf8(line) + u'\n';
        }
    }
    return lines;
}
