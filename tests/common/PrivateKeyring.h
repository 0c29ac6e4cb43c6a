#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A private D-Bus session bus, optionally with gnome-keyring's Secret Service (login keyring unlocked),
// so that test processes running in parallel never share keyring items. Everything stops with the object.
class PrivateKeyring {
public:
    enum class Kind { busOnly, keyring };

    PrivateKeyring() = default;
    ~PrivateKeyring();
    PrivateKeyring(const PrivateKeyring&) = delete;
    PrivateKeyring& operator=(const PrivateKeyring&) = delete;

    // Empty on success, else why it could not start.
    QString start(Kind kind);
    QString address() const { return m_address; }
    // Locks the login collection (the Secret Service stays up).
    bool lockCollection();
    // Stops the keyring process without ending it: it owns its bus name but never answers.
    void freeze();
    // Lets a frozen keyring run again; it then answers what was sent meanwhile.
    void thaw();

    // The keyring of this test process (set up for every test), or nullptr.
    static PrivateKeyring* processKeyring();
    static void setProcessKeyring(PrivateKeyring* keyring);

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QProcess m_bus;
    QString m_address;
    qint64 m_keyringPid = 0;
    bool m_frozen = false;
};
