#include "server/http/ClientAddress.h"

ClientAddress::ClientAddress(QList<std::pair<QHostAddress, int>> trustedProxies)
    : m_trustedProxies(std::move(trustedProxies)) {}

bool ClientAddress::trusted(const QHostAddress& peer) const {
    // An IPv4 peer on a dual-stack socket arrives as ::ffff:a.b.c.d.
    bool mapped = false;
    const QHostAddress plain(peer.toIPv4Address(&mapped));
    for (const auto& [subnet, bits] : m_trustedProxies) {
        if (peer.isInSubnet(subnet, bits) || (mapped && plain.isInSubnet(subnet, bits)))
            return true;
    }
    return false;
}

std::optional<QString> ClientAddress::of(const HttpRequest& request) const {
    if (!trusted(request.peer))
        return request.peer.toString();
    QByteArray forwarded;
    for (const auto& [name, value] : request.headers) {
        if (name == "x-forwarded-for")
            forwarded += (forwarded.isEmpty() ? "" : ",") + value;
    }
    if (forwarded.isEmpty())
        return request.peer.toString();
    const QHostAddress last(QString::fromLatin1(forwarded.mid(forwarded.lastIndexOf(',') + 1).trimmed()));
    if (last.isNull())
        return std::nullopt;
    return last.toString();
}
