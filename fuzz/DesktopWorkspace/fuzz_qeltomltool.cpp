// The TOML tool's conversion, in TOML and JSON modes with every writer option: whatever it
// writes as TOML must read back to the same value (member order aside, since plain keys come
// before sections). The first byte picks the mode and the options; the rest is the text.

#include "Engines/TOML/QelTOML.h"
#include "DesktopWorkspace/Tools/TOML/QelTOMLTool.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

namespace {

// Structural equality with NaN equal to itself, which TOML's nan reads back as.
bool same(const QelJSON &a, const QelJSON &b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case QelJSON::Kind::Number:
        return a.toNumber() == b.toNumber() || (std::isnan(a.toNumber()) && std::isnan(b.toNumber()));
    case QelJSON::Kind::Array: {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!same(a.items()[size_t(i)], b.items()[size_t(i)]))
                return false;
        }
        return true;
    }
    case QelJSON::Kind::Object: {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            const auto &left = a.members()[size_t(i)];
            const auto &right = b.members()[size_t(i)];
            if (!QelJSON::canonicallyEqual(left.key, right.key) || !same(left.value, right.value))
                return false;
        }
        return true;
    }
    default:
        return a == b;
    }
}

// A lone surrogate (from a JSON escape) has no UTF-8 form, so such a text cannot round-trip.
bool hasLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t control = data[0];
    QelWorkbenchDraft draft;
    draft.text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    draft.mode = (control & 1) ? 2 : 0;
    draft.choice = (control & 2) ? (control >> 6) : 0;
    draft.flags.insert(QStringLiteral("toml.sort"), control & 4);
    draft.flags.insert(QStringLiteral("toml.align"), control & 8);
    draft.flags.insert(QStringLiteral("toml.inline"), control & 16);
    const QelTOMLTool::Result result = QelTOMLTool::run(draft);
    if (result.error || result.format != QelDataFormat::toml || !result.value || hasLoneSurrogate(result.text))
        return 0;
    const auto back = QelTOMLReader::read(result.text);
    if (!back) {
        if (back.error().message.contains(u"nesting"))
            return 0; // deeper than the reader takes, as header paths spell nesting
        std::abort();
    }
    if (!same(QelJSON::sortedKeys(*back), QelJSON::sortedKeys(*result.value)))
        std::abort();
    return 0;
}
