#pragma once

#include "Engines/Network/QelIPBytes.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchDraft.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <expected>
#include <utility>

// The workbench's network inspectors: a raw HTTP message, an IP address or CIDR block,
// an HTTP status or a block of response headers, and bytes or a file name for a MIME
// type. Pure functions over the draft, safe on any thread; nothing is sent or looked up.
namespace DesktopWorkspace {

// A raw HTTP message cut into its parts as pasted.
struct RawHTTPMessage
{
    QString startLine; // line endings normalised to LF
    QList<std::pair<QString, QString>> headers; // name as written, value trimmed; duplicates kept
    QString body; // everything after the blank line that ends the head, exactly as pasted

    friend bool operator==(const RawHTTPMessage &, const RawHTTPMessage &) = default;
};

// The split alone; other tools use it to ask whether a text is an HTTP message at all.
std::expected<RawHTTPMessage, QelWorkbenchError> parseRawHTTPMessage(QStringView text);

// The HTTP tool: the split as a table, with the Content-Length and chunked findings as notes.
QelWorkbenchResult inspectHTTPMessage(QStringView text);

// The IP & CIDR tool: family, canonical address, network, mask, last address, block size
// and the special-range class of the address. Also a validity test for other tools.
QelWorkbenchResult inspectCIDR(QStringView text);

// The HTTP status tool: mode 1 explains response headers; any other mode explains a status
// code or lists the status reference's hits for other text. Never fails.
QelWorkbenchOutput inspectHTTPHeaders(const QelWorkbenchDraft &draft);

// The MIME tool: the bytes of the text (mode 0), hex pairs (1) or Base64 (2) against magic
// signatures and a text heuristic, beside the type the file name's extension stands for.
QelWorkbenchResult inspectMIME(const QelWorkbenchDraft &draft);

// The webhook tool: the pasted headers, the event's fields, the provider and the signature
// verdict as a table. The secret is never written to the output.
QelWorkbenchOutput inspectWebhook(const QelWorkbenchDraft &draft);

} // namespace DesktopWorkspace
