#pragma once

// Keys made by the openssl command at test time, and that command as the reference the
// signatures are compared with.

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

class JWTTestKeys
{
public:
    // Runs openssl in the key folder; the standard output, or none when it failed.
    std::optional<QByteArray> openssl(const QStringList &arguments, const QByteArray &input = {}) const
    {
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        process.start(u"openssl"_s, arguments);
        if (!process.waitForStarted())
            return std::nullopt;
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0)
            return std::nullopt;
        return process.readAllStandardOutput();
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The text of a file in the key folder.
    QString text(const QString &name) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("missing key file %s", qPrintable(name));
        return QString::fromUtf8(file.readAll());
    }

    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("could not write %s", qPrintable(name));
    }

    // Every key form the tests use: "<name>.pem" PKCS#8 private keys, "<name>.pub"
    // SubjectPublicKeyInfo, "<name>.crt" certificates, and the special forms below.
    bool make()
    {
        const auto run = [this](const QString &command) {
            return openssl(command.split(u' ', Qt::SkipEmptyParts)).has_value();
        };
        bool ok = m_dir.isValid();
        for (const auto &[name, option] : {std::pair{u"rsa2048"_s, u"-algorithm RSA -pkeyopt rsa_keygen_bits:2048"_s},
                                           {u"rsa4096"_s, u"-algorithm RSA -pkeyopt rsa_keygen_bits:4096"_s},
                                           {u"p256"_s, u"-algorithm EC -pkeyopt ec_paramgen_curve:P-256"_s},
                                           {u"p384"_s, u"-algorithm EC -pkeyopt ec_paramgen_curve:P-384"_s},
                                           {u"p521"_s, u"-algorithm EC -pkeyopt ec_paramgen_curve:P-521"_s},
                                           {u"ed25519"_s, u"-algorithm ED25519"_s}}) {
            ok = ok && run(u"genpkey "_s + option + u" -out "_s + name + u".pem"_s)
                && run(u"pkey -in "_s + name + u".pem -pubout -out "_s + name + u".pub"_s)
                && run(u"req -x509 -new -key "_s + name + u".pem -subj /CN=Quillbox -days 2 -out "_s + name
                       + u".crt"_s);
        }
        // PKCS#1 forms, a SEC1 key led by its EC PARAMETERS block, and a passphrase-protected key.
        ok = ok && run(u"rsa -in rsa2048.pem -traditional -out rsa2048-pkcs1.pem"_s)
            && run(u"rsa -in rsa2048.pem -RSAPublicKey_out -out rsa2048-pkcs1.pub"_s)
            && run(u"ecparam -name prime256v1 -genkey -out sec1.pem"_s)
            && run(u"ec -in sec1.pem -pubout -out sec1.pub"_s)
            && run(u"pkcs8 -topk8 -in rsa2048.pem -v2 aes-128-cbc -passout pass:quillbox -out encrypted.pem"_s);
        return ok;
    }

private:
    QTemporaryDir m_dir;
};
