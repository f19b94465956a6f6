#pragma once

#include <QString>
#include <QStringView>

// What the cards show of a value that may be secret, decided by the Secret Scanner's own
// detector so that a card masks what the tools mask. The user's personal data stays: only
// credentials are hidden. Pure; safe on any thread.
namespace WorkspaceFeature::PasteSecretMask {

// Whether a parameter, variable or header of this name carries a secret as the paste analysis
// reads names: any name holding "secret", "token", "password", "passwd", "pwd", "private",
// "api_key", "apikey", "dsn" or "credential", ending in "_key" or being "key", and any name the
// detector reads as a credential's.
bool isSecretNamed(QStringView name);

// The bullets a hidden value shows as.
QString bullets();

// The text with every credential the detector finds replaced by bullets; all bullets when the
// detector could not finish in time.
QString maskedText(QStringView text);

// A named value (a variable, a header, a parameter, a cookie): bullets when the name is secret
// named, an authorization keeping its scheme word ("Bearer ••••••"); else the value with its
// credentials masked.
QString maskedValue(QStringView name, QStringView value);

} // namespace WorkspaceFeature::PasteSecretMask
