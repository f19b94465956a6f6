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

// One walk over a paste of megabytes, eight units at a time: a URL-safe character ends it, and
// past a standard one only a URL-safe one can change the answer.
std::optional<bool> base64ShownAlphabet(QStringView text)
{
    const QStringView payload = QelBase64Inspection::payloadView(text);
    const qsizetype first = HostPlatform::Text::indexOfAny(payload, u"-_+/");
    if (first == payload.size())
        return std::nullopt;
    if (payload[first] == u'-' || payload[first] == u'_')
        return true;
    return HostPlatform::Text::indexOfAny(payload, u"-_", first + 1) < payload.size();
}

namespace {

bool sameText(const QString &a, const QString &b)
{
    return a.isSharedWith(b) || a == b;
}

} // namespace

void QelBase64InspectorModel::setInput(const QString &input)
{
    if (m_alphabetRead && !sameText(*m_alphabetRead, input))
        m_alphabetRead.reset();
    update(m_input, input);
}

void QelBase64InspectorModel::setUrlSafe(bool urlSafe)
{
    const bool wasReading = std::exchange(m_alphabetRead, std::nullopt).has_value();
    // Dropping the read changes what is shown even when the flag stays.
    if (!update(m_urlSafe, urlSafe) && wasReading)
        Q_EMIT changed();
}

void QelBase64InspectorModel::load(const QString &text)
{
    if (text.size() < backgroundAlphabetLength) {
        // Read before the input changes, so that the work the new input starts (the editor's line
        // table on the pool) lands after this walk, not straight after it in the same frame.
        const std::optional<bool> urlSafe = base64ShownAlphabet(text);
        setInput(text);
        setMode(0);
        if (urlSafe)
            setUrlSafe(*urlSafe);
        return;
    }
    m_alphabetRead = text;
    const bool inputChanged = update(m_input, text);
    // The page starts the read on a change: the same text loaded again still needs one.
    if (!update(m_mode, 0) && !inputChanged)
        Q_EMIT changed();
}

void QelBase64InspectorModel::settleAlphabet(const QString &input, bool urlSafe)
{
    if (!m_alphabetRead || !sameText(*m_alphabetRead, input))
        return;
    m_alphabetRead.reset();
    update(m_urlSafe, urlSafe);
}

bool QelBase64InspectorModel::outputUrlSafe() const
{
    // The output is worked out here and now, so the alphabet being read is read here too.
    return m_alphabetRead ? base64ShownAlphabet(m_input).value_or(m_urlSafe) : m_urlSafe;
}

QString QelBase64InspectorModel::outputText() const
{
    if (m_input.isEmpty())
        return {};
    if (m_mode == 1)
        return QelBase64Inspection::encode(m_input, outputUrlSafe());
    const QelBase64Inspection::Decoded decoded = base64Decode(m_input, outputUrlSafe());
    const auto *result = std::get_if<QelBase64Inspection::Result>(&decoded);
    if (!result)
        return {};
    // The decoded bytes themselves, as base64 -d gives them: the pretty-printed JSON is for
    // reading only.
    if (result->text)
        return QString::fromUtf8(result->bytes);
    if (!base64DecodedImage(*result).isNull())
        return QelBase64Inspection::dataURL(*result);
    return QelBase64Inspection::hexDump(result->bytes);
}

} // namespace DesktopWorkspace
