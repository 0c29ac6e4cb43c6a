/*
 * Judges the raw bytes of a request head line by line, stopping at the blank line that ends it.
 * judge() can be called again from the first byte as more arrive, since it keeps no state between
 * calls. Each header line passes through addField() into Fields, which checks the field at once
 * and counts the framing and Host headers; those counts are weighed when the blank line is
 * reached.
 */
#include "server/http/RequestHead.h"

#include <algorithm>
#include <cstring>

namespace {
bool isTokenByte(char c) {
    // strchr also matches the terminating NUL of its string, so a NUL byte must be ruled out
    // first.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

// Horizontal tab, visible ASCII, and bytes above it (text in another encoding); no other control byte.
bool isValueByte(char c) {
    // Where char is signed, a byte such as 0xC3 would be negative and fail the range test without
    // this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte == '\t' || (byte >= 0x20 && byte != 0x7f);
}

QByteArrayView trimmed(QByteArrayView text) {
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

// One header line: a token, a colon, a value. A line starting with a space or tab folds onto the previous one
// and is refused like any other line that is not a field.
bool addField(RequestHead::Fields& fields, QByteArrayView line) {
    const qsizetype colon = line.indexOf(':');
    // A colon at 0 means an empty name, -1 means no colon.
    if (colon <= 0)
        return false;
    return fields.add(line.first(colon), line.sliced(colon + 1));
}
} // namespace

bool RequestHead::isToken(QByteArrayView text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenByte);
}

bool RequestHead::Fields::add(QByteArrayView name, QByteArrayView value) {
    // The name is taken as it stands, so a space before the colon makes it no token.
    bool sound = isToken(name) && std::all_of(value.begin(), value.end(), isValueByte);
    const QByteArrayView text = trimmed(value);
    if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
        ++m_lengths;
        // all_of is true for an empty range, so an empty length needs its own test. A list such as
        // "5, 5" fails on its comma.
        sound = sound && !text.isEmpty() &&
                std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    } else if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
        ++m_codings;
        sound = sound && text.compare("chunked", Qt::CaseInsensitive) == 0;
    } else if (name.compare("Host", Qt::CaseInsensitive) == 0) {
        ++m_hosts;
    }
    m_sound = m_sound && sound;
    return sound;
}

bool RequestHead::Fields::sound(bool http11) const {
    // Two Content-Length headers, even equal ones, or one beside a Transfer-Encoding add up to 2
    // and are refused.
    return m_sound && m_lengths + m_codings <= 1 && m_hosts <= 1 && (!http11 || m_hosts == 1);
}

RequestHead::Verdict RequestHead::judge(QByteArrayView bytes, qsizetype maxBytes) {
    // Bytes past the limit are not looked at, so a head whose last LF is byte maxBytes + 1 counts
    // as too long.
    const QByteArrayView seen = bytes.first(std::min(bytes.size(), maxBytes));
    Fields fields;
    bool http11 = false;
    qsizetype start = 0;
    for (qsizetype lineNumber = 0;; ++lineNumber) {
        const qsizetype end = seen.indexOf('\n', start);
        if (end < 0) {
            // A CR must be followed by its LF, even before the rest has arrived.
            const qsizetype cr = seen.sliced(start).indexOf('\r');
            // A CR that is the last byte seen may still get its LF; one followed by anything else
            // cannot.
            if (cr >= 0 && start + cr + 1 < seen.size())
                return Verdict::malformed;
            if (seen.size() < maxBytes)
                return Verdict::incomplete;
            return lineNumber == 0 ? Verdict::requestLineTooLong : Verdict::headersTooLarge;
        }
        if (end == start || seen[end - 1] != '\r')
            return Verdict::malformed;
        // For "A: b\r\n" at start 0, end is 5 and the line is the 4 bytes before the CR.
        const QByteArrayView line = seen.sliced(start, end - 1 - start);
        if (line.contains('\r'))
            return Verdict::malformed;
        start = end + 1;
        if (lineNumber == 0) {
            if (line.isEmpty() ||
                !std::all_of(line.begin(), line.end(), [](char c) { return c > 0x1f && c < 0x7f; }))
                return Verdict::malformed;
            http11 = line.endsWith(" HTTP/1.1");
        } else if (line.isEmpty()) {
            return fields.sound(http11) ? Verdict::sound : Verdict::malformed;
        } else if (!addField(fields, line)) {
            return Verdict::malformed;
        }
    }
}
