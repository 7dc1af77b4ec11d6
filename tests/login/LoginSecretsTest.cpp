// The log-in window fills in the passwords the user asked it to remember, from the secret store,
// which it asks once the window is drawn (or, when it is not drawn soon, a little later).
#include "FakeSecretStore.h"

#include "common/TestSupport.h"
#include "foundation/ConfigManger.h"
#include "login/DlgLogin.h"
#include "login/DlgLoginInput.h"
#include "login/LoginSettings.h"
#include "ui/EditXP.h"

#include <QEvent>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Counts the reads the store was asked for when the window was first painted; or keeps the
// window from painting at all, as a window covered by another is not drawn.
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(const FakeSecretStore *store, bool blockPaints)
        : m_store(store), m_bBlockPaints(blockPaints)
    {}

    bool painted = false;
    std::size_t readsAtFirstPaint = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        if (m_bBlockPaints)
            return true;
        if (!painted) {
            painted = true;
            readsAtFirstPaint = m_store->held.size();
        }
        return false;
    }

private:
    const FakeSecretStore *m_store;
    bool m_bBlockPaints;
};

class LoginSecretsTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        CConfigManger::Instance().LoadLanguage();
        m_ini = CConfigManger::Instance().GetClientIniPath();
        QFile file(m_ini);
        m_hadIni = file.open(QIODevice::ReadOnly);
        if (m_hadIni)
            m_savedIni = file.readAll();
    }
    void TearDown() override
    {
        if (!m_hadIni) {
            QFile::remove(m_ini);
            return;
        }
        QFile file(m_ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(m_savedIni);
    }

    QString m_ini;
    bool m_hadIni = false;
    QByteArray m_savedIni;
};

} // namespace

// Drawn: the window is painted as it shows. Not drawn: its paints do not come.
TEST_P(LoginSecretsTest, TheRememberedPasswordComesOnceTheWindowIsDrawnOrSoonAfter)
{
    const bool drawn = GetParam();
    auto owned = std::make_unique<FakeSecretStore>();
    FakeSecretStore *store = owned.get();
    CLoginSettings(m_ini, store)
        .SaveAccount(QStringLiteral("alice"), QStringLiteral("s3cret"), true);
    store->holdReads = true;

    CDlgLogin login;
    login.SetSecretStore(std::move(owned));
    FirstPaintWatch watch(store, !drawn);
    login.installEventFilter(&watch);
    login.show();
    // Showing does not wait for the store.
    EXPECT_TRUE(store->held.empty());
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !store->held.empty(); }, 5000));
    if (drawn) {
        EXPECT_TRUE(watch.painted);
        EXPECT_EQ(watch.readsAtFirstPaint, 0u);
    } else {
        EXPECT_FALSE(watch.painted);
    }

    CDlgLoginInput *form = login.Form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->UserNameEdit()->text(), QStringLiteral("alice"));
    EXPECT_TRUE(form->PasswordEdit()->text().isEmpty());
    store->ReleaseReads();
    EXPECT_EQ(form->PasswordEdit()->text(), QStringLiteral("s3cret"));
    login.hide();
}

INSTANTIATE_TEST_SUITE_P(Showing, LoginSecretsTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Drawn" : "NotDrawn"; });
