#pragma once

#include "Engines/Encoding/QelBase64Inspection.h"
#include "DesktopWorkspace/Tools/QelModel.h"

#include <QImage>
#include <QString>

#include <optional>

namespace DesktopWorkspace {

// The pixel size of image bytes through Qt's image reader, within its allocation limit;
// none for bytes it cannot read or an image too large to hold.
std::optional<QSize> base64ImagePixels(QByteArrayView bytes);
// The decoded image of an image result; a null image when the reader cannot make one.
QImage base64DecodedImage(const QelBase64Inspection::Result &result);
// The engine's decode with the image reader above.
QelBase64Inspection::Decoded base64Decode(QStringView text, bool urlSafe);
// The alphabet the Base64 part of a text shows: URL-safe once it holds "-" or "_" anywhere, else
// standard once it holds "+" or "/", else none.
std::optional<bool> base64ShownAlphabet(QStringView text);

// The Base64 inspector's state: the text in the input pane, decode or encode, and the
// alphabet. Everything shown is derived from these by the engine on demand.
class QelBase64InspectorModel : public QelModel
{
    Q_OBJECT

public:
    // A loaded text of at least this many units has its alphabet read by the page, off the main
    // thread with its decode: one walk over a paste of megabytes takes milliseconds.
    static constexpr qsizetype backgroundAlphabetLength = 32'000;

    using QelModel::QelModel;

    const QString &input() const { return m_input; }
    void setInput(const QString &input);
    int mode() const { return m_mode; } // 0 decode, 1 encode
    void setMode(int mode) { update(m_mode, mode); }
    // While an alphabet is being read, the choice from before the text was loaded.
    bool urlSafe() const { return m_urlSafe; }
    // A choice of the user's: an alphabet still being read no longer changes it.
    void setUrlSafe(bool urlSafe);

    // Outside text: decode mode, and the alphabet its Base64 part shows, if it shows one; for a
    // long text that alphabet is read apart (`readsAlphabet`) and handed to `settleAlphabet`.
    void load(const QString &text);
    bool readsAlphabet() const { return m_alphabetRead.has_value(); }
    // The alphabet read for `input` (as base64ShownAlphabet says, the flag where it shows none);
    // dropped when the input or the choice changed since the load.
    void settleAlphabet(const QString &input, bool urlSafe);
    // The decoded JSON or text, the data URL of a readable image, or a hex dump; the
    // encoding in encode mode; empty for invalid or empty input.
    QString outputText() const;

private:
    bool outputUrlSafe() const;

    QString m_input;
    int m_mode = 0;
    bool m_urlSafe = false;
    std::optional<QString> m_alphabetRead; // the loaded text whose alphabet is being read
};

} // namespace DesktopWorkspace
