#pragma once

#include <QString>

#include <random>

// `seed` after one to four random insertions, removals or replacements of characters
// drawn from `alphabet`: near-misses of a matching text for scanner-against-expression tests.
inline QString randomlyEdited(QString text, const QString &alphabet, std::mt19937 &random)
{
    const int edits = 1 + int(random() % 4);
    for (int e = 0; e < edits; ++e) {
        const qsizetype at = qsizetype(random() % quint32(text.size() + 1));
        const QChar c = alphabet[qsizetype(random() % quint32(alphabet.size()))];
        switch (random() % 3) {
        case 0: text.insert(at, c); break;
        case 1: text.remove(at, 1); break;
        default:
            if (at < text.size())
                text[at] = c;
            break;
        }
    }
    return text;
}
