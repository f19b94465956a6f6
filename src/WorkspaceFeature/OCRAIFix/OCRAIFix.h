#pragma once

#include "Engines/AI/Paste/InspectionAIRequest.h"
#include "WorkspaceFeature/OCRAIFix/OCRFixModel.h"

#include <QFuture>
#include <QImage>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

namespace WorkspaceFeature {

// Repairs a text with the language model: in correction mode text read from a screenshot
// (compared with the screenshot itself when the model reads images), in repair mode typed
// input that does not parse (its syntax only). The model's answer is checked before it
// becomes a result, and the checks are pure functions of their arguments.
namespace OCRAIFix {

struct Result
{
    QString text;            // replaces the input
    QStringList changes;     // each "wrong → right"; empty when no value token differs
    bool comparedWithImage = false;
    bool byRules = false; // mended by the rule-based repair, the model not asked
    // Why the edit check did not pass the answer ("replaces most of the input"): it is offered
    // for review, never applied as fixed. Empty for an answer that keeps the text.
    QString reviewReason;

    bool needsReview() const { return !reviewReason.isEmpty(); }

    bool operator==(const Result &) const = default;
};

// Why `fix` gave no result: a sentence for the user, or a cancellation that is never shown.
struct Failure
{
    bool cancelled = false;
    InspectionAIError error;

    static Failure cancellation() { return {true, {}}; }
    static Failure unavailable(QString message) { return {false, InspectionAIError::unavailable(std::move(message))}; }
};

using Outcome = std::expected<Result, Failure>;

// --- The request -------------------------------------------------------------------

inline constexpr int maximumResponseTokens = 1500;

QString correctionInstructions();
QString repairInstructions();
// How many user-perceived characters of a text the prompt may carry in a context of
// `contextSize` tokens.
int textBudget(int contextSize);
// The text request's prompt; the image request puts its own line before it.
QString textPrompt(const QString &text, const QString &format, bool repair);
QString imagePrompt(const QString &textPrompt);
inline constexpr auto imageLabel = "Screenshot the text was read from";

QString tooLongMessage();
QString generationFailureMessage(const QString &description);

// Whether the fix sends `image` with the text: a correction, with a screenshot, to a model
// that reads images.
bool sendsImage(const std::optional<QImage> &image, bool repair, OCRFixModel &model = OCRFixModel::local());

// Runs on the main thread and finishes there. A text longer than the budget is refused
// before any request, since the answer would stand for its opening only.
QFuture<Outcome> fix(const QString &text, const std::optional<QImage> &image, const QString &format, bool repair,
                     OCRFixModel &model = OCRFixModel::local(), HostPlatform::CancellationToken cancellation = {});

// --- Checks on the answer ----------------------------------------------------------

inline const QStringList neutralWords{u"null"_qs, u"true"_qs, u"false"_qs, u"none"_qs, u"yes"_qs, u"no"_qs};

QString addedValuesMessage(const QStringList &added);
QString noFixMessage();

std::expected<Result, InspectionAIError> resultFromAnswer(const QString &original, const QString &answer,
                                                         const QStringList &answerChanges, bool comparedWithImage,
                                                         bool repair);
// Whether the fix turns input that reads as valid into input that does not.
bool breaksValidInput(const QString &original, const QString &fixed);

QString stripAnswerWrapping(const QString &text);
QStringList addedWords(const QString &reference, const QString &candidate);
QString nullAddedValues(const QString &reference, const QString &candidate);
QString keepMarkdownTable(const QString &reference, const QString &candidate);
QStringList tokenChanges(const QString &reference, const QString &candidate);
QStringList acceptedChanges(const QStringList &changes, const QString &reference, const QString &candidate);

QStringList tableLines(const QString &text);
bool isTableSeparatorRow(QStringView line);
QStringList tableCells(QStringView line);
QString renderTable(const QList<QStringList> &rows, qsizetype columns);
QStringList valueTokens(const QString &text);
QStringList pairChanges(const QStringList &wrong, const QStringList &right);
std::optional<QString> acceptedChange(const QString &entry, const QString &reference, const QString &candidate);

} // namespace OCRAIFix

} // namespace WorkspaceFeature
