#pragma once

#include <QString>

namespace WorkspaceFeature {

// Whether a text reads as a token the card can decode in place: a JWT report that is not the
// analyser's account of an unreadable token (which it names "JWT" too, with a bad tone).
bool readsAsJWT(const QString &text);

} // namespace WorkspaceFeature
