#include "DesktopWorkspace/Tools/Encoding/QelEscapeModel.h"

#include <QStringList>

namespace DesktopWorkspace {

QelEscape::Kind QelEscapeModel::kind(QStringView text) const
{
    return m_format.value_or(QelEscape::detect(text));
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
