/*
 * Turns an algorithm index into its name and back, and sorts names into families by their place in
 * the table, so reordering that table changes what the family tests answer.
 */
#include "Engines/Security/QelJWTAlgorithms.h"

#include <algorithm>

namespace DesktopWorkspace {

QString qelJWTAlgorithmName(int index)
{
    return qelJWTAlgorithms[std::clamp(index, 0, int(qelJWTAlgorithms.size()) - 1)].toString();
}

int qelJWTAlgorithmIndex(QStringView name)
{
    const auto found = std::find(qelJWTAlgorithms.begin(), qelJWTAlgorithms.end(), name);
    return found == qelJWTAlgorithms.end() ? -1 : int(found - qelJWTAlgorithms.begin());
}

bool isJWTHMACName(QStringView name)
{
    const int index = qelJWTAlgorithmIndex(name);
    // Places 0 to 2 hold the HS names: HS512 at 2 passes, RS256 at 3 fails, as does -1 for an
    // unknown name.
    return index >= 0 && index < 3;
}

bool isJWTEdDSAName(QStringView name)
{
    return name == u"EdDSA";
}

bool isJWTPublicKeyName(QStringView name)
{
    return qelJWTAlgorithmIndex(name) >= 3 || isJWTEdDSAName(name);
}

bool isJWTVerifiableName(QStringView name)
{
    return qelJWTAlgorithmIndex(name) >= 0 || isJWTEdDSAName(name);
}

} // namespace DesktopWorkspace
