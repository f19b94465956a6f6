#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// Where and why a document failed to parse, in plain words.
struct QelFormatterIssue
{
    std::optional<int> line;   // from 1
    std::optional<int> column; // from 1, in code points
    QString message;           // lower-case: "trailing “,”"
    QString detail;            // the sentence under the input: "Line 3: trailing “,”"

    friend bool operator==(const QelFormatterIssue &, const QelFormatterIssue &) = default;

    // The first problem a lenient scan of the JSON finds; none when it finds nothing.
    static std::optional<QelFormatterIssue> forJSON(QByteArrayView utf8);
    // The YAML reader's failure `readerMessage` on `text`, placed on a line.
    static QelFormatterIssue forYAML(const QString &readerMessage, QStringView text);
    // The first line whose indentation holds a tab.
    static std::optional<QelFormatterIssue> yamlTabIssue(const QList<QStringView> &lines);
    // The first well-formedness problem of XML that failed to load.
    static QelFormatterIssue forXML(QStringView text);
    // Start and end tags that do not pair up, outside comments and CDATA sections.
    static std::optional<QelFormatterIssue> xmlTagBalanceIssue(QStringView text);

    // "Line 4, column 2"; a line-less issue gives its message capitalised.
    static QString locationTitle(const QelFormatterIssue &issue);
    // The text with its first character upper-cased.
    static QString capitalized(const QString &text);
};

} // namespace DesktopWorkspace
