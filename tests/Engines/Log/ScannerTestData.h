#pragma once

// Test data for the scanner-against-expression tests.

#include <QString>
#include <QTest>

#include <initializer_list>
#include <random>

// One data row (which, text) for each text, named after `name` and the text's place.
template <typename Which>
void addTextRows(Which which, const char *name, std::initializer_list<const char16_t *> texts)
{
    int k = 0;
    for (const char16_t *text : texts)
        QTest::addRow("%s %d", name, k++) << which << QString::fromUtf16(text);
}

// `text` after one to four random insertions, removals or replacements of characters
// drawn from `alphabet`: near misses of a matching text.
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
