#pragma once

#include "EngineMinter.h"
#include "config/ServerConfig.h"

#include <QNetworkAccessManager>
#include <QObject>

// Mints engine connections from the operator's provider keys (GeminiMinter, QwenMinter) on the thread that
// made it, which runs the event loop the provider calls need. mint() may be called from any thread; `done`
// runs on this object's thread.
class ProviderMinter final : public QObject, public EngineMinter {
    Q_OBJECT
public:
    explicit ProviderMinter(const ServerConfig& config, QObject* parent = nullptr);

    void mint(const Order& order, Done done) override;

private:
    const ServerConfig& m_config;
    QNetworkAccessManager m_network;
};
