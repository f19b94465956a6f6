#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

namespace DesktopWorkspace {

// One workbench tool's input record. Equal drafts inspect alike, so a refresh of an equal
// draft does nothing.
struct QelWorkbenchDraft
{
    QString text;      // the main input
    QString secondary; // schema, variables, raw headers, expected signature, second environment; MIME: file size
    QString extra;     // GraphQL schema or response; MIME: file name
    QString query;     // XPath, JSONPath or JMESPath over the input
    QString search;    // the output table's row filter; never an input of the inspection
    qint64 mode = 0;   // index into the kind's mode titles
    QString secret;    // HMAC and webhook key; only ever in memory, never handed to the AI
    int nonce = 0;     // raised to run a generator again on an otherwise equal draft
    int choice = 0;    // a second selector (TOML: target format)
    QMap<QString, bool> flags; // an absent key stands for the owning tool's default

    // The draft an inspection sees: the row filter cleared.
    QelWorkbenchDraft inspected() const
    {
        QelWorkbenchDraft copy = *this;
        copy.search.clear();
        return copy;
    }

    friend bool operator==(const QelWorkbenchDraft &, const QelWorkbenchDraft &) = default;
};

// The result of one inspection.
struct QelWorkbenchOutput
{
    QString text;   // the main result (formatted document, report, error message)
    QString status; // one line above the result ("Valid TOML", "Invalid input")
    bool isError = false;
    QStringList columns;
    QList<QStringList> rows;
    std::optional<QString> html; // a self-contained page to preview
    QStringList notes;

    // A failure as the dispatcher shows it.
    static QelWorkbenchOutput error(const QString &message)
    {
        QelWorkbenchOutput output;
        output.text = message;
        output.status = QStringLiteral("Invalid input");
        output.isError = true;
        return output;
    }

    friend bool operator==(const QelWorkbenchOutput &, const QelWorkbenchOutput &) = default;
};

// Why an inspector could not inspect; the message is shown as it is.
struct QelWorkbenchError
{
    QString message;

    friend bool operator==(const QelWorkbenchError &, const QelWorkbenchError &) = default;
};

using QelWorkbenchResult = std::expected<QelWorkbenchOutput, QelWorkbenchError>;

} // namespace DesktopWorkspace
