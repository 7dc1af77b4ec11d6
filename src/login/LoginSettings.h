#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class ISecretStore;

// What the log-in form remembers between runs.
struct SavedLoginValues
{
    QString userName;
    QString password;
    bool reservePassword = false;
    bool autoLogin = false;
    QString nickName;
    QString confPassword;
    QString confNumber;       // empty when none was saved
};

// The saved log-in settings: names, numbers and the check boxes in the section "login" of
// Client.ini; the account and conference passwords in the desktop's secret store, and only
// when the user asked to remember them. Without a secret store passwords are not saved.
//
// Older versions kept the passwords in Client.ini, scrambled with a fixed key and Base64
// encoded. Such a value is read once, moved to the secret store (when there is one) and
// removed from the file.
class CLoginSettings
{
public:
    static constexpr int kMaxNameLength = 63;
    // Reads stop at this many characters.
    static constexpr int kMaxReadLength = 127;
    // Passwords of this length or longer are not saved (the old saved value stays).
    static constexpr int kMaxSavedPassword = 31;
    static constexpr const char *kSection = "login";
    static constexpr const char *kPasswordSecret = "login/Password";
    static constexpr const char *kConfPasswordSecret = "login/confpwd";

    // store may be null: then no password is saved or read.
    CLoginSettings(const QString &iniPath, ISecretStore *store);

    // The account values, then the join-by-number values. The passwords kept in the secret
    // store are not among them: ReadSecrets brings them.
    SavedLoginValues Load();
    // Reads the two remembered passwords from the secret store (when the user asked to
    // remember them) and hands them to done, on the UI thread, once both have arrived; the
    // window goes on meanwhile. done may run before ReadSecrets returns.
    using SecretsDone = std::function<void(const QString &password, const QString &confPassword)>;
    void ReadSecrets(bool reserve, SecretsDone done);
    // False when passwords cannot be remembered (no secret store on this desktop).
    bool CanRememberPasswords() const;
    // After a successful account log-in.
    void SaveAccount(const QString &userName, const QString &password, bool reservePassword);
    // After a successful join by number; the number is saved trimmed.
    void SaveJoin(const QString &nickName, const QString &confPassword, bool reservePassword,
                  const QString &confNumber);
    void SaveAutoLogin(bool autoLogin);

    // The old fixed-key scramble, its own inverse: false (bytes unchanged) beyond 32 bytes.
    static bool ScramblePassword(QByteArray &bytes);
    // The password of a value in the old encoded form; empty when it cannot be decoded.
    static QString DecodeLegacyPassword(const QString &stored);

private:
    QString ReadText(const char *key, const QString &defaultValue = QString()) const;
    // The password an older version left in the file under the INI key, moved to the store
    // under the secret-store key; empty when there was none.
    QString MoveLegacySecret(const char *iniKey, const char *secretKey);
    void SaveSecret(const char *iniKey, const char *secretKey, const QString &secret,
                    bool reserve);

    QString m_strIniPath;
    ISecretStore *m_pStore;
};
