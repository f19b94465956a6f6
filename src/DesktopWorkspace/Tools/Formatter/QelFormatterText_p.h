#pragma once

// Line-break and blank trimming shared by the formatter's diagnoses, tinting and writers.

#include <QChar>
#include <QStringView>

namespace DesktopWorkspace::QelFormatterText {

inline bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x85)
        || c == QChar(0x0B) || c == QChar(0x0C);
}

// Trimmed of white space other than line breaks.
inline QStringView trimmedBlanks(QStringView text)
{
    while (!text.isEmpty() && text.front().isSpace() && !isLineBreak(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && text.back().isSpace() && !isLineBreak(text.back()))
        text.chop(1);
    return text;
}

// Trimmed of line breaks only.
inline QStringView trimmedLineBreaks(QStringView text)
{
    while (!text.isEmpty() && isLineBreak(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isLineBreak(text.back()))
        text.chop(1);
    return text;
}

} // namespace DesktopWorkspace::QelFormatterText
