/*
 * Decodes DER certificates and certificate requests with OpenSSL and copies their contents into
 * plain Qt values, so no OpenSSL object outlives `fromDER`. The helpers turn names, times, keys
 * and extensions into text; some extensions are decoded into their structures, others are taken
 * from OpenSSL's own printed form, and those no field covers are gathered in a list. A part that
 * is absent or can't be read leaves its field empty rather than failing the whole certificate.
 * Nothing here checks a certificate's signature, dates or chain. The property lookup at the end
 * works on the finished value alone.
 */
#include "HostPlatform/X509Certificate.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QHash>
#include <QTimeZone>

#include <algorithm>
#include <ctime>
#include <iterator>
#include <memory>

namespace HostPlatform {

namespace {

struct X509Free
{
    void operator()(X509 *certificate) const { X509_free(certificate); }
};
// Frees the whole stack together with the names in it, so pointers taken from it must not be kept.
struct NamesFree
{
    void operator()(GENERAL_NAMES *names) const { GENERAL_NAMES_free(names); }
};

QString dottedOID(const ASN1_OBJECT *object)
{
    char buffer[128];
    // The last argument 1 asks for digits even where OpenSSL knows a name. The result is the full
    // length needed, even when the buffer was too small.
    const int length = OBJ_obj2txt(buffer, sizeof buffer, object, 1);
    if (length <= 0)
        return {};
    if (length < int(sizeof buffer))
        return QString::fromLatin1(buffer, length);
    // Reached when the text was cut off: a 200-character identifier returns 200 from the first
    // call, and this buffer of 201 leaves room for the closing NUL.
    QByteArray large(length + 1, '\0');
    OBJ_obj2txt(large.data(), length + 1, object, 1);
    return QString::fromLatin1(large.constData(), length);
}

std::optional<QString> stringText(const ASN1_STRING *string)
{
    unsigned char *utf8 = nullptr;
    // Converts from whichever ASN.1 string type is stored and allocates the buffer, which has to
    // be released with `OPENSSL_free`. A negative length means it could not be converted, which
    // callers see as no value rather than as an empty string.
    const int length = ASN1_STRING_to_UTF8(&utf8, string);
    if (length < 0)
        return std::nullopt;
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(utf8), length);
    OPENSSL_free(utf8);
    return text;
}

QList<CertificateEntry> nameEntries(const X509_NAME *name)
{
    QList<CertificateEntry> entries;
    if (!name)
        return entries;
    const int count = X509_NAME_entry_count(name);
    for (int i = 0; i < count; ++i) {
        // The entry and the object and data read from it belong to `name`, so nothing is freed
        // here. Entries keep the certificate's order, and one whose text can't be read still
        // appears under its dotted identifier.
        const X509_NAME_ENTRY *entry = X509_NAME_get_entry(name, i);
        entries.append({dottedOID(X509_NAME_ENTRY_get_object(entry)), stringText(X509_NAME_ENTRY_get_data(entry))});
    }
    return entries;
}

std::optional<QDateTime> instant(const ASN1_TIME *time)
{
    std::tm parts{};
    // The null test matters: given a null time, `ASN1_TIME_to_tm` fills in the current time and
    // succeeds.
    if (!time || ASN1_TIME_to_tm(time, &parts) != 1)
        return std::nullopt;
    // `std::tm` counts years from 1900 and months from 0, so 124, 0, 15 becomes 15 January 2024.
    // The fields are in UTC, hence the zone given below.
    const QDate date(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    const QTime clock(parts.tm_hour, parts.tm_min, parts.tm_sec);
    if (!date.isValid() || !clock.isValid())
        return std::nullopt;
    return QDateTime(date, clock, QTimeZone::utc());
}

QString ipText(const ASN1_OCTET_STRING *address)
{
    const unsigned char *bytes = ASN1_STRING_get0_data(address);
    const int length = ASN1_STRING_length(address);
    if (length == 4)
        return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
    if (length == 16) {
        QStringList groups;
        // Each pair of bytes makes one group without leading zeros, and runs of zeros are not
        // shortened: 20 01 0D B8 starts the text "2001:DB8", and a zero pair is written as "0".
        for (int i = 0; i < 16; i += 2)
            groups << QString::number((bytes[i] << 8) | bytes[i + 1], 16).toUpper();
        return groups.join(u':');
    }
    // An address of another length is shown byte by byte, so 0A 00 FF becomes "0A:00:FF".
    QStringList pairs;
    for (int i = 0; i < length; ++i)
        pairs << QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    return pairs.join(u':');
}

// One alternative name under its kind; other kinds are no text the tools show.
std::optional<CertificateEntry> nameEntry(const GENERAL_NAME *name)
{
    // The type says which member of the union `d` is valid, so each case must read only its own.
    // No entry means a kind that isn't shown; an entry without a value means its text could not be
    // converted.
    switch (name->type) {
    case GEN_DNS:
        return CertificateEntry{QStringLiteral("DNS Name"), stringText(name->d.dNSName)};
    case GEN_EMAIL:
        return CertificateEntry{QStringLiteral("Email Address"), stringText(name->d.rfc822Name)};
    case GEN_URI:
        return CertificateEntry{QStringLiteral("URI"), stringText(name->d.uniformResourceIdentifier)};
    case GEN_IPADD:
        return CertificateEntry{QStringLiteral("IP Address"), ipText(name->d.iPAddress)};
    default:
        return std::nullopt;
    }
}

QList<CertificateEntry> alternativeNames(const GENERAL_NAMES *names)
{
    QList<CertificateEntry> entries;
    // A null stack, as from a certificate without alternative names, gives an empty list.
    for (int i = 0; names && i < sk_GENERAL_NAME_num(names); ++i) {
        if (auto entry = nameEntry(sk_GENERAL_NAME_value(names, i)))
            entries.append(std::move(*entry));
    }
    return entries;
}

QList<CertificateEntry> alternativeNames(const X509 *certificate)
{
    // The decoded names are a new structure owned by the caller. The result is null when the
    // extension is absent, malformed or present more than once.
    std::unique_ptr<GENERAL_NAMES, NamesFree> names(
        static_cast<GENERAL_NAMES *>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr)));
    return alternativeNames(names.get());
}

// OpenSSL's own name of an object ("TLS Web Server Authentication", "OCSP"), or the dotted
// form of one it does not know.
QString objectName(const ASN1_OBJECT *object)
{
    char buffer[128];
    const int length = OBJ_obj2txt(buffer, sizeof buffer, object, 0);
    // A length of 128 or more means the name was cut off, as the count leaves out the closing NUL;
    // the dotted form is used then.
    if (length <= 0 || length >= int(sizeof buffer))
        return dottedOID(object);
    return QString::fromLatin1(buffer, length);
}

// A general name as openssl prints it: "URI:http://…", "DNS:host", "IP Address:10.0.0.1".
std::optional<QString> generalNameText(const GENERAL_NAME *name)
{
    const std::optional<CertificateEntry> entry = nameEntry(name);
    if (!entry || !entry->value)
        return std::nullopt;
    static const QHash<QString, QString> prefixes{{QStringLiteral("DNS Name"), QStringLiteral("DNS")},
                                                  {QStringLiteral("Email Address"), QStringLiteral("email")},
                                                  {QStringLiteral("URI"), QStringLiteral("URI")},
                                                  {QStringLiteral("IP Address"), QStringLiteral("IP Address")}};
    // The keys of this table must match the labels set in `nameEntry`. A kind added there but not
    // here would come out with an empty prefix, as ":value".
    return prefixes.value(entry->label) + u':' + *entry->value;
}

bool isCritical(const X509 *certificate, int nid)
{
    // Starting at -1 searches from the first extension. An absent extension counts as not
    // critical.
    const int index = X509_get_ext_by_NID(certificate, nid, -1);
    return index >= 0 && X509_EXTENSION_get_critical(X509_get_ext(certificate, index)) == 1;
}

std::optional<CertificateExtension> keyUsageOf(X509 *certificate)
{
    // Needed before reading the bits: without the extension `X509_get_key_usage` returns all bits
    // set, which would list every usage below.
    if (!(X509_get_extension_flags(certificate) & EXFLAG_KUSAGE))
        return std::nullopt;
    const uint32_t bits = X509_get_key_usage(certificate);
    static const std::pair<uint32_t, const char *> names[] = {
        {KU_DIGITAL_SIGNATURE, "Digital Signature"}, {KU_NON_REPUDIATION, "Non Repudiation"},
        {KU_KEY_ENCIPHERMENT, "Key Encipherment"},   {KU_DATA_ENCIPHERMENT, "Data Encipherment"},
        {KU_KEY_AGREEMENT, "Key Agreement"},         {KU_KEY_CERT_SIGN, "Certificate Sign"},
        {KU_CRL_SIGN, "CRL Sign"},                   {KU_ENCIPHER_ONLY, "Encipher Only"},
        {KU_DECIPHER_ONLY, "Decipher Only"},
    };
    CertificateExtension extension{{}, isCritical(certificate, NID_key_usage)};
    // The table's order, not the certificate's, sets the order of the values. With the bits for
    // digital signature and key encipherment set, the result is "Digital Signature" followed by
    // "Key Encipherment".
    for (const auto &[bit, name] : names) {
        if (bits & bit)
            extension.values << QString::fromLatin1(name);
    }
    return extension;
}

// Decodes the extension `nid` as a T, lets `read` put its values in openssl's words, and
// frees it again; nothing when the certificate lacks the extension.
template<typename T, typename Read>
std::optional<CertificateExtension> readExtension(const X509 *certificate, int nid, void (*release)(T *), Read read)
{
    // Null also covers an extension that is malformed or occurs twice, so those read as absent
    // too.
    T *decoded = static_cast<T *>(X509_get_ext_d2i(certificate, nid, nullptr, nullptr));
    if (!decoded)
        return std::nullopt;
    CertificateExtension extension{{}, isCritical(certificate, nid)};
    // `read` has to copy what it wants to keep, because the structure is freed right after it
    // returns.
    read(*decoded, extension.values);
    release(decoded);
    return extension;
}

std::optional<CertificateExtension> extendedKeyUsageOf(const X509 *certificate)
{
    return readExtension(certificate, NID_ext_key_usage, EXTENDED_KEY_USAGE_free,
                         [](EXTENDED_KEY_USAGE &usages, QStringList &values) {
                             for (int i = 0; i < sk_ASN1_OBJECT_num(&usages); ++i)
                                 values << objectName(sk_ASN1_OBJECT_value(&usages, i));
                         });
}

std::optional<CertificateExtension> basicConstraintsOf(const X509 *certificate)
{
    return readExtension(certificate, NID_basic_constraints, BASIC_CONSTRAINTS_free,
                         [](BASIC_CONSTRAINTS &constraints, QStringList &values) {
                             // DER leaves out a false CA flag, so an extension with no content
                             // still gives "CA:FALSE".
                             values << (constraints.ca ? QStringLiteral("CA:TRUE") : QStringLiteral("CA:FALSE"));
                             // A null pointer means no limit was stated, which differs from a
                             // limit of 0: that one is shown as "pathlen:0".
                             if (constraints.pathlen)
                                 values << QStringLiteral("pathlen:") + QString::number(ASN1_INTEGER_get(constraints.pathlen));
                         });
}

std::optional<CertificateExtension> crlDistributionPointsOf(const X509 *certificate)
{
    return readExtension(certificate, NID_crl_distribution_points, CRL_DIST_POINTS_free,
                         [](CRL_DIST_POINTS &points, QStringList &values) {
                             for (int i = 0; i < sk_DIST_POINT_num(&points); ++i) {
                                 const DIST_POINT *point = sk_DIST_POINT_value(&points, i);
                                 // Type 0 marks the union as holding full names; the other form is
                                 // a name relative to the issuer and must not be read as
                                 // `fullname`. A point may also have no name at all.
                                 if (!point->distpoint || point->distpoint->type != 0)
                                     continue;
                                 const GENERAL_NAMES *names = point->distpoint->name.fullname;
                                 for (int k = 0; k < sk_GENERAL_NAME_num(names); ++k) {
                                     if (const auto text = generalNameText(sk_GENERAL_NAME_value(names, k)))
                                         values << *text;
                                 }
                             }
                         });
}

std::optional<CertificateExtension> authorityInfoAccessOf(const X509 *certificate)
{
    return readExtension(certificate, NID_info_access, AUTHORITY_INFO_ACCESS_free,
                         [](AUTHORITY_INFO_ACCESS &access, QStringList &values) {
                             for (int i = 0; i < sk_ACCESS_DESCRIPTION_num(&access); ++i) {
                                 const ACCESS_DESCRIPTION *description = sk_ACCESS_DESCRIPTION_value(&access, i);
                                 // Joins method and place, as in "OCSP - DNS:host". A location of
                                 // a kind `nameEntry` doesn't know is left out.
                                 if (const auto location = generalNameText(description->location))
                                     values << objectName(description->method) + QStringLiteral(" - ") + *location;
                             }
                         });
}

// An extension as `openssl x509 -text` prints it under its heading, one value per line:
// key identifiers in colon hex, policies as "Policy: 2.23.140.1.2.1" with their qualifiers
// ("CPS: https://…") on lines of their own.
std::optional<CertificateExtension> printedExtension(const X509 *certificate, int nid)
{
    const int index = X509_get_ext_by_NID(certificate, nid, -1);
    if (index < 0)
        return std::nullopt;
    X509_EXTENSION *extension = X509_get_ext(certificate, index);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    // With flags of 0 the print fails for an extension OpenSSL can't interpret. The errors it
    // queued are cleared so that a later OpenSSL call on this thread isn't blamed for them.
    if (!bio || X509V3_EXT_print(bio.get(), extension, 0, 0) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    char *data = nullptr;
    // The data belongs to the BIO and has no closing NUL, so the length is required and the text
    // must be copied while `bio` lives.
    const long length = BIO_get_mem_data(bio.get(), &data);
    CertificateExtension result{{}, X509_EXTENSION_get_critical(extension) == 1};
    for (const QString &line : QString::fromUtf8(data, qsizetype(length)).split(u'\n')) {
        if (const QString trimmed = line.trimmed(); !trimmed.isEmpty())
            result.values << trimmed;
    }
    return result;
}

// The extensions the fields above don't read, each printed as `openssl x509 -text` prints it;
// one OpenSSL has no printer for as the hex of its value, so that nothing marked critical is
// left out for want of a reader.
QList<NamedCertificateExtension> otherExtensionsOf(const X509 *certificate)
{
    // Has to match the extensions `fromDER` reads into fields of their own: one missing here would
    // be shown twice, and one listed without a reader would not be shown at all.
    static const int readElsewhere[] = {NID_key_usage,           NID_ext_key_usage,           NID_basic_constraints,
                                        NID_crl_distribution_points, NID_info_access,          NID_subject_key_identifier,
                                        NID_authority_key_identifier, NID_certificate_policies, NID_subject_alt_name};
    QList<NamedCertificateExtension> extensions;
    for (int i = 0; i < X509_get_ext_count(certificate); ++i) {
        X509_EXTENSION *extension = X509_get_ext(certificate, i);
        const ASN1_OBJECT *object = X509_EXTENSION_get_object(extension);
        // An identifier OpenSSL doesn't know maps to `NID_undef`, which is not in the list, so
        // such extensions are kept.
        if (std::find(std::begin(readElsewhere), std::end(readElsewhere), OBJ_obj2nid(object)) != std::end(readElsewhere))
            continue;
        NamedCertificateExtension named{objectName(object), {{}, X509_EXTENSION_get_critical(extension) == 1}};
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
        // The default flag makes the print fail on an unknown or undecodable extension instead of
        // writing a substitute, which leads to the hex form below.
        if (bio && X509V3_EXT_print(bio.get(), extension, X509V3_EXT_DEFAULT, 0) == 1) {
            char *data = nullptr;
            const long length = BIO_get_mem_data(bio.get(), &data);
            for (const QString &line : QString::fromUtf8(data, qsizetype(length)).split(u'\n')) {
                if (const QString trimmed = line.trimmed(); !trimmed.isEmpty())
                    named.extension.values << trimmed;
            }
        } else {
            // The raw content of the extension, so the two bytes 05 00 are shown as "05:00".
            const ASN1_OCTET_STRING *value = X509_EXTENSION_get_data(extension);
            QStringList pairs;
            for (int k = 0; k < ASN1_STRING_length(value); ++k)
                pairs << QStringLiteral("%1").arg(ASN1_STRING_get0_data(value)[k], 2, 16, QLatin1Char('0')).toUpper();
            named.extension.values << pairs.join(u':');
        }
        // Clears what a failed print left in the thread's error queue before the next extension is
        // tried.
        ERR_clear_error();
        extensions.append(std::move(named));
    }
    return extensions;
}

std::optional<CertificatePublicKey> keyOf(const X509 *certificate)
{
    // The key stays owned by the certificate and must not be freed. It is null when OpenSSL can't
    // decode the key, for example for an unknown algorithm.
    EVP_PKEY *key = X509_get0_pubkey(certificate);
    if (!key)
        return std::nullopt;
    CertificatePublicKey result;
    switch (EVP_PKEY_get_base_id(key)) {
    case EVP_PKEY_RSA:
    case EVP_PKEY_RSA_PSS:
        result.type = CertificateKeyType::rsa;
        break;
    case EVP_PKEY_EC:
        result.type = CertificateKeyType::ec;
        break;
    case EVP_PKEY_ED25519:
        result.typeName = QStringLiteral("Ed25519");
        break;
    case EVP_PKEY_ED448:
        result.typeName = QStringLiteral("Ed448");
        break;
    default:
        if (const char *name = EVP_PKEY_get0_type_name(key))
            result.typeName = QString::fromLatin1(name);
        break;
    }
    // The Edwards curves report their security level here; the key's own size is what a
    // reader compares with other keys.
    size_t rawLength = 0;
    // A null buffer only asks for the length: the 32 bytes of an Ed25519 key give 256 bits, the 57
    // of Ed448 give 456. RSA and EC keys, and types without a raw form, use the size OpenSSL
    // reports.
    if (result.type == CertificateKeyType::other && EVP_PKEY_get_raw_public_key(key, nullptr, &rawLength) == 1)
        result.bits = int(rawLength * 8);
    else if (const int bits = EVP_PKEY_get_bits(key); bits > 0)
        result.bits = bits;
    return result;
}

QString summaryOf(const QList<CertificateEntry> &subject)
{
    for (const char *oid : {"2.5.4.3", "2.5.4.10"}) {
        for (const CertificateEntry &entry : subject) {
            if (entry.label == QLatin1String(oid) && entry.value)
                return *entry.value;
        }
    }
    return subject.isEmpty() ? QString() : subject.front().value.value_or(QString());
}

} // namespace

std::optional<X509Certificate> X509Certificate::fromDER(QByteArrayView der)
{
    if (der.isEmpty())
        return std::nullopt;
    const auto *start = reinterpret_cast<const unsigned char *>(der.data());
    // `d2i_X509` moves the pointer it is given past the bytes it read, so `start` is kept apart
    // for the comparison below.
    const unsigned char *next = start;
    std::unique_ptr<X509, X509Free> certificate(d2i_X509(nullptr, &next, long(der.size())));
    // Stopping short of the end means bytes follow the certificate. Such input is refused, so one
    // certificate plus a single stray byte gives nothing.
    if (!certificate || next != start + der.size())
        return std::nullopt;
    const X509 *x = certificate.get();

    X509Certificate result;
    result.subject = nameEntries(X509_get_subject_name(x));
    result.issuer = nameEntries(X509_get_issuer_name(x));
    result.notBefore = instant(X509_get0_notBefore(x));
    result.notAfter = instant(X509_get0_notAfter(x));
    result.altNames = alternativeNames(x);
    const X509_ALGOR *algorithm = nullptr;
    // Only the algorithm is wanted, so the signature itself is not asked for. The pointer returned
    // belongs to the certificate.
    X509_get0_signature(nullptr, &algorithm, x);
    if (algorithm) {
        const ASN1_OBJECT *object = nullptr;
        X509_ALGOR_get0(&object, nullptr, nullptr, algorithm);
        if (object)
            result.signatureAlgorithm = dottedOID(object);
    }
    result.publicKey = keyOf(x);
    if (const ASN1_INTEGER *serial = X509_get0_serialNumber(x)) {
        // OpenSSL holds the magnitude in big-endian order without DER's padding byte: a serial
        // encoded as 00 80 gives the single byte 80.
        result.serialNumber = QByteArray(reinterpret_cast<const char *>(ASN1_STRING_get0_data(serial)),
                                         ASN1_STRING_length(serial));
    }
    // Compares the names only. A match suggests a self-issued certificate but does not prove that
    // its own key signed it.
    result.subjectMatchesIssuer = X509_NAME_cmp(X509_get_subject_name(x), X509_get_issuer_name(x)) == 0;
    // Takes the first common name with readable text and leaves the field unset if there is none,
    // unlike the summary, which falls back to other entries. `std::as_const` keeps the loop from
    // detaching the list.
    for (const CertificateEntry &entry : std::as_const(result.subject)) {
        if (entry.label == QLatin1String("2.5.4.3") && entry.value) {
            result.commonName = entry.value;
            break;
        }
    }
    result.subjectSummary = summaryOf(result.subject);
    result.keyUsage = keyUsageOf(certificate.get());
    result.extendedKeyUsage = extendedKeyUsageOf(x);
    result.basicConstraints = basicConstraintsOf(x);
    result.crlDistributionPoints = crlDistributionPointsOf(x);
    result.authorityInfoAccess = authorityInfoAccessOf(x);
    result.subjectKeyIdentifier = printedExtension(x, NID_subject_key_identifier);
    result.authorityKeyIdentifier = printedExtension(x, NID_authority_key_identifier);
    result.certificatePolicies = printedExtension(x, NID_certificate_policies);
    // The alternative names are stored as a bare list, so their critical flag needs a field of its
    // own.
    result.altNamesCritical = isCritical(x, NID_subject_alt_name);
    result.otherExtensions = otherExtensionsOf(x);
    return result;
}

std::optional<X509Request> X509Request::fromDER(QByteArrayView der)
{
    if (der.isEmpty())
        return std::nullopt;
    const auto *start = reinterpret_cast<const unsigned char *>(der.data());
    const unsigned char *next = start;
    std::unique_ptr<X509_REQ, decltype(&X509_REQ_free)> request(d2i_X509_REQ(nullptr, &next, long(der.size())),
                                                              &X509_REQ_free);
    // The same rule as for certificates: the request must fill the input exactly.
    if (!request || next != start + der.size())
        return std::nullopt;
    X509Request result;
    result.subject = nameEntries(X509_REQ_get_subject_name(request.get()));
    // The stack is a fresh copy that must be freed with its elements, as is done below. The names
    // decoded from it are separate and have their own owner. A request without extensions gives
    // null and leaves `altNames` empty.
    if (STACK_OF(X509_EXTENSION) *extensions = X509_REQ_get_extensions(request.get())) {
        std::unique_ptr<GENERAL_NAMES, NamesFree> names(
            static_cast<GENERAL_NAMES *>(X509V3_get_d2i(extensions, NID_subject_alt_name, nullptr, nullptr)));
        result.altNames = alternativeNames(names.get());
        sk_X509_EXTENSION_pop_free(extensions, X509_EXTENSION_free);
    }
    EVP_PKEY *key = X509_REQ_get0_pubkey(request.get());
    // Checks the request against the key it carries, which shows that the requester held the
    // private key. A failed check doesn't reject the request; it is returned with the flag false.
    result.signatureVerifies = key && X509_REQ_verify(request.get(), key) == 1;
    return result;
}


std::optional<CertificatePropertyValue> certificatePropertyValue(CertificateProperty property,
                                                                 const X509Certificate &certificate)
{
    switch (property) {
    case CertificateProperty::subjectName:
        // The two names are returned even when they hold no entries, whereas the optional fields
        // below give nothing when unset.
        return certificate.subject;
    case CertificateProperty::issuerName:
        return certificate.issuer;
    case CertificateProperty::validityNotBefore:
        if (certificate.notBefore)
            return *certificate.notBefore;
        return std::nullopt;
    case CertificateProperty::validityNotAfter:
        if (certificate.notAfter)
            return *certificate.notAfter;
        return std::nullopt;
    case CertificateProperty::subjectAltName:
        // The list is empty both without the extension and when it holds only kinds that
        // `nameEntry` leaves out, so the two can't be told apart here.
        if (certificate.altNames.isEmpty())
            return std::nullopt;
        return certificate.altNames;
    case CertificateProperty::signatureAlgorithm:
        if (certificate.signatureAlgorithm)
            return *certificate.signatureAlgorithm;
        return std::nullopt;
    case CertificateProperty::serialNumber:
        if (certificate.serialNumber)
            return *certificate.serialNumber;
        return std::nullopt;
    }
    // Each case above returns, so only a property value without a case gets here.
    return std::nullopt;
}

} // namespace HostPlatform
