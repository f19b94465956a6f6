#pragma once

#include <QString>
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

} // namespace DesktopWorkspace
