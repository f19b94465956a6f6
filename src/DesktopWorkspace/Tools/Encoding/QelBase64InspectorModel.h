#pragma once

#include "DesktopWorkspace/Engines/QelBase64Inspection.h"
#include "DesktopWorkspace/Tools/QelModel.h"

#include <QImage>
#include <QString>

namespace DesktopWorkspace {

// The pixel size of image bytes through Qt's image reader, within its allocation limit;
// none for bytes it cannot read or an image too large to hold.
std::optional<QSize> base64ImagePixels(QByteArrayView bytes);
// The decoded image of an image result; a null image when the reader cannot make one.
QImage base64DecodedImage(const QelBase64Inspection::Result &result);
// The engine's decode with the image reader above.
QelBase64Inspection::Decoded base64Decode(QStringView text, bool urlSafe);

// The Base64 inspector's state: the text in the input pane, decode or encode, and the
// alphabet. Everything shown is derived from these by the engine on demand.
class QelBase64InspectorModel : public QelModel
{
    Q_OBJECT

public:
    using QelModel::QelModel;

    const QString &input() const { return m_input; }
    void setInput(const QString &input) { update(m_input, input); }
    int mode() const { return m_mode; } // 0 decode, 1 encode
    void setMode(int mode) { update(m_mode, mode); }
    bool urlSafe() const { return m_urlSafe; }
    void setUrlSafe(bool urlSafe) { update(m_urlSafe, urlSafe); }

    // Outside text: decode mode, and the alphabet its Base64 part shows, if it shows one.
    void load(const QString &text);
    // The decoded JSON or text, the data URL of a readable image, or a hex dump; the
    // encoding in encode mode; empty for invalid or empty input.
    QString outputText() const;

private:
    QString m_input;
    int m_mode = 0;
    bool m_urlSafe = false;
};

} // namespace DesktopWorkspace
