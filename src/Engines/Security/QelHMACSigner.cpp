#include "Engines/Security/QelHMACSigner.h"

#include "Engines/Encoding/QelBytes.h"
#include "Engines/Security/QelStreamingHash.h"

#include <QRegularExpression>

namespace DesktopWorkspace {

namespace {

constexpr const char16_t *algorithms[] = {u"SHA-256", u"SHA-1", u"SHA-384", u"SHA-512"};

bool allHexDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return hexDigitValue(c.unicode()) >= 0; });
}

QString differenceText(QString pasted, QString expected)
{
    if (pasted.size() != expected.size())
        return QStringLiteral("Length %1, expected %2").arg(pasted.size()).arg(expected.size());
    qsizetype differing = 0;
    qsizetype position = -1;
    for (qsizetype i = 0; i < pasted.size(); ++i) {
        if (pasted[i] != expected[i]) {
            ++differing;
            position = i;
        }
    }
    if (differing == 0)
        return QStringLiteral("Different");
    if (differing == 1)
        return position == pasted.size() - 1 ? QStringLiteral("Last character differs")
                                             : QStringLiteral("Character %1 differs").arg(position + 1);
    return QStringLiteral("%1 characters differ").arg(differing);
}

} // namespace

QString hmacAlgorithmName(qint64 index)
{
    return QString::fromUtf16(algorithms[std::clamp<qint64>(index, 0, 3)]);
}

int hmacAlgorithmIndex(QStringView name)
{
    for (int i = 0; i < 4; ++i) {
        if (name == QStringView(algorithms[i]))
            return i;
    }
    return 0;
}

QString hmacLabel(QStringView name)
{
    return QStringLiteral("HMAC-") + name.toString().remove(u'-');
}

QByteArray hmacDigest(QStringView name, QByteArrayView key, QByteArrayView message)
{
    return hmacBytes(name, key, message);
}

QelHMACComparison compareHMACSignature(QStringView pasted, QByteArrayView mac)
{
    QString text = pasted.trimmed().toString();
    if (text.isEmpty())
        return {};
    static const QRegularExpression prefix(QStringLiteral("^(sha1|sha256|sha384|sha512)="),
                                           QRegularExpression::CaseInsensitiveOption);
    text.remove(prefix);
    const bool hex = allHexDigits(text);
    const std::optional<QByteArray> decoded = hex && text.size() % 2 == 0 ? decodeHex(text) : decodeBase64Lenient(text);
    if (decoded && *decoded == mac)
        return {QelHMACComparison::Kind::match, {}};
    const QByteArray code = mac.toByteArray();
    const QString expected = hex ? hexString(code) : QString::fromLatin1(code.toBase64()).toLower();
    return {QelHMACComparison::Kind::mismatch, differenceText(text.toLower(), expected)};
}

QelHMACOutcome signHMAC(const QelHMACRequest &request)
{
    QelHMACOutcome outcome;
    outcome.algorithm = hmacAlgorithmName(request.mode);
    outcome.label = hmacLabel(outcome.algorithm);
    const bool base64 = request.extra == u"base64";
    outcome.formatWord = base64 ? QStringLiteral("base64") : QStringLiteral("hex");
    if (request.secret.isEmpty())
        return outcome;
    const QByteArray key = request.secret.toUtf8();
    QelHMAC mac(outcome.algorithm, key);
    mac.updateUTF8(request.message);
    const QByteArray code = mac.finalize();
    outcome.signature = base64 ? QString::fromLatin1(code.toBase64()) : hexString(code);
    outcome.comparison = compareHMACSignature(request.pasted, code);
    return outcome;
}

} // namespace DesktopWorkspace
