#pragma once

#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchDraft.h"
#include "HostPlatform/URLComponents.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <expected>
#include <optional>

// The workbench's security inspectors: PEM blocks walked as DER, secrets, OAuth authorization URLs,
// HMAC-SHA256 signatures and UUID / ULID identifiers. Pure functions over the draft, safe on
// any thread; none fetches anything, and no key, private value or sensitive parameter ever
// reaches the output.
namespace DesktopWorkspace {

struct QelPEMBlock
{
    QString label; // "DER" for bare Base64
    QByteArray bytes;
    friend bool operator==(const QelPEMBlock &, const QelPEMBlock &) = default;
};

std::expected<QList<QelPEMBlock>, QelWorkbenchError> readPEMBlocks(QStringView text);
// Appends one (indented name, value) row per element of bytes[start, end); `elements` counts
// across all levels of one block.
std::expected<void, QelWorkbenchError> walkDER(QByteArrayView bytes, qsizetype start, qsizetype end, int depth,
                                               int &elements, QList<QStringList> &rows);
// The dotted form, with the name of a known identifier after " · "; none when the bytes do
// not decode.
std::optional<QString> describeOID(QByteArrayView bytes);
QelWorkbenchResult inspectPEM(QStringView text);
// Labels and sizes only, for the AI.
QString pemSummaryForAI(QStringView text);

// The text masked by the AI masker and the inspection's own rules, with one note per finding
// ("Email / PII · Line 3"). Never fails.
QelWorkbenchOutput inspectSecrets(QStringView text);

// The value of the first item named exactly `name`; none when absent or written without "=".
std::optional<QString> queryValue(QStringView name, const QList<HostPlatform::URLComponents::QueryItem> &items);
QelWorkbenchResult inspectOAuth(QStringView text);

// The message in text, the expected signature in secondary, the key in secret.
QelWorkbenchResult inspectHMAC(const QelWorkbenchDraft &draft);

// Mode 1, 2 and 3 generate a UUID v4, a UUID v7 and a ULID; any other mode inspects the text.
QelWorkbenchResult inspectIdentifiers(const QelWorkbenchDraft &draft);

} // namespace DesktopWorkspace
