// The workbench's PEM/DER, OAuth, identifier and secret inspectors: the first byte picks one,
// the rest is its text. Each either succeeds or fails with one of its own messages, the PEM
// rows never show the content of an integer or a string of bytes, and the secret scan never
// fails and counts every finding it notes.

#include "DesktopWorkspace/Tools/Workbench/QelSecurityInspectors.h"

#include "HostPlatform/Text.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

namespace {

void check(const QelWorkbenchResult &output, const QStringList &messages)
{
    if (!output) {
        if (!messages.contains(output.error().message))
            std::abort();
        return;
    }
    if (output->isError || output->rows.isEmpty() || output->columns.size() != 2)
        std::abort();
}

void checkPEM(const QString &text)
{
    static const QStringList messages = {
        QStringLiteral("Invalid PEM Base64."), QStringLiteral("Paste PEM blocks or Base64 DER."),
        QStringLiteral("ASN.1 depth limit reached."), QStringLiteral("Invalid or oversized DER structure."),
        QStringLiteral("High-tag-number DER is not supported by this inspector."), QStringLiteral("Invalid DER length."),
        QStringLiteral("DER value extends past its container.")};
    const QelWorkbenchResult output = inspectPEM(text);
    check(output, messages);
    if (output) {
        for (const QStringList &row : output->rows) {
            const QString name = row.value(0).trimmed();
            if ((name == u"INTEGER" || name == u"OCTET STRING" || name == u"BIT STRING") && !row.value(1).endsWith(u" bytes"))
                std::abort();
        }
    }
    const QString summary = pemSummaryForAI(text);
    if (summary.isEmpty() || bool(output) == summary.startsWith(u"PEM could not be decoded."))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0:
        checkPEM(text);
        break;
    case 1:
        check(inspectOAuth(text), {QStringLiteral("Paste an OAuth authorization URL.")});
        break;
    case 3: {
        const QelWorkbenchOutput output = inspectSecrets(text);
        if (output.isError || output.notes.isEmpty()
            || output.status != QString::number(output.notes.size() - 1) + QStringLiteral(" potential findings"))
            std::abort();
        break;
    }
    default: {
        QelWorkbenchDraft draft;
        draft.text = text;
        const QelWorkbenchResult output = inspectIdentifiers(draft);
        check(output, {QStringLiteral("Not a canonical UUID or Crockford Base32 ULID.")});
        if (output && output->rows.value(0).value(1) != HostPlatform::Text::trimmedWhitespaceAndNewlines(text))
            std::abort();
        break;
    }
    }
    return 0;
}
