/*
 * Runs tables of input and expected result through four checks on text that comes from outside:
 * mail addresses, provider messages, forwarded client addresses and the key a client is counted
 * under. The tests share no state and need neither a server nor an event loop. Rows are compared
 * with EXPECT, so a failing one is printed with its input and the rest still run.
 */
#include "common/EmailAddress.h"
#include "common/LogText.h"
#include "server/api/ClientNetwork.h"
#include "server/http/ClientAddress.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Refused are strings that could name a second recipient or begin another header line, such as a
// comma list or a line break before Bcc. Quoted names and bracketed IP addresses are refused as
// well. Letters outside ASCII pass, but spaces and separators outside ASCII do not. The domain
// needs a dot with text on both sides, so "example", ".org" and "example." all fail.
TEST(InputChecksTest, AnAddressNamesOneMailboxOnly) {
    const struct {
        const char* email;
        bool plausible;
    } cases[] = {
        {"ann@example.org", true},
        {"ann.o'neil+work@mail.example.org", true},
        {"名前@例え.jp", true},
        {"x@example.org>,<evil@example.net", false},
        {"x@example.org,evil@example.net", false},
        {"\"x\"@example.org", false},
        {"x;y@example.org", false},
        {"x@[127.0.0.1]", false},
        {"x@example", false},
        {"x y@example.org", false},
        {"x@example.org\r\nBcc: evil@example.net", false},
        {"x@example.org\n", false},
        {"@example.org", false},
        {"x@.org", false},
        {"x@example.", false},
        {"", false},
        {"x\u3000y@example.org", false},
        {"x@exa\u00A0mple.org", false},
        {"x@example.\u2003org", false},
        {"x\u2028@example.org", false},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(EmailAddress::plausible(QString::fromUtf8(entry.email)), entry.plausible) << entry.email;
}

// Length alone does not get a word masked: the host name of 33 characters comes through whole.
// Only the key is replaced, so the full stop after it stays. A line break becomes a space and an
// escape byte becomes visible text, which keeps a message on one log line.
TEST(InputChecksTest, AProviderReasonNeverCarriesAKey) {
    const struct {
        const char* text;
        const char* told;
    } cases[] = {
        {"API key not valid. Please pass a valid API key.",
         "API key not valid. Please pass a valid API key."},
        {"Invalid key AIzaSyD3adb33fC0ffee12345678901234567 given", "Invalid key […] given"},
        {"Incorrect API key provided: sk-4f1e2d3c4b5a69788796a5b4c3d2e1f0.",
         "Incorrect API key provided: […]."},
        {"token eyJhbGciOiJIUzI1NiJ9eyJzdWIiOiIxMjM0NTY3ODkwIn0 refused", "token […] refused"},
        {"PERMISSION_DENIED at generativelanguage.googleapis.com",
         "PERMISSION_DENIED at generativelanguage.googleapis.com"},
        {"line one\nline two\x1b[31m", "line one line two\\u001b[31m"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(LogText::masked(QString::fromUtf8(entry.text)), QString::fromUtf8(entry.told))
            << entry.text;
    // 500 characters go in and exactly 120 come out, so whatever marks the cut has to fit within
    // the limit.
    EXPECT_EQ(LogText::masked(u"word "_s.repeated(100), 120).size(), 120);
}

// Each list element becomes a header line of its own, in order; an empty list gives a request
// without the header.
HttpRequest from(const char* peer, QList<QByteArray> forwarded) {
    HttpRequest request;
    request.peer = QHostAddress(QString::fromLatin1(peer));
    for (const QByteArray& line : forwarded)
        request.headers.append({"x-forwarded-for", line});
    return request;
}

// Behind a trusted proxy the client is the last entry of all X-Forwarded-For lines together; from anyone
// else the header is the client's word and ignored.
TEST(InputChecksTest, TheClientIsTheTrustedProxysLastHop) {
    const ClientAddress clients({{QHostAddress(u"127.0.0.2"_s), 32}, {QHostAddress(u"10.1.0.0"_s), 16}});
    const struct {
        const char* peer;
        QList<QByteArray> forwarded;
        // Empty when a trusted peer's last entry is no address. A trailing comma makes that entry
        // empty, and the one before it is not used instead. With no header at all, the peer is the
        // client.
        std::optional<QString> client;
    } cases[] = {
        {"127.0.0.2", {"203.0.113.7"}, u"203.0.113.7"_s},
        {"127.0.0.2", {"198.51.100.1, 203.0.113.7"}, u"203.0.113.7"_s},
        // HAProxy's way: a line of its own after the client's.
        {"127.0.0.2", {"198.51.100.1", "203.0.113.7"}, u"203.0.113.7"_s},
        {"10.1.2.3", {"2001:db8::1"}, u"2001:db8::1"_s},
        {"::ffff:127.0.0.2", {"203.0.113.7"}, u"203.0.113.7"_s},
        {"127.0.0.2", {}, u"127.0.0.2"_s},
        {"127.0.0.2", {"203.0.113.7, junk"}, std::nullopt},
        {"127.0.0.2", {"203.0.113.7,"}, std::nullopt},
        {"127.0.0.3", {"203.0.113.7"}, u"127.0.0.3"_s},
        {"10.2.0.1", {"203.0.113.7"}, u"10.2.0.1"_s},
    };
    for (const auto& entry : cases) {
        const std::optional<QString> client = clients.of(from(entry.peer, entry.forwarded));
        EXPECT_EQ(client, entry.client) << entry.peer << " " << entry.forwarded.join('|').constData();
    }
}
// The sign-in limits count an IPv6 client by its /64: one network, not 2^64 clients.
TEST(InputChecksTest, AnIpv6ClientIsCountedByItsNetwork) {
    // An IPv4 address written in IPv6 form is counted as plain IPv4. Its first 64 bits are zero,
    // so by network alone all such clients would share "::/64" with ::1.
    const struct {
        const char* address;
        const char* key;
    } cases[] = {
        {"203.0.113.7", "203.0.113.7"},           {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::1", "2001:db8:1:2::/64"}, {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"::ffff:203.0.113.7", "203.0.113.7"},    {"::1", "::/64"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(ClientNetwork::of(QString::fromLatin1(entry.address)), QString::fromLatin1(entry.key))
            << entry.address;
}
} // namespace
