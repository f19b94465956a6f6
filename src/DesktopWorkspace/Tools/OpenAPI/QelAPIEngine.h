#pragma once

#include "DesktopWorkspace/Tools/OpenAPI/QelAPITypes.h"
#include "HostPlatform/JsonSerialization.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace DesktopWorkspace {

// The OpenAPI tool's engine: reads a document once per text revision and filters the kept
// reading for each search, tag or selection. One call at a time, off the main thread; the
// readers poll the ambient cancellation.
class QelAPIEngine
{
public:
    // A snapshot of the model's input, taken on the main thread.
    struct Input
    {
        quint64 revision = 0;
        QString text;
        QString query;
        QString tag = QStringLiteral("All");
        std::optional<QString> selected;
    };

    QelAPIDerived derive(const Input &input);
    QelAPIDerived filter(const Input &input) const;

    // --- The document reader ---------------------------------------------------------

    static QelAPIDerived parse(const QString &text);
    // The same, leaving the document read in `root`.
    static QelAPIDerived parse(const QString &text, QelJSON &root);
    // An example of a request body's schema made up from its types, for a body the document
    // gives none: declared examples and defaults first, the first of a oneOf. None when the
    // schema gives nothing to make one of.
    static std::optional<QelJSON> madeUpExample(const QelJSON &schema, const HostPlatform::JsonValue &root);
    static std::optional<QelJSON> resolveRef(const std::optional<QelJSON> &value, const QelJSON &root,
                                             const std::optional<QelJSON> &schemas);
    static QString typeText(const std::optional<QelJSON> &schema);
    static std::optional<QList<QelAPIField>> bodyFields(const std::optional<QelJSON> &schema, const QelJSON &root,
                                                        const std::optional<QelJSON> &schemas);
    static QelAPIField parameterField(int index, const QelJSON &parameter);
    // A media type's example, or the value of the first of its examples.
    static std::optional<QelJSON> mediaExample(const QelJSON &media, const QelJSON &root,
                                               const std::optional<QelJSON> &schemas);
    // One line per $ref under `value`, or under what it leads to, that this document can't
    // resolve: a pointer to nothing, or one into another file, which isn't read.
    static QStringList danglingReferences(const QelJSON &value, const QelJSON &root, const std::optional<QelJSON> &schemas);
    static QelAPIResponse response(const QString &code, const QelJSON &value, const QelJSON &root,
                                   const std::optional<QelJSON> &schemas);
    // A string itself, "" for missing or null, compact JSON for anything else.
    static QString valueText(const QelJSON *value);

    // --- The line index of YAML texts ------------------------------------------------

    struct Row
    {
        int number = 0; // from 1; blank and comment lines count
        int indent = 0; // leading spaces only
        std::optional<QString> key;

        friend bool operator==(const Row &, const Row &) = default;
    };
    struct PathRows
    {
        int indent = 0;
        QList<Row> rows;
    };

    static QList<Row> scanRows(const QString &text);
    static std::optional<PathRows> pathRows(const QList<Row> &rows);
    static std::optional<int> pathLine(const QString &key, const QString &text);
    static QHash<QString, QelAPILineRange> operationLines(const QString &text);
    // The line a reader's message names ("line 7"), if any.
    static std::optional<int> errorLine(const QString &message);

private:
    std::optional<quint64> m_revision;
    QelAPIDerived m_document;
    QelJSON m_root; // the document read
    std::optional<HostPlatform::JsonValue> m_exampleRoot; // the same for the example maker, once it is asked
    QHash<QString, std::optional<QelJSON>> m_madeUp; // examples made up, by endpoint
    QStringList m_searchText; // per endpoint: "method path summary", lower case
};

// The reading error as shown under the editor: led by its line when it names one.
QString apiInlineErrorText(const QString &message, std::optional<int> line);

} // namespace DesktopWorkspace
