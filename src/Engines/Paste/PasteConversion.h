#pragma once

#include "Engines/JSON/OrderedJSON.h"
#include "Engines/Paste/PasteError.h"
#include "Engines/Paste/PasteKind.h"
#include "Engines/Paste/PasteReport.h"
#include "Engines/Curl/QelCurlCode.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <expected>
#include <functional>
#include <optional>

namespace WorkspaceFeature {

// One conversion the card offers for a finished report. Listing is cheap; the text is
// made only when `make` runs, from copies of the texts taken when the list was built,
// so `make` may run on any thread long after.
struct PasteConversion
{
    using Result = std::expected<QString, PasteError>;
    using Table = QList<QStringList>; // rows of cells, the header first

    QString id;     // unique within one list
    QString title;  // the button's label
    QString symbol; // symbol image name
    std::optional<PasteKind> kind; // the kind of what `make` gives; none for no kind of its own
    std::function<Result()> make;

    // The conversions that fit, in display order; never fails.
    static QList<PasteConversion> conversions(const PasteReport &report, const QString &text);

    static Result unescapeJSONString(const QString &text);
    static QString escapeJSONString(const QString &text);
    static QString base64Text(const QString &text);

    static Result typeScriptTypes(const QString &source);
    static Result goStructs(const QString &source);
    static Result swiftCodable(const QString &source);

    static Result yamlText(const QString &source);
    static Result xmlDocument(const QString &source);
    static Result jsonToCSV(const QString &source);
    static Result jsonToEnv(const QString &source);
    static Result jsonToQueryString(const QString &source);
    static QString envValueText(const OrderedJSON &scalar);
    static QString queryPair(const QStringList &path, const OrderedJSON &scalar);

    static QString envConversionJSON(const QString &text);
    static QString envConversionYAML(const QString &text);
    static Result csvToJSON(const QString &rawText);

    static std::optional<Table> markdownTable(QStringView text);
    static QStringList markdownTableCells(QStringView line);
    static Result markdownTableToCSV(const QString &text);
    static Result markdownTableToJSON(const QString &text);
    static Result tableRowsToJSON(const Table &table);
    static QString tableRowsToCSV(const Table &table);
    static Result queryStringToJSON(const QString &text);

    // The request a curl command describes, written by the curl tool's code writer for one
    // of its targets; the curl parser's own message when the command does not parse.
    static Result requestSnippet(const QString &command, DesktopWorkspace::QelCurlCode::Target target);
};

} // namespace WorkspaceFeature
