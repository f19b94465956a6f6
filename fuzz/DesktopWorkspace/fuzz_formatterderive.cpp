// The whole formatter derive over arbitrary text: the first byte picks the source (JSON,
// YAML or XML) and the target, the second the options and view, the rest is the text.
// Whatever comes out, every tinted line joins back to its text.

#include "DesktopWorkspace/Tools/Formatter/QelJSONEngine.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

namespace {

void checkLines(const QelJSONModel::Output &output)
{
    for (const QelCodeLine &line : output.lines) {
        QString joined;
        for (const QelToken &token : QelCodeLine::tokens(line))
            joined += token.text;
        if (joined != line.text)
            abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    static const QelDataFormat sources[] = {QelDataFormat::json, QelDataFormat::yaml, QelDataFormat::xml};
    QelJSONModel::Input input;
    input.source = sources[data[0] % 3];
    input.target = QelFormatterTarget::allCases[(data[0] / 3) % 10];
    input.indent = data[1] & 3;
    input.sortKeys = data[1] & 4;
    input.minify = data[1] & 8;
    input.view = (data[1] >> 4) % 3;
    input.document = (data[1] >> 6);
    input.text = QString::fromUtf8(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    if (input.source == QelDataFormat::xml)
        input.xpath = QStringLiteral("//*[1]");
    else
        input.query = (data[1] & 0x80) ? QStringLiteral("$..*") : QString();
    QelJSONEngine engine;
    checkLines(engine.derive(input));
    input.tableSort = QelJSONModel::Sort{QStringLiteral("value"), bool(data[1] & 1)};
    checkLines(engine.derive(input));
    return 0;
}
