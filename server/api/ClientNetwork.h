#pragma once

#include <QString>

// The key the sign-in limits count a client by: an IPv4 address as it is, an IPv6 address by its /64 (one
// network is given a /64 at least, so its addresses are one client, not 2^64). Stateless: any thread.
class ClientNetwork {
public:
    static QString of(const QString& address);
};
