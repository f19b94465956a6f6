/*
 * Turns a file's bytes into text and passes that text to the workspace page it belongs to.
 * fromBytes() tries a DER certificate first and UTF-8 second, and records which it was along with
 * any byte-order mark. openInWorkspace() chooses the page from that record, the tool now showing
 * and, with no tool showing, the text itself.
 */
#include "Engines/Files/QelFileContents.h"

#include "Engines/Files/QelFileHandoffTarget.h"

#include "HostPlatform/TextPieces.h"

#include <openssl/x509.h>

namespace DesktopWorkspace {

namespace {

// The test of the first byte turns other files away without a parse, and the empty check has to
// precede it because front() needs a byte.
bool isDERCertificate(QByteArrayView bytes)
{
    if (bytes.isEmpty() || quint8(bytes.front()) != 0x30)
        return false;
    const auto *start = reinterpret_cast<const unsigned char *>(bytes.data());
    const unsigned char *next = start;
    // d2i_X509 moves `next` past what it read, so a certificate with bytes after it is not taken
    // as whole. X509_free accepts the null of a failed parse.
    X509 *certificate = d2i_X509(nullptr, &next, long(bytes.size()));
    const bool whole = certificate && next == start + bytes.size();
    X509_free(certificate);
    return whole;
}

QString pemText(QByteArrayView der)
{
    const QString body = QString::fromLatin1(der.toByteArray().toBase64());
    QString pem = QStringLiteral("-----BEGIN CERTIFICATE-----\n");
    pem.reserve(body.size() + body.size() / 64 + 60);
    for (qsizetype i = 0; i < body.size(); i += 64) {
        // The break goes before each line but the first, so a body of 128 characters gives two
        // lines and no blank one before the end marker.
        if (i > 0)
            pem += u'\n';
        pem += QStringView(body).sliced(i, std::min<qsizetype>(64, body.size() - i));
    }
    pem += QStringLiteral("\n-----END CERTIFICATE-----\n");
    return pem;
}

} // namespace

std::optional<QelFileContents> QelFileContents::fromBytes(QByteArrayView bytes)
{
    if (isDERCertificate(bytes))
        return derCertificate(pemText(bytes));
    std::optional<QString> decoded = HostPlatform::TextPieces::decodeUtf8(bytes);
    if (!decoded)
        return std::nullopt;
    // The mark is remembered before it is removed, since the text alone no longer shows it. A
    // second mark would stay in the text.
    const bool mark = decoded->startsWith(QChar(0xfeff));
    if (mark)
        decoded->remove(0, 1);
    return text(*std::move(decoded), mark);
}

void QelFileContents::openInWorkspace(const QelFileContents &contents, QelFileHandoffTarget &workspace)
{
    if (contents.kind() == Kind::derCertificate) {
        workspace.openToolWithInput(contents.string(), ToolKind::certificate);
        return;
    }
    // Comes before the PEM check, so PEM text opened while a tool shows goes to that tool.
    if (const auto tool = workspace.currentTool()) {
        // A CSV file keeps its mark, so the table's copy and save write it back as a
        // spreadsheet saved it (and reads it again as UTF-8).
        if (*tool == ToolKind::csv && contents.hadByteOrderMark())
            workspace.openToolWithInput(QChar(0xfeff) + contents.string(), *tool);
        else
            workspace.openToolWithInput(contents.string(), *tool);
        return;
    }
    if (looksLikePEMCertificate(contents.string()))
        workspace.openToolWithInput(contents.string(), ToolKind::certificate);
    else
        workspace.setPasteText(contents.string());
}

bool looksLikePEMCertificate(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    return text.sliced(start).startsWith(u"-----BEGIN CERTIFICATE-----");
}

} // namespace DesktopWorkspace
