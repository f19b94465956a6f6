#pragma once

#include "Engines/JSON/QelJSON.h"

#include <QString>
#include <QStringList>

#include <expected>
#include <variant>

namespace DesktopWorkspace {

// Almost-JSON made strict by fixed rules, never by guessing: comments, single-quoted
// strings, bare property names, True/None/NaN and their kin, missing colons and commas,
// trailing commas. Whatever the rules cannot mend fails, and the caller keeps its text.
namespace QelJSONRepair {

// Inputs above this many UTF-8 bytes are refused, even when they are valid JSON.
inline constexpr qsizetype maximumBytes = 1'000'000;

// Why a repair gave nothing. The rules raise only `unsupported` and `tooLarge`; the
// other cases belong to the model's repair, which shares these sentences.
struct Failure
{
    enum class Case { noFix, unsupported, tooLarge, stillInvalid, removedContent, holdsSecret };

    Case kind = Case::unsupported;
    QString detail; // what the model said, for noFix; the limit an unsupported input passed; what
                    // kept an input from the model, such as "a secret (Password, line 3)"; for
                    // removedContent, what an edit that adds or replaces did to the input

    static Failure noFix(QString detail = {}) { return {Case::noFix, std::move(detail)}; }
    static Failure of(Case kind) { return {kind, {}}; }

    // The sentence shown to the user as it is.
    QString errorDescription() const;

    friend bool operator==(const Failure &, const Failure &) = default;
};

struct Repaired
{
    QString text;
    QStringList notes; // one per kind of change, in the order first made
    int edits = 0;     // every change made, each comment, quote, comma and name apart

    friend bool operator==(const Repaired &, const Repaired &) = default;
};

// A failure of the rules, or the strict parser's own error on a rebuilt string or on
// the result, passed on unchanged.
using Error = std::variant<Failure, QelJSONError>;

QString message(const Error &error);

// Text that already parses comes back as it is, with no notes. Pure; any thread.
std::expected<Repaired, Error> repair(const QString &text);

} // namespace QelJSONRepair

} // namespace DesktopWorkspace
