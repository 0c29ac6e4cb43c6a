#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QObject>

// Whether an X11 selection has an owner, followed as the X server reports changes (XFixes): a compositing
// manager owns "_NET_WM_CM_S<screen>", a system tray "_NET_SYSTEM_TRAY_S<screen>". Never owned off X11.
class SelectionWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit SelectionWatch(const QByteArray& selection, QObject* parent = nullptr);
    ~SelectionWatch() override;

    bool isOwned() const { return m_owned; }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void ownedChanged(bool owned);

private:
    quint32 m_atom = 0;
    quint8 m_notifyEventType = 0;
    bool m_owned = false;
};
