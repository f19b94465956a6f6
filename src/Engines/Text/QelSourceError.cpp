/*
 * Turns reader messages into line and column positions, and positions and line lists into display
 * text. fromReaderMessage finds the position with one pattern and cuts the JSON wording with a
 * second, stricter one, so messages from other readers keep their text whole.
 */
#include "Engines/Text/QelSourceError.h"

#include "HostPlatform/Regex.h"

#include <QStringList>

#include <algorithm>

namespace DesktopWorkspace {

QString QelSourceError::positionText() const
{
    QString text = QStringLiteral("Line %1").arg(line);
    if (column)
        text += QStringLiteral(", column %1").arg(*column);
    return text;
}

std::optional<QelSourceError> QelSourceError::fromReaderMessage(const QString &message)
{
    static const HostPlatform::Regex position(u"\\(line (\\d+) column (\\d+)\\)");
    static const HostPlatform::Regex jsonPosition(u"\\s*in JSON at position \\d+ \\(line \\d+ column \\d+\\)");
    const auto match = position.firstMatch(message);
    if (!match)
        return std::nullopt;
    // \d matches digits of any script; only runs that read as decimal integers count.
    QList<int> numbers;
    // Holds just the "(line L column C)" part, so digits elsewhere in the message are not
    // collected.
    const QStringView matched = match->captured(message);
    for (qsizetype i = 0; i < matched.size();) {
        if (!matched[i].isDigit()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < matched.size() && matched[end].isDigit())
            ++end;
        bool ok = false;
        const int number = matched.sliced(i, end - i).toInt(&ok);
        // A run that toInt refuses, such as one too large for int, is skipped; the count below
        // then differs from two and no error is built.
        if (ok)
            numbers.append(number);
        i = end;
    }
    if (numbers.size() != 2)
        return std::nullopt;
    return QelSourceError{numbers[0], numbers[1], jsonPosition.replaceAll(message, u"")};
}

QString lineText(QStringView text, int line)
{
    if (line < 1)
        return {};
    int number = 1;
    for (QStringView piece : text.tokenize(u'\n')) {
        if (number++ == line)
            return piece.toString();
    }
    return {};
}

std::optional<QString> formatLineList(QList<int> lines)
{
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    if (lines.isEmpty())
        return std::nullopt;
    constexpr qsizetype shown = 6;
    QStringList numbers;
    for (qsizetype i = 0; i < std::min(shown, lines.size()); ++i)
        numbers.append(QString::number(lines[i]));
    QString text = (lines.size() == 1 ? QStringLiteral("Line ") : QStringLiteral("Lines ")) + numbers.join(QStringLiteral(", "));
    // Compares the distinct lines, so repeats alone do not bring the ellipsis.
    if (lines.size() > shown)
        text += QStringLiteral(", \u2026");
    return text;
}

} // namespace DesktopWorkspace
