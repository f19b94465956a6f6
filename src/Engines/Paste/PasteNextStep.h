#pragma once

#include "Engines/OpenAPI/Lazy.h"
#include "Engines/JSON/PasteJSONMinify.h"
#include "Engines/Paste/PasteKind.h"
#include "Engines/Paste/PasteReport.h"
#include "Engines/Paste/PasteStructuredData.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace WorkspaceFeature {

// One suggested step after an inspection, offered as a chip by the card.
struct PasteNextStep
{
    // A step's text is made when it is first read: over a large paste listing the steps
    // costs nothing until one is chosen.
    using Text = OpenAPIFeature::Lazy<QString>;
    static bool sameText(const Text &a, const Text &b) { return a.isSharedWith(b) || a.value() == b.value(); }
    struct Copy
    {
        Text text;
        friend bool operator==(const Copy &a, const Copy &b) { return sameText(a.text, b.text); }
    };
    struct Inspect
    {
        Text text;
        std::optional<PasteKind> kind; // none: detect the kind again
        friend bool operator==(const Inspect &a, const Inspect &b)
        {
            return a.kind == b.kind && sameText(a.text, b.text);
        }
    };
    using Effect = std::variant<Copy, Inspect>;

    QString id;
    QString title;
    QString symbol;
    Effect effect;

    // What the rules read of the paste session besides its report.
    struct Session
    {
        QString input;
        bool isOCRResult = false;
        const std::optional<PasteStructuredData> *structuredData = nullptr;
    };

    // At most three steps for a report, in the rules' order.
    static QList<PasteNextStep> steps(const PasteReport &report, const Session &session);
    // The few words of the quick tip on a step's chip.
    static QString tipLabel(const PasteNextStep &step);

    bool operator==(const PasteNextStep &) const = default;
};

// The token of the first "Authorization: Bearer a.b.c" row of the rows sections.
std::optional<QString> bearerJWT(const QList<PasteSection> &sections);
// Whether the report's JSON text opens with an array whose first element is an object.
bool isJSONRecordArray(const PasteReport &report);
// Rows of cells as CSV: cells with a comma, a quote or a line break are quoted.
QString csvText(const QList<QStringList> &rows);
QString tableCSV(const QStringList &columns, const QList<PasteValueTable::Row> &rows);
// The report's JSON records one row each under the columns; the table's own cells when
// the JSON is not an array of objects.
QString jsonRecordsCSV(const PasteReport &report, const QStringList &columns, const QList<PasteValueTable::Row> &rows);

} // namespace WorkspaceFeature
