#pragma once

#include <QByteArrayView>

// The rules a request's head must meet before anything acts on it: CRLF line ends only, no folded lines,
// every header name a token, no control byte in a value, at most one framing header (one Content-Length of
// digits, or a Transfer-Encoding of exactly "chunked"), and exactly one Host on HTTP/1.1. Whatever a proxy in
// front may frame another way is refused, so no request can be smuggled past it. Pure functions: any thread.
class RequestHead {
public:
    enum class Verdict { incomplete, sound, malformed, requestLineTooLong, headersTooLarge };

    // The header fields of one request, one by one; sound() says whether they frame it one way only.
    class Fields {
    public:
        // False when this field alone breaks the rules (a repeat is only seen by sound()).
        bool add(QByteArrayView name, QByteArrayView value);
        bool sound(bool http11) const;

    private:
        int m_lengths = 0;
        int m_codings = 0;
        int m_hosts = 0;
        bool m_sound = true;
    };

    // `bytes` are what a client sent from the start of a request on. `incomplete` until the blank line that
    // ends the head has arrived within `maxBytes`.
    static Verdict judge(QByteArrayView bytes, qsizetype maxBytes);
    // A non-empty run of token bytes (a method, a header name).
    static bool isToken(QByteArrayView text);
};
