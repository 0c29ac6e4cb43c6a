#pragma once

#include "server/http/HttpExchange.h"

#include <QHostAddress>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Whom a request is from, for the rate limits and sign-in records: the peer, or, when the peer is one of
// the trusted proxies, the last entry of its X-Forwarded-For lines taken together (the proxy appends the
// peer it saw; every earlier entry, and a line of its own, is the client's word). Immutable: any thread.
class ClientAddress {
public:
    // Addresses and subnets (address, prefix bits) whose forwarded address is believed.
    explicit ClientAddress(QList<std::pair<QHostAddress, int>> trustedProxies);

    // nullopt when a trusted proxy forwarded something that is not an address (the request is refused).
    std::optional<QString> of(const HttpRequest& request) const;

private:
    bool trusted(const QHostAddress& peer) const;

    const QList<std::pair<QHostAddress, int>> m_trustedProxies;
};
