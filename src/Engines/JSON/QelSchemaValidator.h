#pragma once

#include "Engines/JSON/QelJSON.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

namespace DesktopWorkspace {

// Checks a JSON document against a JSON Schema on the machine. Older drafts are rewritten
// into 2020-12 form first (normalize); one fixed set of keywords is then evaluated, and every
// other keyword is reported as a warning rather than silently ignored. A schema that cannot be
// evaluated honestly (a remote reference, a bad type name, a pattern that does not compile,
// runaway work) stops the validation with an Error instead of a partial verdict. Pure; any thread.
class QelSchemaValidator
{
public:
    struct Finding
    {
        QString path; // instance path, "$" for the document itself
        QString message;

        friend bool operator==(const Finding &, const Finding &) = default;
    };

    // Why a validation stopped; the message is shown as it is.
    struct Error
    {
        QString message;
    };

    // The settings of one evaluation, passed down so runs at the same time never mix.
    struct Options
    {
        int draft = 0;              // 0 = 2020-12, 1 = 2019-09, 2 = draft-07, 3 = draft-06, 4 = draft-04
        bool assertsFormats = false; // false: "format" is an annotation
    };

    // What one evaluation gathered.
    struct Report
    {
        QList<Finding> findings; // in evaluation order
        QSet<QString> warnings;
        bool stoppedAtFindingLimit = false; // the findings are the first ones; the rest went unchecked

        QStringList sortedWarnings() const;
    };

    // The 2020-12 form of a schema written for `draft` (1 to 4).
    static QelJSON normalize(const QelJSON &schema, int draft);

    // Applies `schema` (resolving "$ref" against itself) to `instance`. Throws Error.
    static Report validate(const QelJSON &instance, const QelJSON &schema, Options options);
    static Report validate(const QelJSON &instance, const QelJSON &schema) { return validate(instance, schema, Options()); }

    // Whether `value` conforms to the format `name`, and the message when it does not; none
    // when the format is not one this validator knows.
    static std::optional<std::pair<bool, QString>> checkFormat(const QString &name, const QString &value);

    // Deep equality: numbers by value, object members in any order.
    static bool jsonEqual(const QelJSON &a, const QelJSON &b);
    // The order of two numbers by their exact values, their written digits where the reader
    // kept them (9007199254740993 > 9007199254740992): -1, 0 or 1.
    static int compareNumbers(const QelJSON &a, const QelJSON &b);

    static int clampDraft(int draft) { return draft < 0 ? 0 : draft > 4 ? 4 : draft; }

    // Depth below the top call and subschema evaluations of one validation: past either the
    // validation is incomplete and stops with an Error. Past the findings at the start of an
    // evaluation it stops too, keeping the findings it has.
    static constexpr int depthLimit = 63;
    static constexpr qsizetype findingLimit = 500;
    static constexpr qint64 evaluationBudget = 5'000'000;
    // Per match of a schema's own "pattern".
    static constexpr int patternTimeLimitMs = 50;

    static const QString &limitMessage();

    QelSchemaValidator() = delete;
};

} // namespace DesktopWorkspace
