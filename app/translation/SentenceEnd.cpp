#include "translation/SentenceEnd.h"

#include <QTextBoundaryFinder>

#include <algorithm>

bool SentenceEnd::isSign(QChar c) {
    return std::find(signs.begin(), signs.end(), c.unicode()) != signs.end();
}

bool SentenceEnd::endsText(const QString& text) {
    // Every sign is one UTF-16 unit, so a text whose last unit is not a sign can be refused without the
    // (whole-text) boundary analysis.
    if (text.isEmpty() || !isSign(text.back()))
        return false;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.toEnd();
    return graphemes.toPreviousBoundary() == text.size() - 1;
}

qsizetype SentenceEnd::endOfLast(const QString& text) {
    if (std::none_of(text.begin(), text.end(), isSign))
        return -1;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.toEnd();
    qsizetype end = text.size();
    for (qsizetype start = graphemes.toPreviousBoundary(); start >= 0;
         end = start, start = graphemes.toPreviousBoundary()) {
        if (end - start == 1 && isSign(text.at(start)))
            return end;
    }
    return -1;
}
