#pragma once

#include <QString>

#include <array>

// Where sentences end in transcript text, for the assemblers that cut a continuous stream into turns. A
// sign followed by a combining mark is another character and ends nothing. Pure functions; any thread.
class SentenceEnd {
public:
    static constexpr std::array<char16_t, 8> signs{u'\u3002', u'\uFF0E', u'.',      u'!',
                                                   u'?',      u'\uFF01', u'\uFF1F', u'\u2026'};

    static bool isSign(QChar c);
    // Whether the last user-perceived character of `text` is a sentence-end sign on its own.
    static bool endsText(const QString& text);
    // Position just after the last user-perceived character of `text` that is a sentence-end sign on its
    // own, or -1 when there is none.
    static qsizetype endOfLast(const QString& text);
};
