#include "DesktopWorkspace/Tools/Encoding/QelBase64InspectorModel.h"

#include "HostPlatform/Text.h"

#include <QBuffer>
#include <QImageReader>

namespace DesktopWorkspace {

namespace {

// Whether the image fits the reader's allocation limit as 32-bit pixels.
bool withinAllocationLimit(const QSize &size)
{
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    return size.isValid() && (limitBytes <= 0 || qint64(size.width()) * size.height() * 4 <= limitBytes);
}

// The alphabet the Base64 part shows: URL-safe once it holds "-" or "_" anywhere, else standard
// once it holds "+" or "/", else none. One walk over a paste of megabytes, eight units at a
// time: a URL-safe character ends it, and past a standard one only a URL-safe one can change
// the answer.
std::optional<bool> shownAlphabet(QStringView payload)
{
    const qsizetype first = HostPlatform::Text::indexOfAny(payload, u"-_+/");
    if (first == payload.size())
        return std::nullopt;
    if (payload[first] == u'-' || payload[first] == u'_')
        return true;
    return HostPlatform::Text::indexOfAny(payload, u"-_", first + 1) < payload.size();
}

} // namespace

std::optional<QSize> base64ImagePixels(QByteArrayView bytes)
{
    QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return std::nullopt;
    const QSize size = reader.size();
    if (!withinAllocationLimit(size))
        return std::nullopt;
    return size;
}

QImage base64DecodedImage(const QelBase64Inspection::Result &result)
{
    if (!QelBase64Inspection::isImage(result.kind))
        return {};
    QByteArray data = result.bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead() || !withinAllocationLimit(reader.size()))
        return {};
    return reader.read();
}

QelBase64Inspection::Decoded base64Decode(QStringView text, bool urlSafe)
{
    return QelBase64Inspection::decode(text, urlSafe, base64ImagePixels);
}

void QelBase64InspectorModel::load(const QString &text)
{
    // Read before the input changes, so that the work the new input starts (the editor's line
    // table on the pool) lands after this walk, not straight after it in the same frame.
    const std::optional<bool> urlSafe = shownAlphabet(QelBase64Inspection::payloadView(text));
    setInput(text);
    setMode(0);
    if (urlSafe)
        setUrlSafe(*urlSafe);
}

QString QelBase64InspectorModel::outputText() const
{
    if (m_input.isEmpty())
        return {};
    if (m_mode == 1)
        return QelBase64Inspection::encode(m_input, m_urlSafe);
    const QelBase64Inspection::Decoded decoded = base64Decode(m_input, m_urlSafe);
    const auto *result = std::get_if<QelBase64Inspection::Result>(&decoded);
    if (!result)
        return {};
    if (result->text)
        return *result->text;
    if (!base64DecodedImage(*result).isNull())
        return QelBase64Inspection::dataURL(*result);
    return QelBase64Inspection::hexDump(result->bytes);
}

} // namespace DesktopWorkspace
