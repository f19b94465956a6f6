/*
 * Chooses the escape kind for a text and builds the tool's output from it. A chosen format wins
 * over detection, and escape mode needs neither, since it lists every kind.
 */
#include "DesktopWorkspace/Tools/Encoding/QelEscapeModel.h"

#include <QStringList>

namespace DesktopWorkspace {

QelEscape::Kind QelEscapeModel::kind(QStringView text) const
{
    return m_format ? *m_format : QelEscape::detect(text);
}

QelEscape::Kind QelEscapeModel::kind(const QString &text) const
{
    if (m_format)
        return *m_format;
    // Compares only buffer address and length, so a hit costs the same for a text of any size; an
    // equal text in another buffer is detected again.
    if (!m_detected || m_detected->first.constData() != text.constData() || m_detected->first.size() != text.size())
        m_detected.emplace(text, QelEscape::detect(text));
    return m_detected->second;
}

QString QelEscapeModel::outputText(const QString &text) const
{
    if (text.isEmpty())
        return {};
    if (m_mode == 0) {
        QStringList lines;
        for (const QelEscape::Kind kind : QelEscape::allKinds)
            lines << QelEscape::title(kind) + QStringLiteral(": ") + QelEscape::escape(text, kind);
        return lines.join(u'\n');
    }
    const auto result = QelEscape::unescape(text, kind(text));
    return result ? result->text : QString();
}

} // namespace DesktopWorkspace
