/*
 * Tells whether a clipboard holds something the paste paths can use, and picks one image from it,
 * trying files before raw image bytes.
 */
#include "WorkspaceFeature/Paste/Session/PastePasteboard.h"

#include <QFileInfo>

#include <array>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PastePasteboard {

namespace {

// The order is imageSource's preference: with PNG and TIFF both offered, PNG is tried first.
const std::array<QString, 4> imageTypes = {u"image/png"_s, u"image/tiff"_s, u"image/jpeg"_s, u"image/heic"_s};

bool isTextType(const QString &type)
{
    // Accepts parameters, as in "text/plain;charset=utf-8", but not a longer subtype that merely
    // begins the same way.
    return type == u"text/plain" || type.startsWith(u"text/plain;");
}

} // namespace

bool pasteboardHasSupportedType(const AppContracts::ClipboardService &clipboard)
{
    const QStringList types = clipboard.formats();
    for (const QString &type : types) {
        if (isTextType(type) || type == u"text/uri-list" || std::ranges::find(imageTypes, type) != imageTypes.end())
            return true;
    }
    return false;
}

std::optional<OCRImageSource> imageSource(const AppContracts::ClipboardService &clipboard)
{
    static const QStringList imageSuffixes = {u"png"_s,  u"jpg"_s,  u"jpeg"_s, u"tif"_s, u"tiff"_s, u"heic"_s,
                                              u"heif"_s, u"bmp"_s,  u"gif"_s,  u"webp"_s, u"avif"_s};
    const QList<QUrl> files = clipboard.readFileURLs();
    for (const QUrl &url : files) {
        // Judged by the last suffix alone, in lower case: "Scan.PNG" counts, "scan.png.txt" does
        // not.
        if (imageSuffixes.contains(QFileInfo(url.path()).suffix().toLower()))
            return OCRImageSource::file(url.toLocalFile());
    }
    const QStringList types = clipboard.formats();
    for (const QString &type : imageTypes) {
        if (!types.contains(type))
            continue;
        // A listed type that yields no bytes falls through to the next one.
        if (std::optional<QByteArray> bytes = clipboard.readData(type))
            return OCRImageSource::data(std::move(*bytes));
    }
    return std::nullopt;
}

} // namespace WorkspaceFeature::PastePasteboard
