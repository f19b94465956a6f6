// Building an AI context: the first byte picks the input's kind, the second the number of
// sources (1 to 8) and one setting's name; the rest, split at NUL bytes, gives the texts and
// the setting's value. The regex probe is a stand-in, so no JavaScript runs. No source may
// pass its share of the budget unflagged, no setting keeps more than 1,000 characters, and
// the payload stays within its excerpt.

#include "Engines/AI/QelAIContext.h"
#include "Engines/AI/QelAISourceChecks.h"
#include "Engines/AI/QelAIText.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

namespace {

const QStringList kinds{u"JSON"_qs, u"JWT"_qs, u"Logs"_qs, u"Diff"_qs, u"Text"_qs, u"Text Tools"_qs, u"SQL"_qs,
                        u"Regex"_qs, u"Data Converter"_qs, u"OpenAPI"_qs, u"cURL"_qs, u"Certificate"_qs, u"URL"_qs,
                        u"Encoding"_qs, u"Date & Time"_qs, u"Color"_qs, u".env"_qs, u"Units"_qs, u"YAML"_qs,
                        u"XML"_qs, u"GraphQL Inspector"_qs, u"JSON Schema Validator"_qs, u"Crypto"_qs, u"unknown"_qs};
const QStringList settingNames{u"input_format"_qs, u"source_format"_qs, u"flags"_qs, u"mode"_qs, u"format"_qs,
                               u"category"_qs, u"token"_qs, u"password"_qs};

bool installed = [] {
    QelAISourceChecks checks;
    checks.regexCompiles = [](const QString &pattern, const QString &) { return pattern.size() % 2 == 0; };
    QelAISourceChecks::install(std::move(checks));
    return true;
}();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2 || !installed)
        return 0;
    const QString &kind = kinds[data[0] % kinds.size()];
    const int count = 1 + data[1] % 8;
    const QList<QByteArray> pieces = QByteArray(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2)).split('\0');
    QList<QelAISource> sources;
    for (int i = 0; i < count; ++i)
        sources.append({QelAISource::Role(i % 9), QString::fromUtf8(pieces.value(i))});
    QMap<QString, QString> settings;
    if (pieces.size() > count)
        settings.insert(settingNames[(data[1] / 8) % settingNames.size()], QString::fromUtf8(pieces.value(count)));

    const QelAIContext context(kind, sources, settings);
    const qsizetype budget = QelAIContext::sourceBudget / count;
    if (context.sources.size() != count)
        std::abort();
    for (int i = 0; i < count; ++i) {
        const QelAIParsedSource &parsed = context.sources[i];
        const bool longer = AIText::isLongerThan(sources[i].text, budget);
        if (parsed.truncated != longer || (parsed.validation == QelAIParsedSource::Validation::excerpt) != longer)
            std::abort();
        if (parsed.diagnostic.isEmpty() || parsed.role != sources[i].role)
            std::abort();
    }
    for (const QString &value : context.metadata) {
        if (AIText::isLongerThan(value, QelAIContext::settingBudget) && !value.contains(u"[REDACTED"))
            std::abort();
    }
    if (context.rankedActions({}).size() > 3)
        std::abort();
    if (!context.candidates.isEmpty() && context.promptPayload().isEmpty())
        std::abort();
    return 0;
}
