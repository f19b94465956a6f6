/*
 * Cuts an answer into titled sections in one pass over its lines, where a known heading ends one
 * section and names the next. Text before the first heading becomes an untitled section, and a
 * heading without content is dropped.
 */
#include "WorkspaceFeature/InspectionAIButton/InspectionAISection.h"

#include "HostPlatform/Text.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

QList<InspectionAISection> inspectionAISections(const QString &answer)
{
    static const QSet<QString> headings{u"What happened"_s, u"Likely cause"_s,   u"How to fix"_s,
                                        u"Answer"_s,        u"Suggested code"_s, u"Missing context"_s};
    QList<InspectionAISection> sections;
    QString title;
    QStringList body;
    const auto close = [&] {
        const QString content = HostPlatform::Text::trimmedWhitespaceAndNewlines(body.join(u'\n')).toString();
        if (!content.isEmpty())
            sections.append({title, content});
        body.clear();
    };
    qsizetype start = 0;
    // Runs one step past the end so that a last line without a newline counts too.
    for (qsizetype index = 0; index <= answer.size(); ++index) {
        if (index < answer.size() && !HostPlatform::Text::isNewline(answer.at(index)))
            continue;
        const QString line = answer.sliced(start, index - start);
        start = index + 1;
        // Only an exact line counts; "Answer:" stays body text.
        if (headings.contains(line)) {
            close();
            title = line;
        } else {
            body.append(line);
        }
    }
    close();
    return sections;
}

} // namespace WorkspaceFeature
