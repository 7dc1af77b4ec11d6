/*
 * Loads and saves the remembered log-in values: names, flags and the conference number live in an
 * ini file, passwords in the secret store. Load reads the file at once and tries to move a
 * password still kept there into the store; ReadSecrets asks the store, whose answer comes through
 * a callback, possibly after the call has returned. SaveAccount and SaveJoin write plain values to
 * the file and pass passwords to SaveSecret. The store may be null, and each method that uses it
 * checks for that first.
 */
#include "login/LoginSettings.h"

#include "foundation/Base64.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "login/SecretStore.h"
#include "platform/Profile.h"

#include <QElapsedTimer>

namespace {

// The key of the old scramble: 31 characters and the terminating zero.
constexpr char kLegacyKey[32] = "Zr8%Kq2!Wm5^Tx7&Lb3*Hv9@Nc4#Pd6";
static_assert(sizeof(kLegacyKey) == 32);

QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

CLoginSettings::CLoginSettings(const QString &iniPath, ISecretStore *store)
    : m_strIniPath(iniPath), m_pStore(store)
{
}

// XORs each byte with the key byte at the same position, so a second pass restores the input: 0x41
// with 0x13 gives 0x52, and 0x52 with 0x13 gives 0x41 again. More than 32 bytes are refused and
// left untouched, as the key does not repeat.
bool CLoginSettings::ScramblePassword(QByteArray &bytes)
{
    if (bytes.size() > qsizetype(sizeof(kLegacyKey)))
        return false;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ kLegacyKey[i]);
    return true;
}

// Reverses the old storage form: Base64 text to bytes, last byte dropped, XOR undone, cut at the
// first zero, GBK to Unicode. Nine decoded bytes thus leave at most eight. Empty or undecodable
// text gives an empty string, which MoveLegacySecret takes as nothing to keep.
QString CLoginSettings::DecodeLegacyPassword(const QString &stored)
{
    if (stored.isEmpty())
        return QString();
    const std::optional<QByteArray> decoded = Base64::DecodeAll(CTextConvert::WideToGbk(stored));
    if (!decoded || decoded->isEmpty())
        return QString();
    QByteArray bytes = decoded->left(decoded->size() - 1);
    ScramblePassword(bytes);
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return CTextConvert::GbkToWide(bytes);
}

QString CLoginSettings::ReadText(const char *key, const QString &defaultValue) const
{
    return Profile::GetPrivateProfileString(QLatin1String(kSection), QLatin1String(key),
                                            defaultValue, m_strIniPath)
        .left(kMaxReadLength);
}

// Returns the file's old password at once, so that it can be used whether or not the store takes
// it; the store's answer only decides if the file entry goes.
QString CLoginSettings::MoveLegacySecret(const char *iniKey, const char *secretKey)
{
    const QString legacy = ReadText(iniKey);
    if (legacy.isEmpty())
        return QString();
    const QString secret = DecodeLegacyPassword(legacy);
    if (secret.isEmpty()) {
        // Nothing can be read from it: there is nothing to keep.
        Profile::DeletePrivateProfileKey(QLatin1String(kSection), QLatin1String(iniKey),
                                         m_strIniPath);
        return secret;
    }
    // The old entry stays in the file until a store has the password, so that a desktop
    // without a store (or one that refuses) loses nothing; the next start tries again.
    const auto keepOld = [] {
        QV_LOG_WARN("a saved password of Client.ini could not be moved to a secret store; "
                    "it stays in the file until one takes it");
    };
    if (!m_pStore || !m_pStore->IsAvailable()) {
        keepOld();
        return secret;
    }
    // The callback captures copies and not this, so it can still run after the settings object is
    // gone. Deleting the entry only once the store has confirmed keeps at least one copy
    // throughout.
    m_pStore->Write(QLatin1String(secretKey), secret,
                    [iniPath = m_strIniPath, key = QString::fromLatin1(iniKey), legacy,
                     keepOld](bool stored) {
                        if (!stored) {
                            keepOld();
                            return;
                        }
                        // Unless the user saved another one meanwhile.
                        if (Profile::GetPrivateProfileString(QLatin1String(kSection), key,
                                                             QString(), iniPath)
                            == legacy)
                            Profile::DeletePrivateProfileKey(QLatin1String(kSection), key,
                                                             iniPath);
                    });
    return secret;
}

// The answer can turn false during a run, once the store has failed to respond, so ask again
// rather than keeping it.
bool CLoginSettings::CanRememberPasswords() const
{
    return m_pStore && m_pStore->IsAvailable();
}

void CLoginSettings::ReadSecrets(bool reserve, SecretsDone done)
{
    struct Pending
    {
        QString password;
        QString confPassword;
        // Answers still awaited, one for each Read below. It starts at the full 2 because a store
        // may answer inside Read, and the first answer must not finish the request alone.
        int missing = 2;
        SecretsDone done;
        QElapsedTimer asked;
    };
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    pending->asked.start();
    // A store is asked even when nothing is to be remembered: its answer tells whether one
    // is there at all.
    if (!m_pStore) {
        pending->done(QString(), QString());
        return;
    }
    // Makes the callback for one field, picked by member pointer. Both callbacks share pending and
    // keep it alive until the last answer, in either order.
    const auto arrive = [pending, reserve](QString Pending::*field) {
        return [pending, reserve, field](std::optional<QString> secret) {
            // With reserve off the secret is dropped but the answer still counts, or done would
            // never run.
            if (reserve && secret)
                (*pending).*field = secret->left(kMaxReadLength);
            if (--pending->missing != 0)
                return;
            QV_LOG_INFO("the secret store answered after %lld ms",
                        static_cast<long long>(pending->asked.elapsed()));
            pending->done(pending->password, pending->confPassword);
        };
    };
    QV_LOG_INFO("asking the secret store for the saved passwords");
    m_pStore->Read(QLatin1String(kPasswordSecret), arrive(&Pending::password));
    m_pStore->Read(QLatin1String(kConfPasswordSecret), arrive(&Pending::confPassword));
}

void CLoginSettings::SaveSecret(const char *iniKey, const char *secretKey, const QString &secret,
                                bool reserve)
{
    // Secrets never stay in the file, whatever an older version left there.
    Profile::DeletePrivateProfileKey(QLatin1String(kSection), QLatin1String(iniKey),
                                     m_strIniPath);
    if (!m_pStore)
        return;
    if (!reserve) {
        m_pStore->Remove(QLatin1String(secretKey));
        return;
    }
    if (secret.size() > kMaxSavedPassword)
        return;
    if (m_pStore->IsAvailable())
        m_pStore->Write(QLatin1String(secretKey), secret, {});
    else
        QV_LOG_INFO("no secret store: the password is not saved");
}

SavedLoginValues CLoginSettings::Load()
{
    SavedLoginValues values;
    const QString section = QLatin1String(kSection);
    values.reservePassword =
        Profile::GetPrivateProfileInt(section, QStringLiteral("ReservePWS"), 0, m_strIniPath) != 0;
    values.autoLogin =
        Profile::GetPrivateProfileInt(section, QStringLiteral("AutoLogin"), 0, m_strIniPath) != 0;
    values.userName = ReadText("User");
    // Empty unless the file still holds an old password; stored ones come through ReadSecrets. The
    // move does not depend on reservePassword.
    values.password = MoveLegacySecret("Password", kPasswordSecret);
    values.nickName = ReadText("NickName");
    values.confPassword = MoveLegacySecret("confpwd", kConfPasswordSecret);
    bool ok = false;
    // "0042" becomes "42"; zero, non-numeric text and values above 4294967295 leave confNumber
    // empty.
    const uint number = ReadText("confID").trimmed().toUInt(&ok);
    if (ok && number != 0)
        values.confNumber = QString::number(number);
    return values;
}

void CLoginSettings::SaveAccount(const QString &userName, const QString &password,
                                 bool reservePassword)
{
    const QString section = QLatin1String(kSection);
    Profile::WritePrivateProfileString(section, QStringLiteral("User"),
                                       userName.left(kMaxNameLength), m_strIniPath);
    SaveSecret("Password", kPasswordSecret, password, reservePassword);
    Profile::WritePrivateProfileString(section, QStringLiteral("ReservePWS"),
                                       Flag(reservePassword), m_strIniPath);
}

// ReservePWS is not written here: the parameter only decides what happens to the conference
// password, and the flag in the file stays as SaveAccount left it.
void CLoginSettings::SaveJoin(const QString &nickName, const QString &confPassword,
                              bool reservePassword, const QString &confNumber)
{
    const QString section = QLatin1String(kSection);
    Profile::WritePrivateProfileString(section, QStringLiteral("NickName"),
                                       nickName.left(kMaxNameLength), m_strIniPath);
    SaveSecret("confpwd", kConfPasswordSecret, confPassword, reservePassword);
    Profile::WritePrivateProfileString(section, QStringLiteral("confID"), confNumber.trimmed(),
                                       m_strIniPath);
}

void CLoginSettings::SaveAutoLogin(bool autoLogin)
{
    Profile::WritePrivateProfileString(QLatin1String(kSection), QStringLiteral("AutoLogin"),
                                       Flag(autoLogin), m_strIniPath);
}
