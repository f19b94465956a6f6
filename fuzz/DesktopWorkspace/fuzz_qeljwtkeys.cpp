// The key readers over arbitrary text and bytes: the PEM finder, the DER readers, and
// key building, signing and checking with whatever DER a block carries. Every reader
// either gives nothing or a value inside its input.

#include "Engines/Security/QelJWTAlgorithms.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTSigner.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

namespace {

const QStringView labels[] = {u"PRIVATE KEY", u"RSA PRIVATE KEY", u"EC PRIVATE KEY", u"PUBLIC KEY",
                              u"RSA PUBLIC KEY", u"CERTIFICATE"};

void checkDER(QByteArrayView der)
{
    for (qint64 offset = -1; offset <= qint64(der.size()) && offset < 64; ++offset) {
        if (const auto element = QelJWTSigner::readElement(der, offset)) {
            if (element->start < offset + 2 || element->end < element->start || element->end > der.size())
                std::abort();
        }
    }
    if (const auto pkcs8 = QelJWTSigner::unwrapPKCS8(der)) {
        if (pkcs8->algorithm.size() + pkcs8->privateKey.size() > der.size())
            std::abort();
    }
    if (const auto key = QelJWTSigner::unwrapSPKI(der)) {
        if (key->size() >= der.size())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);

    if (const auto block = QelJWTSigner::parsePEM(text)) {
        if (block->label.isEmpty())
            std::abort();
        checkDER(block->der);
    }
    checkDER(bytes);
    if (size < 2)
        return 0;

    // The rest of the bytes as the DER of a block whose label and algorithm the first two choose.
    const QByteArrayView der = bytes.sliced(2);
    const QStringView label = labels[data[0] % std::size(labels)];
    const QString algorithm = qelJWTAlgorithms[data[1] % qelJWTAlgorithms.size()].toString();
    (void)QelJWTSigner::rsaPrivateKey(label, der);
    (void)QelJWTSigner::publicKey(label, der);
    const QString name = label.toString();
    const QString pem = QStringLiteral("-----BEGIN ") + name + QStringLiteral("-----\n")
        + QString::fromLatin1(der.toByteArray().toBase64()) + QStringLiteral("\n-----END ") + name
        + QStringLiteral("-----\n");
    const QString input = QStringLiteral("eyJhbGciOiJSUzI1NiJ9.e30");
    if (const auto signature = QelJWTSigner::sign(algorithm, input, pem)) {
        if (signature->isEmpty())
            std::abort();
        (void)QelJWTSigner::verify(algorithm, input, *signature, pem);
    } else if (signature.error().message.isEmpty()) {
        std::abort();
    }
    (void)QelJWTSigner::verify(algorithm, input, der.first(std::min<qsizetype>(der.size(), 132)), pem);
    (void)QelJWTSigner::verifyECDSA(algorithm, bytes, der.first(std::min<qsizetype>(der.size(), 132)), label, der);
    return 0;
}
