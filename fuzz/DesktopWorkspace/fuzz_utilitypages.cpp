// Every utility page built from any input and any options: a page or a message, never a
// crash. The first bytes are the options, the rest the input of every tool.

#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"

#include <QCoreApplication>
#include <QString>

#include <cstdint>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_utilitypages";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    constexpr size_t optionBytes = 12;
    if (size < optionBytes)
        return 0;
    const auto option = [&](size_t index) { return int(int8_t(data[index])); };
    QelUtilityModel model;
    model.setBase64Mode(option(0));
    model.setEncodeFormat(option(1));
    model.setBase64Input(option(2));
    model.setUrlMode(option(3));
    model.setUrlScope(option(4));
    model.setEnvFormat(option(5));
    model.setEnvMask(option(6) & 1);
    model.setTimeMode(option(7) & 1);
    model.setSqlCase(option(8));
    model.setSqlMinify(option(9));
    model.setClock(option(10));
    model.setCronZone(option(11));
    // Kept under the background threshold so every page computes here and now.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + optionBytes),
                                           qsizetype(std::min<size_t>(size - optionBytes, 8000)));
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1767225600);
    for (ToolKind kind : ToolKind::allCases()) {
        if (!QelUtilityModel::owns(kind))
            continue;
        model.setInput(kind, text);
        model.setCronText(text);
        const QelUtilityContent page = model.content(kind, now);
        (void)page.copyText();
    }
    return 0;
}
