#pragma once

#include "HostPlatform/Text.h"

#include <QChar>
#include <QStringView>

#include <array>

namespace DesktopWorkspace::QelTextTools {

// Walks a text one user-perceived character at a time, with a few characters of
// look-ahead, without building the list of boundaries (inputs run to megabytes).
class CharacterCursor
{
public:
    explicit CharacterCursor(QStringView text)
        : m_text(text)
        , m_iterator(text)
    {
        m_bounds[0] = 0;
        m_filled = 1;
    }

    bool atEnd() const { return m_bounds[m_head] >= m_text.size(); }
    // Where the current character starts.
    qsizetype position() const { return m_bounds[m_head]; }
    // The character `ahead` places after the current one; empty past the end.
    QStringView peek(int ahead = 0)
    {
        fill(ahead + 2);
        const qsizetype start = at(ahead);
        const qsizetype end = at(ahead + 1);
        return start < 0 || end < 0 ? QStringView() : m_text.sliced(start, end - start);
    }
    void advance(int count = 1)
    {
        fill(count + 1);
        for (int i = 0; i < count && m_bounds[m_head] < m_text.size(); ++i) {
            m_head = (m_head + 1) % kSize;
            --m_filled;
        }
    }

private:
    static constexpr int kSize = 16;

    qsizetype at(int index) const { return index < m_filled ? m_bounds[(m_head + index) % kSize] : -1; }
    void fill(int wanted)
    {
        while (m_filled < wanted && m_filled < kSize) {
            const qsizetype last = m_bounds[(m_head + m_filled - 1) % kSize];
            if (last >= m_text.size())
                return;
            const qsizetype next = m_iterator.next();
            m_bounds[(m_head + m_filled) % kSize] = next < 0 ? m_text.size() : next;
            ++m_filled;
        }
    }

    QStringView m_text;
    HostPlatform::Text::GraphemeIterator m_iterator;
    std::array<qsizetype, kSize> m_bounds{};
    int m_head = 0;
    int m_filled = 0;
};

// A character is the single unit `c`; a letter with a combining mark is not its letter.
inline bool isChar(QStringView character, char16_t c)
{
    return character.size() == 1 && character.front() == c;
}

// Character properties are those of the first scalar, as the platform's character type
// reports them.
inline char32_t firstScalar(QStringView character)
{
    if (character.isEmpty())
        return 0;
    if (character.size() > 1 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        return QChar::surrogateToUcs4(character[0], character[1]);
    return character[0].unicode();
}
inline bool isLetter(QStringView character)
{
    return !character.isEmpty() && QChar::isLetter(firstScalar(character));
}
inline bool isNumber(QStringView character)
{
    return !character.isEmpty() && QChar::isNumber(firstScalar(character));
}
inline bool isLetterOrNumber(QStringView character)
{
    return !character.isEmpty() && QChar::isLetterOrNumber(firstScalar(character));
}
inline bool isWhitespaceCharacter(QStringView character)
{
    return !character.isEmpty() && QChar::isSpace(firstScalar(character));
}

// Calls `visit` with each scalar value of the text and the units it spans; an unpaired
// surrogate is visited as itself.
template<typename Visit>
void forEachScalar(QStringView text, Visit visit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            visit(QChar::surrogateToUcs4(unit, text[i + 1]), text.sliced(i, 2));
            ++i;
        } else {
            visit(char32_t(unit.unicode()), text.sliced(i, 1));
        }
    }
}

} // namespace DesktopWorkspace::QelTextTools
