// One folder file of arbitrary bytes, examined as a folder import examines it: read through
// the size limit, decoded, looked at and parsed. Only the messages of the import may come out.

#include "OpenAPIFeature/Explorer/OpenAPISourceImport.h"

#include "FilePlatform/PanelFileAccessService.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace OpenAPIFeature;
    static QTemporaryDir dir;
    static FilePlatform::PanelFileAccessService files;
    const QString path = dir.path() + QStringLiteral("/spec.yaml");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const auto folder = OpenAPISourceImport::importFolder(files, QUrl::fromLocalFile(dir.path()));
    if (folder) {
        if (folder->files.size() != 1 || folder->files.first().id != u"spec.yaml")
            std::abort();
        (void)folder->endpointCount();
    } else if (!folder.error().message.startsWith(u"No OpenAPI 3.x files found in \u201C")) {
        std::abort();
    }
    return 0;
}
