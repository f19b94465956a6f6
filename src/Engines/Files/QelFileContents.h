#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

class QelFileHandoffTarget;

// The bytes of an opened or dropped file read as UTF-8 text, or, for a DER-encoded
// X.509 certificate, as the certificate's PEM text.
class QelFileContents
{
public:
    enum class Kind { text, derCertificate };

    // No value when the bytes are neither a DER certificate nor valid UTF-8. One leading
    // byte-order mark is dropped. Pure; callable from any thread.
    static std::optional<QelFileContents> fromBytes(QByteArrayView bytes);
    static QelFileContents text(QString text, bool byteOrderMark = false)
    {
        QelFileContents contents(Kind::text, std::move(text));
        contents.m_byteOrderMark = byteOrderMark;
        return contents;
    }
    static QelFileContents derCertificate(QString pem) { return QelFileContents(Kind::derCertificate, std::move(pem)); }

    Kind kind() const { return m_kind; }
    // The text, or the PEM text of a certificate.
    const QString &string() const { return m_string; }
    // Whether the file opened with the byte-order mark that string() goes without.
    bool hadByteOrderMark() const { return m_byteOrderMark; }

    // Hands the contents to the workspace: a certificate (or, on Home, PEM certificate
    // text) to the certificate tool, other text to the tool showing or to Home's paste
    // text; the CSV tool gets a file's byte-order mark with its text. Main thread only.
    static void openInWorkspace(const QelFileContents &contents, QelFileHandoffTarget &workspace);

    friend bool operator==(const QelFileContents &, const QelFileContents &) = default;

private:
    QelFileContents(Kind kind, QString string) : m_kind(kind), m_string(std::move(string)) {}
    Kind m_kind;
    QString m_string;
    bool m_byteOrderMark = false;
};

// True when the text, after leading white space, starts "-----BEGIN CERTIFICATE-----".
bool looksLikePEMCertificate(QStringView text);

} // namespace DesktopWorkspace
