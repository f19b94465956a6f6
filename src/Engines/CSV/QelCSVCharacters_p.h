#pragma once

#include "HostPlatform/Text.h"

#include <QStringView>
#include <QVarLengthArray>

namespace DesktopWorkspace::QelCSVCharacters {

// Walks a text one user-perceived character at a time. Two ASCII units always have a
// character boundary between them (carriage return and line feed apart), so ASCII runs need
// no break iterator; the rest is handed to one in spans that end at such a sure boundary.
class Walker
{
public:
    explicit Walker(QStringView text, qsizetype from = 0)
        : m_text(text)
        , m_position(from)
    {
    }

    qsizetype position() const { return m_position; }
    // Whether the next characters are already known from a break iterator's span.
    bool inSpan() const { return m_next < m_pending.size(); }
    bool atEnd() const { return m_position >= m_text.size(); }
    void seek(qsizetype position)
    {
        m_position = position;
        m_pending.clear();
        m_next = 0;
    }

    // The end of the character that starts at position(); moves past it.
    qsizetype advance()
    {
        const qsizetype start = m_position;
        if (m_next < m_pending.size()) {
            m_position = m_pending[m_next++];
            return m_position;
        }
        const char16_t unit = m_text[start].unicode();
        const qsizetype size = m_text.size();
        if (unit < 0x80 && (start + 1 == size || m_text[start + 1].unicode() < 0x80)) {
            m_position = start + 1;
            if (unit == u'\r' && m_position < size && m_text[m_position] == u'\n')
                ++m_position;
            return m_position;
        }
        // The span up to the first sure boundary after it.
        qsizetype end = start + 1;
        while (end < size
               && !(m_text[end - 1].unicode() < 0x80 && m_text[end].unicode() < 0x80
                    && !(m_text[end - 1] == u'\r' && m_text[end] == u'\n')))
            ++end;
        m_pending.clear();
        m_next = 0;
        HostPlatform::Text::GraphemeIterator iterator(m_text.sliced(start, end - start));
        for (qsizetype boundary = iterator.next(); boundary >= 0; boundary = iterator.next()) {
            if (boundary > 0)
                m_pending.append(start + boundary);
        }
        if (m_pending.isEmpty())
            m_pending.append(end);
        m_position = m_pending[m_next++];
        return m_position;
    }

private:
    QStringView m_text;
    qsizetype m_position;
    QVarLengthArray<qsizetype, 32> m_pending;
    qsizetype m_next = 0;
};

// A record ends at a character whose first scalar is CR or LF, as in Python's csv module.
inline bool isLineBreak(QChar first)
{
    return first == u'\n' || first == u'\r';
}

} // namespace DesktopWorkspace::QelCSVCharacters
