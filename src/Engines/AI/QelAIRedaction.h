#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Masking of credentials before any workspace text reaches the on-device model. The masks keep
// what the model needs to read the text (member and header names, URL shapes, variable
// names) and replace only the secret values with the Secret Scanner's placeholders. Pure; safe
// on any thread.
namespace DesktopWorkspace {

// `kind` is the text's content kind: ".env" keeps only variable names, any other kind masks a
// text that reads as JSON member by member, and everything else by the secret detector. A text
// in which nothing was masked comes back as it was, layout included; a text the detector
// cannot finish in time is withheld whole, so nothing unmasked leaves.
QString redactForAI(QStringView text, QStringView kind);

// The same masking, with how the text was changed, for a prompt that must say so truthfully.
struct QelAIMasked
{
    enum class Form {
        asWritten,     // nothing was masked: the text is the one given
        compactJSON,   // masked JSON, written again compactly with its keys sorted
        variableNames, // a .env file reduced to its variable names
        inPlace,       // masked where the values stood; the text around them as written
    };
    QString text;
    Form form = Form::asWritten;
};
QelAIMasked maskForAI(QStringView text, QStringView kind);

// The placeholders masking put into `masked` that `original` did not hold already ("[REDACTED]",
// "[EMAIL]", "[IP]", ...), each once, in the order they first appear.
QStringList addedPlaceholders(QStringView original, QStringView masked);

} // namespace DesktopWorkspace
