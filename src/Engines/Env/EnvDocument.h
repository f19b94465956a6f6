#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace WorkspaceFeature {

struct EnvEntry
{
    QString name; // always matches ^[A-Za-z_][A-Za-z0-9_]*$, as bash names a variable
    QString value;
    int lineNumber = 0; // 1-based line on which the definition starts

    bool operator==(const EnvEntry &) const = default;
};

enum class EnvRenderFormat { yaml, json };

// A .env file read into ordered entries with reading warnings, the paste analysis's side of
// the one .env reader (QelEnvCompute::readLines): the same variables, values and lines as
// the Environment Variables tool. Reading never fails: every problem is a warning naming
// its line.
struct EnvDocument
{
    QList<EnvEntry> entries;       // one per name, first position, last value
    QStringList warnings;          // in line order
    QList<EnvEntry> sourceEntries; // every accepted definition in file order

    static EnvDocument parse(const QString &text);
    // YAML lines or a JSON object; secret values masked unless revealSecrets.
    static QString render(const EnvDocument &document, EnvRenderFormat format, bool revealSecrets);
    static int secretCount(const QList<EnvEntry> &entries);

    // The URL with its password and secret query values masked, or none when the
    // value is no URL with a scheme and host, or nothing needed masking.
    static std::optional<QString> maskedURL(const QString &value);
    // "bool", "number" or "string".
    static QString valueType(const QString &value);

    bool operator==(const EnvDocument &) const = default;
};

} // namespace WorkspaceFeature
