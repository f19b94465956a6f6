/*
 * Compares what a file's name promises with what its first bytes show. sniff takes the extension's
 * type from the static table behind entries, then asks bySignature about the bytes and falls back
 * to byText when no signature fits. Both describe their finding as a Content, which verdictFor
 * weighs against the table entry. lookup searches the same table without any bytes. The table is
 * built on first use and never changed afterwards, so pointers into it stay valid.
 */
#include "Engines/Network/QelMIMEInspector.h"

#include "Engines/JSON/QelJSON.h"
#include "Engines/Text/QelNetworkKit.h"
#include "Engines/Encoding/BinarySignature.h"
#include "HostPlatform/Text.h"

#include <QStringDecoder>

#include <array>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelMIMEInspector {

namespace {

// One line of the source table: extensions that share a type and a text flag. entries flattens it
// into an Entry per extension.
struct TypeRow
{
    QStringList extensions;
    QString mime;
    bool isText;
};

// Files with these extensions are ZIP archives, so their opening bytes may show no more than
// application/zip, which verdictFor accepts for them. Like the list below, it holds lower-case
// names without the dot, the form sniff passes on.
const QStringList zipContainers = {u"docx"_s, u"xlsx"_s, u"pptx"_s, u"jar"_s, u"apk"_s, u"epub"_s, u"odt"_s};
const QStringList isoMediaContainers = {u"m4a"_s, u"m4v"_s, u"mov"_s, u"heic"_s, u"heif"_s, u"avif"_s};

QString hexByte(uchar byte)
{
    return QString::asprintf("%02X", byte);
}

// Expects a lower-case extension without its dot, as the comparison is exact. The result points
// into the static table and must not be deleted; it is null for an empty or unlisted extension.
const Entry *entryFor(const QString &extension)
{
    if (extension.isEmpty())
        return nullptr;
    const QString ext = u'.' + extension;
    for (const Entry &entry : entries()) {
        if (entry.ext == ext)
            return &entry;
    }
    return nullptr;
}

// What the bytes were found to be, whichever test found it. `matched` counts the leading bytes a
// signature covered and stays 0 for text and unknown content. The functions below fill it by
// position, so the order of the fields matters.
struct Content
{
    QString mime;
    QString evidence;
    QString name;
    bool isText = false;
    int matched = 0;
};

// None means that no signature fits, which sends sniff on to byText.
std::optional<Content> bySignature(QByteArrayView bytes)
{
    const auto opening = WorkspaceFeature::BinarySignature::opening(bytes);
    if (!opening)
        return std::nullopt;
    QString shown;
    if (opening->text) {
        // A short text signature is shown with some of what follows it: one of 4 bytes lets up to
        // 8 characters through, one of 12 up to 12. The loop stops at the first byte outside
        // printable ASCII, so a line break ends the evidence early.
        const qsizetype span = std::min<qsizetype>(bytes.size(), std::max<qsizetype>(8, opening->length));
        for (qsizetype i = 0; i < span && uchar(bytes[i]) >= 0x20 && uchar(bytes[i]) <= 0x7E; ++i)
            shown.append(QLatin1Char(bytes[i]));
    } else {
        QStringList pairs;
        for (qsizetype i = 0; i < opening->length; ++i)
            pairs.append(hexByte(uchar(bytes[i])));
        shown = pairs.join(u' ');
    }
    // isText is false even for a signature made of printable characters, so verdictFor's lenient
    // rule for text doesn't reach signature matches; they need an equal type or a container rule.
    return Content{opening->signature.mime.toString(), u"starts with "_s + shown, opening->signature.shortName.toString(), false,
                   int(opening->length)};
}

// Carries unknownType as its type, the value verdictFor tests to withhold a judgement.
Content unknownContent()
{
    return Content{unknownType.toString(), u"unknown bytes"_s, u"unknown"_s, false, 0};
}

// Decides between text and unknown bytes, then narrows the text down by its opening. The order
// counts: the first test that fits wins, and plain text is what remains.
Content byText(QByteArrayView bytes)
{
    const QByteArrayView head = bytes.first(std::min(bytes.size(), headBytes));
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts lazily: storing the result in a QString runs it, so hasError has
    // something to report only after this line.
    QString text = strict.decode(head);
    if (strict.hasError()) {
        // A head cut at its limit may end inside a character: the last few bytes are left out
        // and whatever else is broken is read as replacement characters.
        if (head.size() < headBytes)
            return unknownContent();
        // A UTF-8 character takes at most four bytes, so dropping four removes any character the
        // limit cut in two. This lenient path needs a full head of 16,384 bytes; in a shorter
        // input the same error means the bytes aren't text.
        text = QString::fromUtf8(head.first(headBytes - 4));
    }
    // A NUL is valid UTF-8 and passes the decoder, but marks the content as binary here.
    if (text.contains(QChar(u'\0')))
        return unknownContent();
    const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(text);
    // Sees the head alone, so a JSON document longer than headBytes is cut and will generally fail
    // to parse. It then ends as text/plain, which verdictFor still accepts for a .json name.
    if (QelJSON::parse(trimmed))
        return Content{u"application/json"_s, u"parses as JSON"_s, u"JSON"_s, true, 0};
    if (trimmed.startsWith(u"<?xml"))
        return Content{u"application/xml"_s, u"starts with <?xml"_s, u"XML"_s, true, 0};
    // Sixteen characters are enough for the longer of the two prefixes, "<!doctype html" with 14,
    // and spare lowering the whole head.
    const QString lowered = trimmed.first(std::min<qsizetype>(trimmed.size(), 16)).toString().toLower();
    if (lowered.startsWith(u"<!doctype html") || lowered.startsWith(u"<html"))
        return Content{u"text/html"_s, u"starts with an HTML tag"_s, u"HTML"_s, true, 0};
    if (trimmed.startsWith(u"<svg"))
        return Content{u"image/svg+xml"_s, u"starts with <svg"_s, u"SVG"_s, true, 0};
    return Content{u"text/plain"_s, u"UTF-8 text"_s, u"text"_s, true, 0};
}

// Judges leniently where the bytes can't be as specific as the name: a mismatch is reported when
// none of the rules below explains the difference.
FileReport::Verdict verdictFor(const Entry *entry, const QString &extension, const Content &content)
{
    using Verdict = FileReport::Verdict;
    // Comes before the comparison of types, so a .bin file with unrecognised bytes gets "unknown"
    // although both sides say application/octet-stream. It also guards the uses of `entry` below
    // against null.
    if (content.mime == unknownType || !entry)
        return Verdict::unknown;
    if (entry->mime == content.mime)
        return Verdict::match;
    // Plain text fits any text extension, since .csv or .py content has no opening that byText
    // could tell apart. Content that parses as JSON also fits the types with "json" in their name,
    // so a .geojson file (application/geo+json) matches.
    if (entry->isText && content.isText
        && (content.mime == u"text/plain" || (entry->mime.contains(u"json") && content.mime == u"application/json")))
        return Verdict::match;
    // A signature names the container, the extension what is packed in it: a .docx opens as
    // application/zip, a .mov may open as video/mp4, and .mkv shares its container format with
    // WebM.
    if ((content.mime == u"application/zip" && zipContainers.contains(extension))
        || (content.mime == u"video/mp4" && isoMediaContainers.contains(extension))
        || (content.mime == u"video/webm" && extension == u"mkv")
        || (content.mime == u"application/x-plist" && extension == u"plist"))
        return Verdict::match;
    return Verdict::mismatch;
}

} // namespace

const QList<Entry> &entries()
{
    // Initialised once, even when several threads make the first call at the same time; later
    // calls return the same list.
    static const QList<Entry> table = [] {
        const QList<TypeRow> rows = {
            {{u"json"_s}, u"application/json"_s, true},
            {{u"yaml"_s, u"yml"_s}, u"application/yaml"_s, true},
            {{u"csv"_s}, u"text/csv"_s, true},
            {{u"tsv"_s}, u"text/tab-separated-values"_s, true},
            {{u"txt"_s}, u"text/plain"_s, true},
            {{u"md"_s}, u"text/markdown"_s, true},
            {{u"html"_s, u"htm"_s}, u"text/html"_s, true},
            {{u"css"_s}, u"text/css"_s, true},
            {{u"js"_s, u"mjs"_s, u"cjs"_s}, u"text/javascript"_s, true},
            {{u"ts"_s}, u"text/typescript"_s, true},
            {{u"jsx"_s}, u"text/jsx"_s, true},
            {{u"xml"_s}, u"application/xml"_s, true},
            {{u"svg"_s}, u"image/svg+xml"_s, true},
            {{u"toml"_s}, u"application/toml"_s, true},
            {{u"ini"_s, u"env"_s, u"log"_s}, u"text/plain"_s, true},
            {{u"sql"_s}, u"application/sql"_s, true},
            {{u"graphql"_s}, u"application/graphql"_s, true},
            {{u"jsonld"_s}, u"application/ld+json"_s, true},
            {{u"geojson"_s}, u"application/geo+json"_s, true},
            {{u"ndjson"_s}, u"application/x-ndjson"_s, true},
            {{u"webmanifest"_s}, u"application/manifest+json"_s, true},
            {{u"rss"_s}, u"application/rss+xml"_s, true},
            {{u"atom"_s}, u"application/atom+xml"_s, true},
            {{u"ics"_s}, u"text/calendar"_s, true},
            {{u"vcf"_s}, u"text/vcard"_s, true},
            {{u"rtf"_s}, u"application/rtf"_s, true},
            {{u"tex"_s}, u"application/x-tex"_s, true},
            {{u"sh"_s}, u"application/x-sh"_s, true},
            {{u"py"_s}, u"text/x-python"_s, true},
            {{u"rb"_s}, u"text/x-ruby"_s, true},
            {{u"go"_s}, u"text/x-go"_s, true},
            {{u"rs"_s}, u"text/x-rust"_s, true},
            {{u"swift"_s}, u"text/x-swift"_s, true},
            {{u"java"_s}, u"text/x-java-source"_s, true},
            {{u"c"_s, u"h"_s}, u"text/x-c"_s, true},
            {{u"cpp"_s}, u"text/x-c++"_s, true},
            {{u"php"_s}, u"application/x-httpd-php"_s, true},
            {{u"pem"_s}, u"application/x-pem-file"_s, true},
            {{u"crt"_s}, u"application/x-x509-ca-cert"_s, false},
            {{u"cer"_s}, u"application/pkix-cert"_s, false},
            {{u"der"_s}, u"application/x-x509-ca-cert"_s, false},
            {{u"p12"_s}, u"application/x-pkcs12"_s, false},
            {{u"png"_s}, u"image/png"_s, false},
            {{u"jpg"_s, u"jpeg"_s}, u"image/jpeg"_s, false},
            {{u"gif"_s}, u"image/gif"_s, false},
            {{u"webp"_s}, u"image/webp"_s, false},
            {{u"avif"_s}, u"image/avif"_s, false},
            {{u"heic"_s}, u"image/heic"_s, false},
            {{u"heif"_s}, u"image/heif"_s, false},
            {{u"bmp"_s}, u"image/bmp"_s, false},
            {{u"tif"_s, u"tiff"_s}, u"image/tiff"_s, false},
            {{u"ico"_s}, u"image/vnd.microsoft.icon"_s, false},
            {{u"icns"_s}, u"image/icns"_s, false},
            {{u"psd"_s}, u"image/vnd.adobe.photoshop"_s, false},
            {{u"pdf"_s}, u"application/pdf"_s, false},
            {{u"zip"_s}, u"application/zip"_s, false},
            {{u"gz"_s, u"tgz"_s}, u"application/gzip"_s, false},
            {{u"bz2"_s}, u"application/x-bzip2"_s, false},
            {{u"xz"_s}, u"application/x-xz"_s, false},
            {{u"7z"_s}, u"application/x-7z-compressed"_s, false},
            {{u"rar"_s}, u"application/vnd.rar"_s, false},
            {{u"tar"_s}, u"application/x-tar"_s, false},
            {{u"zst"_s}, u"application/zstd"_s, false},
            {{u"dmg"_s}, u"application/x-apple-diskimage"_s, false},
            {{u"pkg"_s}, u"application/x-newton-compatible-pkg"_s, false},
            {{u"wasm"_s}, u"application/wasm"_s, false},
            {{u"exe"_s, u"dll"_s}, u"application/vnd.microsoft.portable-executable"_s, false},
            {{u"so"_s}, u"application/x-sharedlib"_s, false},
            {{u"jar"_s}, u"application/java-archive"_s, false},
            {{u"apk"_s}, u"application/vnd.android.package-archive"_s, false},
            {{u"woff"_s}, u"font/woff"_s, false},
            {{u"woff2"_s}, u"font/woff2"_s, false},
            {{u"ttf"_s}, u"font/ttf"_s, false},
            {{u"otf"_s}, u"font/otf"_s, false},
            {{u"mp3"_s}, u"audio/mpeg"_s, false},
            {{u"m4a"_s}, u"audio/mp4"_s, false},
            {{u"aac"_s}, u"audio/aac"_s, false},
            {{u"wav"_s}, u"audio/wav"_s, false},
            {{u"flac"_s}, u"audio/flac"_s, false},
            {{u"ogg"_s}, u"audio/ogg"_s, false},
            {{u"opus"_s}, u"audio/opus"_s, false},
            {{u"mid"_s}, u"audio/midi"_s, false},
            {{u"mp4"_s, u"m4v"_s}, u"video/mp4"_s, false},
            {{u"mov"_s}, u"video/quicktime"_s, false},
            {{u"webm"_s}, u"video/webm"_s, false},
            {{u"mkv"_s}, u"video/x-matroska"_s, false},
            {{u"avi"_s}, u"video/x-msvideo"_s, false},
            {{u"mpeg"_s}, u"video/mpeg"_s, false},
            {{u"doc"_s}, u"application/msword"_s, false},
            {{u"docx"_s}, u"application/vnd.openxmlformats-officedocument.wordprocessingml.document"_s, false},
            {{u"xls"_s}, u"application/vnd.ms-excel"_s, false},
            {{u"xlsx"_s}, u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"_s, false},
            {{u"ppt"_s}, u"application/vnd.ms-powerpoint"_s, false},
            {{u"pptx"_s}, u"application/vnd.openxmlformats-officedocument.presentationml.presentation"_s, false},
            {{u"odt"_s}, u"application/vnd.oasis.opendocument.text"_s, false},
            {{u"epub"_s}, u"application/epub+zip"_s, false},
            {{u"sqlite"_s, u"db"_s}, u"application/vnd.sqlite3"_s, false},
            {{u"bin"_s}, u"application/octet-stream"_s, false},
            {{u"plist"_s}, u"application/x-plist"_s, true},
        };
        QList<Entry> flat;
        // Keeps the order of the rows and of the extensions within a row. lookup returns its
        // results in this order, so moving a row changes what the user sees first.
        for (const TypeRow &row : rows) {
            for (const QString &extension : row.extensions)
                flat.append(Entry{u'.' + extension, row.mime, row.isText});
        }
        return flat;
    }();
    return table;
}

// Case is kept, so callers that search the table lower it themselves. "a/b.tar.gz/" gives "gz",
// and a name ending in a dot gives an empty string.
QString pathExtension(QStringView name)
{
    QStringView last = name;
    // Trailing slashes go first; otherwise the last component of "dir/b.app/" would be empty.
    while (last.endsWith(u'/'))
        last.chop(1);
    if (const qsizetype slash = last.lastIndexOf(u'/'); slash >= 0)
        last = last.sliced(slash + 1);
    const qsizetype dot = last.lastIndexOf(u'.');
    // A name that only starts with a dot (".env") is a hidden file without an extension.
    if (dot <= 0 || dot == last.size() - 1)
        return {};
    return last.sliced(dot + 1).toString();
}

// Works in two passes: the first collects the types that fit the query exactly, the second lists
// the entries having one of them. Thus "yml" also brings up .yaml, and "text/plain" lists .txt,
// .ini, .env and .log.
QList<Entry> lookup(QStringView query)
{
    QString q = HostPlatform::Text::trimmedWhitespaceAndNewlines(query).toString().toLower();
    if (q.isEmpty())
        return entries();
    // Reads the query as a file name: "photo.png" becomes ".png". A "/" rules that out, because
    // types such as application/vnd.rar contain a dot too.
    if (q.contains(u'.') && !q.startsWith(u'.') && !q.contains(u'/'))
        q = u'.' + pathExtension(q);
    const QString e = q.startsWith(u'.') ? q.sliced(1) : q;
    const QString ext = u'.' + e;
    QStringList types;
    for (const Entry &entry : entries()) {
        if ((entry.ext == ext || entry.mime == q) && !types.contains(entry.mime))
            types.append(entry.mime);
    }
    QList<Entry> found;
    for (const Entry &entry : entries()) {
        // With no exact hit the query is searched as a substring: "audio" is neither an extension
        // nor a whole type and finds the entries whose type contains it.
        if (types.isEmpty() ? (entry.ext.contains(e) || entry.mime.contains(q)) : types.contains(entry.mime))
            found.append(entry);
    }
    return found;
}

// The bytes may be just the beginning of a file: the size shown is declaredSize when given, and
// the length of the bytes otherwise.
FileReport sniff(QByteArrayView bytes, const QString &name, std::optional<qint64> declaredSize, const QString &source)
{
    const QString extension = pathExtension(name).toLower();
    const Entry *entry = entryFor(extension);
    const std::optional<Content> magic = bySignature(bytes);
    // Signatures go first, so a format that opens with readable characters isn't taken for plain
    // text.
    const Content content = magic ? *magic : byText(bytes);

    FileReport report;
    report.name = name;
    report.sizeText = formatByteSize(declaredSize.value_or(bytes.size())) + u" \u00b7 "_s + source;
    report.byExtension = entry ? entry->mime : extension.isEmpty() ? u"no extension"_s : u"unknown ."_s + extension;
    report.byContent = content.mime;
    report.evidence = content.evidence;
    report.isText = content.isText;
    report.verdict = verdictFor(entry, extension, content);
    for (qsizetype i = 0; i < std::min<qsizetype>(14, bytes.size()); ++i)
        report.magic.append(hexByte(uchar(bytes[i])));
    // A signature may be longer than the 14 bytes kept in `magic`; the limit keeps `matched` a
    // valid count into that list.
    report.matched = std::min<int>(int(report.magic.size()), content.matched);
    report.contentName = content.name;
    return report;
}

} // namespace DesktopWorkspace::QelMIMEInspector
