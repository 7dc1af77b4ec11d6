/*
 * Checks how CLoginSettings splits a log-in between an ini file and a secret store: the user name,
 * the remember flag and other plain values go to the file, the passwords to the store. Each
 * fixture test has a temporary ini and a fake store that can be made unavailable, refuse writes or
 * hold its reads. LoadAll plays a program start: Load first, then ReadSecrets with the remember
 * flag that Load returned. The other tests cover passwords still encoded in the file, how they
 * decode and when they move to the store.
 */
#include "FakeSecretStore.h"

#include "common/TestSupport.h"
#include "foundation/Base64.h"
#include "foundation/TextConvert.h"
#include "login/LoginSettings.h"
#include "platform/Profile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The form older versions wrote: the GBK bytes XORed with the fixed key, a zero byte, Base64.
QString OldEncoding(const QString &password)
{
    // The 31 characters and the literal's closing zero make 32 bytes, so index 31 is still inside
    // the array. A 32nd password byte is XORed with zero and stays as it was.
    static const char key[] = "Zr8%Kq2!Wm5^Tx7&Lb3*Hv9@Nc4#Pd6";
    QByteArray bytes = CTextConvert::WideToGbk(password);
    // Longer input skips the XOR altogether instead of being scrambled in part, which also keeps
    // the index within the key.
    if (bytes.size() <= 32) {
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(bytes[i] ^ key[i]);
    }
    // Added after the XOR, so it is stored as a real zero: "abc" gives three scrambled bytes and
    // this one, four in all.
    bytes.append('\0');
    return QString::fromLatin1(Base64::EncodeAll(bytes));
}

// What the log-in form shows after a start: the saved values, and the passwords once the
// store has answered (the fake answers at once).
SavedLoginValues LoadAll(const QString &ini, ISecretStore *store)
{
    // A new object for each start, so the values come from the file and the store and not from
    // what an earlier object held.
    CLoginSettings settings(ini, store);
    SavedLoginValues values = settings.Load();
    bool answered = false;
    // The callback holds references to locals of this function, so it has to run before the
    // function returns. Do not call LoadAll while the store holds its reads: a later release would
    // write to variables that are gone.
    settings.ReadSecrets(values.reservePassword,
                         [&](const QString &password, const QString &confPassword) {
                             answered = true;
                             // The store's answer fills only an empty field; a password that Load
                             // already delivered is kept.
                             if (values.password.isEmpty())
                                 values.password = password;
                             if (values.confPassword.isEmpty())
                                 values.confPassword = confPassword;
                         });
    // The callback has to come even with a null or unavailable store, as tests below pass both.
    EXPECT_TRUE(answered);
    return values;
}

// GoogleTest builds a new fixture for each test, so no ini file or secret carries over from one
// test to the next.
class LoginSettingsTest : public ::testing::Test
{
protected:
    QString Ini() const { return m_dir.filePath(QStringLiteral("Client.ini")); }
    QString Read(const QString &key) const
    {
        return Profile::GetPrivateProfileString(QStringLiteral("login"), key,
                                                QStringLiteral("<none>"), Ini());
    }
    // A failed ASSERT here returns only from this helper; the calling test is marked as failed but
    // runs on.
    void Write(const QString &key, const QString &value)
    {
        ASSERT_TRUE(Profile::WritePrivateProfileString(QStringLiteral("login"), key, value, Ini()));
    }

    QTemporaryDir m_dir;
    FakeSecretStore m_store;
};

TEST_F(LoginSettingsTest, AccountRoundTripKeepsThePasswordInTheStoreOnly)
{
    CLoginSettings settings(Ini(), &m_store);
    settings.SaveAccount(QStringLiteral("user"), QStringLiteral("user123"), true);

    EXPECT_EQ(Read(QStringLiteral("User")), QStringLiteral("user"));
    EXPECT_EQ(Read(QStringLiteral("ReservePWS")), QStringLiteral("1"));
    EXPECT_EQ(Read(QStringLiteral("Password")), QStringLiteral("<none>"));
    // Searches the raw bytes as well, since the check of the Password key would not notice the
    // text under another key.
    EXPECT_FALSE(TestSupport::ReadFile(Ini()).contains("user123"));
    EXPECT_EQ(m_store.secrets.value(CLoginSettings::kPasswordSecret), QStringLiteral("user123"));

    const SavedLoginValues loaded = LoadAll(Ini(), &m_store);
    EXPECT_EQ(loaded.userName, QStringLiteral("user"));
    EXPECT_EQ(loaded.password, QStringLiteral("user123"));
    EXPECT_TRUE(loaded.reservePassword);
}

// The number is trimmed on saving, not on loading: "  10002 " is already "10002" in the file.
TEST_F(LoginSettingsTest, JoinRoundTripTrimsTheNumber)
{
    CLoginSettings settings(Ini(), &m_store);
    settings.SaveAccount(QStringLiteral("u"), QStringLiteral("p"), true);
    settings.SaveJoin(QStringLiteral("Nick"), QStringLiteral("conf123"), true,
                      QStringLiteral("  10002 "));
    EXPECT_EQ(Read(QStringLiteral("confID")), QStringLiteral("10002"));

    const SavedLoginValues loaded = LoadAll(Ini(), &m_store);
    EXPECT_EQ(loaded.nickName, QStringLiteral("Nick"));
    EXPECT_EQ(loaded.confPassword, QStringLiteral("conf123"));
    EXPECT_EQ(loaded.confNumber, QStringLiteral("10002"));
}

// The second save has to delete the secret the first one stored. Merely not writing it again would
// leave the old password in the store while the flag says 0.
TEST_F(LoginSettingsTest, RememberOffForgetsTheSavedPassword)
{
    CLoginSettings settings(Ini(), &m_store);
    settings.SaveAccount(QStringLiteral("user"), QStringLiteral("user123"), true);
    settings.SaveAccount(QStringLiteral("user"), QStringLiteral("user123"), false);

    EXPECT_EQ(Read(QStringLiteral("ReservePWS")), QStringLiteral("0"));
    EXPECT_FALSE(m_store.secrets.contains(CLoginSettings::kPasswordSecret));
    EXPECT_TRUE(LoadAll(Ini(), &m_store).password.isEmpty());
}

// The remember choice is saved and comes back true although no password does, so a set flag does
// not prove that a password exists.
TEST_F(LoginSettingsTest, WithoutAStoreNothingSecretIsSaved)
{
    m_store.available = false;
    CLoginSettings settings(Ini(), &m_store);
    settings.SaveAccount(QStringLiteral("user"), QStringLiteral("user123"), true);
    settings.SaveJoin(QStringLiteral("Nick"), QStringLiteral("conf123"), true,
                      QStringLiteral("10002"));

    const QByteArray file = TestSupport::ReadFile(Ini());
    EXPECT_FALSE(file.contains("user123"));
    EXPECT_FALSE(file.contains("conf123"));
    const SavedLoginValues loaded = LoadAll(Ini(), &m_store);
    EXPECT_EQ(loaded.userName, QStringLiteral("user"));
    EXPECT_TRUE(loaded.reservePassword);
    EXPECT_TRUE(loaded.password.isEmpty());
    EXPECT_TRUE(loaded.confPassword.isEmpty());

    // No store object at all behaves the same.
    CLoginSettings(Ini(), nullptr).SaveAccount(QStringLiteral("user"), QStringLiteral("x"), true);
    EXPECT_TRUE(LoadAll(Ini(), nullptr).password.isEmpty());
    // A null store and a store object that is unavailable both count as unable to remember.
    EXPECT_FALSE(CLoginSettings(Ini(), nullptr).CanRememberPasswords());
    EXPECT_FALSE(CLoginSettings(Ini(), &m_store).CanRememberPasswords());
}

// A store that answers late leaves the form's loop alone: the saved values are there at once,
// the passwords arrive with the answer.
TEST_F(LoginSettingsTest, PasswordsArriveWhenTheStoreAnswers)
{
    CLoginSettings(Ini(), &m_store)
        .SaveAccount(QStringLiteral("user"), QStringLiteral("user123"), true);
    // Set after the account was saved; from here on a read stays pending until ReleaseReads.
    m_store.holdReads = true;
    CLoginSettings settings(Ini(), &m_store);
    const SavedLoginValues values = settings.Load();
    EXPECT_EQ(values.userName, QStringLiteral("user"));
    EXPECT_TRUE(values.password.isEmpty());
    QString arrived;
    settings.ReadSecrets(values.reservePassword,
                         [&](const QString &password, const QString &) { arrived = password; });
    // Still empty, because ReadSecrets returned without waiting for the answer.
    EXPECT_TRUE(arrived.isEmpty());
    m_store.ReleaseReads();
    EXPECT_EQ(arrived, QStringLiteral("user123"));
}

// The first start returns the decoded passwords, puts them in the store and removes both keys from
// the file. The second start can then get them only from the store.
TEST_F(LoginSettingsTest, OldEncodedPasswordsMoveToTheStoreOnce)
{
    Write(QStringLiteral("ReservePWS"), QStringLiteral("1"));
    Write(QStringLiteral("Password"), OldEncoding(QStringLiteral("user123")));
    // Four Chinese characters are eight GBK bytes, so this value is scrambled too and comes back
    // right only if the decoder converts from GBK.
    Write(QStringLiteral("confpwd"), OldEncoding(QStringLiteral("会议密码")));

    const SavedLoginValues first = LoadAll(Ini(), &m_store);
    EXPECT_EQ(first.password, QStringLiteral("user123"));
    EXPECT_EQ(first.confPassword, QStringLiteral("会议密码"));
    EXPECT_EQ(Read(QStringLiteral("Password")), QStringLiteral("<none>"));
    EXPECT_EQ(Read(QStringLiteral("confpwd")), QStringLiteral("<none>"));
    EXPECT_EQ(m_store.secrets.value(CLoginSettings::kPasswordSecret), QStringLiteral("user123"));

    // The next start finds it in the store.
    const SavedLoginValues second = LoadAll(Ini(), &m_store);
    EXPECT_EQ(second.password, QStringLiteral("user123"));
    EXPECT_EQ(second.confPassword, QStringLiteral("会议密码"));
}

// The file's copy may go only after the store has taken the password; removing it earlier would
// lose the only copy. Until then each start must still deliver "abc" and leave the stored text
// exactly as it was.
TEST_F(LoginSettingsTest, OldEncodedPasswordStaysInTheFileUntilAStoreTakesIt)
{
    const QString stored = OldEncoding(QStringLiteral("abc"));
    Write(QStringLiteral("ReservePWS"), QStringLiteral("1"));
    Write(QStringLiteral("Password"), stored);
    // The second case shows that an available store is not reason enough to delete the file's
    // copy: the write itself has to succeed.
    const struct { const char *desktop; bool available; bool refuses; } withoutStore[] = {
        {"no secret store", false, false},
        {"a store that refuses", true, true},
    };
    for (const auto &c : withoutStore) {
        SCOPED_TRACE(c.desktop);
        m_store.available = c.available;
        m_store.refuseWrites = c.refuses;
        EXPECT_EQ(LoadAll(Ini(), &m_store).password, QStringLiteral("abc"));
        EXPECT_EQ(Read(QStringLiteral("Password")), stored);
        EXPECT_TRUE(m_store.secrets.isEmpty());
    }

    // A later start on a desktop with a working store moves it there.
    m_store.available = true;
    m_store.refuseWrites = false;
    EXPECT_EQ(LoadAll(Ini(), &m_store).password, QStringLiteral("abc"));
    EXPECT_EQ(Read(QStringLiteral("Password")), QStringLiteral("<none>"));
    EXPECT_EQ(m_store.secrets.value(CLoginSettings::kPasswordSecret), QStringLiteral("abc"));
}

struct LegacyCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    QString password;
};

class LegacyDecodeTest : public ::testing::TestWithParam<LegacyCase>
{
};

// Encoder and decoder could share a mistake and still agree here, which is why LegacyEncoding
// below checks fixed bytes.
TEST_P(LegacyDecodeTest, DecodesWhatOlderVersionsWrote)
{
    const QString password = GetParam().password;
    EXPECT_EQ(CLoginSettings::DecodeLegacyPassword(OldEncoding(password)), password);
}

// The first three passwords take 1, 18 and 16 bytes, below the 32-byte limit of the scramble; the
// last lies above it.
INSTANTIATE_TEST_SUITE_P(
    Passwords, LegacyDecodeTest,
    ::testing::Values(LegacyCase{"one", QStringLiteral("a")},
                      LegacyCase{"ascii18", QStringLiteral("abcdefghijklmnopqr")},
                      LegacyCase{"gbk16bytes", QStringLiteral("一二三四五六七八")},
                      // 36 GBK bytes: stored without the scramble.
                      LegacyCase{"gbkUnscrambled", QStringLiteral("一二三四五六七八九十一二三四五六七八")}),
    [](const auto &info) { return std::string(info.param.name); });

// The bytes are written out so that the check does not depend on OldEncoding. The length 4 is
// passed because a QByteArray built from the literal alone would stop at the zero byte and drop
// it.
TEST(LegacyEncoding, ThreeLettersAreFourScrambledBytes)
{
    // "abc" XOR "Zr8" = 0x3B 0x10 0x5B, then the zero byte.
    const QString stored = QString::fromLatin1(Base64::EncodeAll(QByteArray("\x3B\x10\x5B\0", 4)));
    // Base64 turns each started group of three bytes into four characters, so four bytes give
    // eight.
    EXPECT_EQ(stored.size(), 8);
    EXPECT_EQ(CLoginSettings::DecodeLegacyPassword(stored), QStringLiteral("abc"));
    // Text that is not Base64 yields an empty password, not a partly decoded one.
    EXPECT_TRUE(CLoginSettings::DecodeLegacyPassword(QStringLiteral("not base64!")).isEmpty());
}

// Of 64 characters 63 are kept, and the cut is already made in the file.
TEST_F(LoginSettingsTest, LongNamesAreCutAndZeroNumberIsEmpty)
{
    CLoginSettings settings(Ini(), &m_store);
    settings.SaveAccount(QString(64, QLatin1Char('u')), QStringLiteral("p"), false);
    EXPECT_EQ(Read(QStringLiteral("User")).size(), 63);
    // A stored "0" stands for no number, so Load returns an empty text for it.
    Write(QStringLiteral("confID"), QStringLiteral("0"));
    EXPECT_TRUE(settings.Load().confNumber.isEmpty());
    settings.SaveAutoLogin(true);
    EXPECT_TRUE(settings.Load().autoLogin);
}

} // namespace
