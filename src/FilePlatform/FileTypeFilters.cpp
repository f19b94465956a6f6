/*
 * Turns the file type hints of an open panel into MIME types and at most one name filter. Each
 * hint is looked up in a fixed table, its patterns and the MIME database's description are
 * gathered in hint order, and the joined result becomes the request that a FilePanel shows.
 */
#include "FilePlatform/FileTypeFilters.h"

#include <QMimeDatabase>

namespace FilePlatform {

using AppContracts::FileTypeHint;

FileTypeFilter fileTypeFilter(FileTypeHint hint)
{
    switch (hint) {
    case FileTypeHint::json:
        return {QStringLiteral("application/json"), {QStringLiteral("*.json")}};
    case FileTypeHint::yaml:
        return {QStringLiteral("application/yaml"), {QStringLiteral("*.yaml"), QStringLiteral("*.yml")}};
    case FileTypeHint::text:
        return {QStringLiteral("text/plain"), {QStringLiteral("*.txt"), QStringLiteral("*.text")}};
    case FileTypeHint::log:
        return {QStringLiteral("text/x-log"), {QStringLiteral("*.log")}};
    }
    // A value outside the cases above ends here; its empty MIME type makes openPanelRequest skip
    // it.
    return {};
}

OpenPanelRequest openPanelRequest(const QList<FileTypeHint> &hints, bool allowsFolders)
{
    OpenPanelRequest request;
    request.allowsFolders = allowsFolders;
    QStringList patterns;
    QStringList descriptions;
    const QMimeDatabase database;
    for (FileTypeHint hint : hints) {
        const FileTypeFilter filter = fileTypeFilter(hint);
        // Skipping a repeated hint also keeps its description from appearing twice in the filter.
        if (filter.mimeType.isEmpty() || request.mimeTypes.contains(filter.mimeType))
            continue;
        request.mimeTypes.append(filter.mimeType);
        for (const QString &pattern : filter.patterns) {
            if (!patterns.contains(pattern))
                patterns.append(pattern);
        }
        // The system's own name of the type, when its MIME database knows it.
        const QMimeType type = database.mimeTypeForName(filter.mimeType);
        if (type.isValid() && !type.comment().isEmpty())
            descriptions.append(type.comment());
    }
    if (patterns.isEmpty())
        return request;
    const QString patternList = patterns.join(u' ');
    // Hints json and yaml give "<json name>, <yaml name> (*.json *.yaml *.yml)": QFileDialog takes
    // the patterns from the parentheses. With no known names the bare pattern list is itself a
    // valid filter.
    request.nameFilters.append(descriptions.isEmpty()
                                   ? patternList
                                   : descriptions.join(QStringLiteral(", ")) + QStringLiteral(" (") + patternList
                                         + u')');
    return request;
}

} // namespace FilePlatform
