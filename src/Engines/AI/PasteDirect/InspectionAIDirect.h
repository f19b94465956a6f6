#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Questions that only ask for the same data in another format ("as yaml", "csv only") are
// answered on the spot, exactly and in full, from the conversions the inspection already
// offers, so the model never sees them. Works on the unmasked source; pure, any thread.
namespace WorkspaceFeature::InspectionAIDirect {

// One format a question can ask for.
struct Target
{
    QStringList words;  // lower-case words or phrases that name the format in a question
    QStringList ids;    // the report conversions that produce it, in order of preference
    QStringList labels; // report labels meaning the content already is in this format
    QString fence;      // the language written after the answer's opening fence

    friend bool operator==(const Target &, const Target &) = default;
};

// Every target, in the order that decides when a question names two formats.
const QList<Target> &targets();

// The format a pure conversion question asks for; none for an explanation, a change to the
// data, or anything longer than 120 characters.
std::optional<Target> conversionTarget(const QString &question);

// A short sentence and the converted (or already fitting) text in a fenced block; none when
// no conversion of the source's report can serve the question.
std::optional<QString> answer(const QString &question, const QString &source);

// The text in a code block whose fence is longer than any backtick run inside it.
QString fenced(const QString &text, const QString &language);

} // namespace WorkspaceFeature::InspectionAIDirect
