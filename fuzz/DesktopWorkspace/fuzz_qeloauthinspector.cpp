// The OAuth and OIDC inspector: the suggested kind and the report of each of the three
// readers (discovery document or key set, authorize URL, token response) for any text. Every
// non-blank input gives a report with a verdict; an unreadable one says why.

#include "Engines/Security/QelOAuthInspector.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;
namespace O = QelOAuthInspector;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)O::suggestedKind(text);
    for (const O::Kind kind : {O::Kind::discovery, O::Kind::authorizeURL, O::Kind::tokenResponse}) {
        const std::optional<O::Report> report = O::inspect(text, kind);
        if (report.has_value() == QStringView(text).trimmed().isEmpty())
            std::abort();
        if (!report)
            continue;
        if (report->status.text.isEmpty() || (report->rows.isEmpty() && report->checks.isEmpty() && !report->note
                                              && !report->header))
            std::abort();
        // Masked credentials stay masked in the copied report.
        const QString copied = O::reportText(*report);
        for (const O::Row &row : report->rows) {
            if (row.secret && row.value.size() > 12 && copied.contains(row.key + QStringLiteral(": ") + row.value))
                std::abort();
        }
    }
    return 0;
}
