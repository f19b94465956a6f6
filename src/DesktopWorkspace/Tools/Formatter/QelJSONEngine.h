#pragma once

#include "Engines/JSON/QelJSON.h"
#include "Engines/XML/QelXMLDocument.h"
#include "DesktopWorkspace/Tools/Formatter/QelJSONModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>
#include <mutex>
#include <optional>

namespace DesktopWorkspace {

// Turns a formatter snapshot into its result. It keeps the parse and the formatted text
// between derives, so a change of view, query or table choice re-runs only the projection.
// One engine serves one model; its derives run one at a time.
class QelJSONEngine
{
public:
    using Input = QelJSONModel::Input;
    using Output = QelJSONModel::Output;

    struct ParseKey
    {
        quint64 revision = 0;
        int document = 0;
        friend bool operator==(const ParseKey &, const ParseKey &) = default;
    };
    struct FormatKey
    {
        quint64 revision = 0;
        int document = 0;
        int indent = 0;
        bool sort = false;
        bool minify = false;
        QelFormatterTarget target;
        friend bool operator==(const FormatKey &, const FormatKey &) = default;
    };

    QelJSONEngine();
    ~QelJSONEngine();

    // The whole pipeline; the empty output when the ambient task is cancelled.
    Output derive(const Input &input);

    int parseCount() const { return m_parseCount; }
    int formatCount() const { return m_formatCount; }

    static QString issueTitle(const QelFormatterIssue &issue);
    static QString indentUnit(int indent);

    // --- Projections ---------------------------------------------------------------

    static void treeRows(const QelJSON &value, const QSet<QString> &collapsed, Output &output);
    static QString collapsedPreview(const QelJSON &value);
    static void tableSources(const QelJSON &value, const std::optional<QString> &chosen, Output &output);
    static void table(const QelJSON &value, const std::optional<QelJSONModel::Sort> &sort, Output &output);

    // --- Paths -----------------------------------------------------------------------

    // "$" + ".key", or "[\"key\"]" for a key that is not a plain name.
    static QString appendPathKey(const QString &path, const QString &key);
    // The value a path names; "$" and "$ (keys)" name the root.
    static std::optional<QelJSON> valueAtPath(QStringView path, const QelJSON &root);
    static QString xmlNodePath(const QelXMLNode &node);
    // The XPath's matches (500 at most) or its failure, into `output`.
    static void applyXPath(QStringView query, const QelXMLDocument &document, Output &output);

private:
    void parse(const Input &input);
    void parseXML(const Input &input);
    void parseYAML(const Input &input);
    void parseJSON(const Input &input);
    // XML shown as XML text, unsorted, needs no value: the document alone gives the output
    // and the count of keys.
    static bool needsValue(const Input &input);
    // The value of an XML source read without it, made now; false when that fails.
    bool makeDeferredValue(const Input &input);
    Output invalidOutput(const Input &input) const;
    Output queryOutput(const QelJSON &value, const QString &query, const Input &input) const;
    Output format(const QelJSON &value, const Input &input);
    Output project(const QelJSON &value, const Input &input) const;
    void resetParse();

    std::mutex m_mutex;
    std::optional<ParseKey> m_parsedKey;
    std::optional<QelJSON> m_parsed;
    std::optional<QelJSON> m_sorted;
    std::optional<QString> m_parseError;
    std::optional<QelFormatterIssue> m_issue;
    std::optional<QString> m_repaired; // a JSON source's rule-based repair that parses
    std::unique_ptr<QelXMLDocument> m_xml;
    // An XML source's value not made (yet): the document gives the output and the key count.
    bool m_valueDeferred = false;
    int m_documentCount = 0;
    // Every document of a YAML stream of several, the one in view moved into m_parsed.
    std::vector<QelJSON> m_documents;
    // What the YAML document in view held that its value cannot: comments, anchors and aliases.
    QStringList m_yamlNotes;
    QStringList m_yamlNotesAsYAML; // the same for a YAML output
    bool m_xmlComments = false; // an XML source held comments, which its value cannot
    bool m_entitiesRefused = false; // an XML source declares entities, which are never expanded
    bool m_refused = false;         // Output::refusal
    std::optional<FormatKey> m_formattedKey;
    Output m_formatted;
    int m_parseCount = 0;
    int m_formatCount = 0;
};

} // namespace DesktopWorkspace
