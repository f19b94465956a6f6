#pragma once

#include "HostPlatform/JsonSerialization.h"

#include <QString>
#include <QStringView>

// Masking of credentials before any workspace text reaches the on-device model. The masks keep
// what the model needs to read the text (member and header names, URL shapes, variable
// names) and replace only the secret values with fixed placeholders. Pure; safe on any thread.
namespace DesktopWorkspace {

// `kind` is the text's content kind: ".env" keeps only variable names, any other kind masks a
// text that reads as JSON member by member, and everything else by the text rules. A text in
// which nothing was masked comes back as it was, layout included.
QString redactForAI(QStringView text, QStringView kind);

// The credential rules over plain text, in order: private key blocks, secret headers, bearer and
// basic credentials, JWTs, secret assignments, OAuth parameters, URL passwords, curl users. A
// rule that cannot finish in time masks the whole text, so nothing unmasked leaves.
QString redactTextForAI(QStringView text);

// Strings by the text rules, and the whole value of every member whose name looks sensitive.
HostPlatform::JsonValue maskJSONForAI(const HostPlatform::JsonValue &value);
void maskJSONMemberForAI(HostPlatform::JsonValue::Object &object, const QString &name,
                         HostPlatform::JsonValue maskedValue);

} // namespace DesktopWorkspace
