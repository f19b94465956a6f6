// Credentials that no name announces, found by the shape their format gives them: a password
// file's entries, a login written before a host without a scheme, private keys without their
// armour, and the tokens services mark with a prefix of their own.

#include "Engines/Secrets/SecretScanner_p.h"

#include <QStringList>

#include <array>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::SecretScanning {

namespace {

qsizetype lineEndAt(const Scanner &sc, qsizetype i)
{
    while (i < sc.n && sc.s[i] != u'\n' && sc.s[i] != u'\r')
        ++i;
    return i;
}

// The first bytes that `count` Base64 characters from `start` decode to (fewer where the run
// ends or pads early).
QByteArray decodedPrefix(const Scanner &sc, qsizetype start, qsizetype count)
{
    QByteArray bytes;
    quint32 bits = 0;
    int held = 0;
    for (qsizetype i = start; i < sc.n && i - start < count; ++i) {
        const char16_t c = sc.s[i];
        int value;
        if (c >= u'A' && c <= u'Z')
            value = c - u'A';
        else if (c >= u'a' && c <= u'z')
            value = c - u'a' + 26;
        else if (c >= u'0' && c <= u'9')
            value = c - u'0' + 52;
        else if (c == u'+' || c == u'-')
            value = 62;
        else if (c == u'/' || c == u'_')
            value = 63;
        else
            break;
        bits = (bits << 6) | quint32(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes.append(char((bits >> held) & 0xFF));
        }
    }
    return bytes;
}

// Whether DER bytes open a private key: PKCS #1 or DSA (version 0 and an integer), PKCS #8
// (version 0 or 1 and the algorithm's sequence), SEC 1 (version 1 and the key's octets), or an
// encrypted PKCS #8 key (its PBES2 or PKCS #12 algorithm). A certificate, a public key or a
// request opens with a sequence, not a version.
bool opensAPrivateKey(const QByteArray &der)
{
    if (der.size() < 8 || quint8(der[0]) != 0x30)
        return false;
    qsizetype p = 2;
    const quint8 length = quint8(der[1]);
    if (length == 0x81)
        p = 3;
    else if (length == 0x82)
        p = 4;
    else if (length >= 0x80)
        return false;
    const QByteArray body = der.sliced(std::min<qsizetype>(p, der.size()));
    if (body.startsWith(QByteArray::fromHex("020100")) && body.size() > 3 && (quint8(body[3]) == 0x02 || quint8(body[3]) == 0x30))
        return true;
    if (body.startsWith(QByteArray::fromHex("02010104")) || body.startsWith(QByteArray::fromHex("02010130")))
        return true;
    // EncryptedPrivateKeyInfo: SEQUENCE { SEQUENCE { OID pbes2 or a PKCS #12 PBE, … }, OCTET STRING }.
    if (body.size() > 16 && quint8(body[0]) == 0x30) {
        const qsizetype oid = quint8(body[1]) == 0x81 ? 3 : quint8(body[1]) == 0x82 ? 4 : 2;
        const QByteArray rest = body.sliced(std::min<qsizetype>(oid, body.size()));
        return rest.startsWith(QByteArray::fromHex("06092a864886f70d01050d"))
            || rest.startsWith(QByteArray::fromHex("060a2a864886f70d010c01"));
    }
    return false;
}

// The end of a Base64 run from `start` and of the lines below it made of Base64 alone, as a key
// body pasted without its armour is laid out.
qsizetype base64BlockEnd(Scanner &sc, qsizetype start)
{
    return sc.blockEnd(start, isBase64, 16);
}

} // namespace

void scanPasswordFileEntries(Scanner &sc, const Report &report)
{
    const QStringView text(sc.s, sc.n);
    for (qsizetype line = 0; line < sc.n;) {
        sc.tick();
        qsizetype end = text.indexOf(u'\n', line);
        if (end < 0)
            end = sc.n;
        const qsizetype next = end + 1;
        if (end > line && sc.s[end - 1] == u'\r')
            --end;
        // host:port:database:user:password, ":" and "\" escaped by "\" in any field.
        std::array<qsizetype, 4> colons{};
        int count = 0;
        bool spaced = false;
        for (qsizetype p = line; p < end && count < 4; ++p) {
            const char16_t c = sc.s[p];
            if (c == u'\\') {
                ++p;
            } else if (c == u':') {
                colons[count++] = p;
            } else if (isSpaceCodePoint(c) || c == u'/' || c == u'@' || c == u'=' || c == u'"' || c == u'\'') {
                spaced = true;
                break;
            }
        }
        const auto field = [&](int k) {
            const qsizetype from = k == 0 ? line : colons[k - 1] + 1;
            return text.sliced(from, colons[k] - from);
        };
        bool entry = !spaced && count == 4;
        if (entry) {
            const QStringView host = field(0), port = field(1), database = field(2), user = field(3);
            const auto named = [](QStringView f) {
                return f == u"*" || std::ranges::any_of(f, [](QChar c) { return isLetterCI(c.unicode()) || c == u'_'; });
            };
            const bool digits = !port.isEmpty() && std::ranges::all_of(port, [](QChar c) { return c.isDigit(); });
            entry = (named(host) || host.contains(u'.')) && (port == u"*" || digits) && named(database) && named(user)
                && !host.startsWith(u'#');
        }
        if (entry) {
            // The password is the rest of the line; an unescaped ":" in it would make a sixth field.
            const qsizetype password = colons[3] + 1;
            bool sixth = false;
            for (qsizetype p = password; p < end && !sixth; ++p) {
                if (sc.s[p] == u'\\')
                    ++p;
                else
                    sixth = sc.s[p] == u':';
            }
            if (!sixth && end > password)
                report({line, end}, {password, end});
        }
        line = next;
    }
}

void scanSchemelessLogins(Scanner &sc, const Report &report)
{
    // The words before a colon that make "word:name@host" an address, not a login.
    static const QStringList addressWords{u"mailto"_s, u"email"_s,   u"e-mail"_s, u"mail"_s,    u"from"_s,   u"to"_s,
                                          u"cc"_s,     u"bcc"_s,     u"reply-to"_s, u"sender"_s, u"contact"_s, u"address"_s,
                                          u"sip"_s,    u"sips"_s,    u"tel"_s,    u"xmpp"_s,    u"im"_s,     u"urn"_s};
    const auto userChar = [](char16_t c) { return isAsciiAlnum(c) || c == u'_' || c == u'.' || c == u'+' || c == u'-'; };
    CharStreams ats(sc, {u'@'});
    qsizetype from = 0;
    for (qsizetype at = ats.next(0); at < sc.n; at = ats.next(at + 1)) {
        sc.tick();
        qsizetype run = at;
        while (run > from && at - run <= 256 && !isSpaceCodePoint(sc.s[run - 1])
               && !QStringView(u"@/\"'`<>()[],;=|").contains(QChar(sc.s[run - 1])))
            --run;
        const qsizetype colon = QStringView(sc.s + run, at - run).indexOf(u':');
        if (colon <= 0 || run + colon + 1 == at)
            continue;
        const QStringView user(sc.s + run, colon);
        const char16_t before = sc.at(run - 1);
        if (run > 0 && !isSpaceCodePoint(before) && !QStringView(u"\"'`(,;=>[{|").contains(QChar(before)))
            continue;
        if (!std::ranges::all_of(user, [&](QChar c) { return userChar(c.unicode()); })
            || std::ranges::all_of(user, [](QChar c) { return c.isDigit(); }) || addressWords.contains(user.toString().toLower()))
            continue;
        // A host, or the protocol and address of a Go DSN ("@tcp(db:3306)/app", "@/app").
        const qsizetype host = at + 1;
        const qsizetype hostEnd = sc.runEnd(host, [](char16_t c) { return isAsciiAlnum(c) || c == u'.' || c == u'-' || c == u'_'; });
        const char16_t after = sc.at(hostEnd);
        const bool addressed = sc.at(host) == u'/' || sc.at(host) == u'('
            || (hostEnd > host && (hostEnd >= sc.n || isSpaceCodePoint(after) || QStringView(u"(:/\"'),;?").contains(QChar(after))));
        if (!addressed)
            continue;
        report({run, at}, {run + colon + 1, at});
        from = at + 1;
    }
}

void scanUnarmouredKeys(Scanner &sc, const Report &report)
{
    QList<std::pair<Range, Range>> found;
    const auto add = [&](qsizetype start, qsizetype end) { found.append({{start, end}, {start, end}}); };
    // A PuTTY key's private lines, as many as its "Private-Lines:" says.
    for (qsizetype at = sc.nextOf(0, u"Private-Lines:"); at < sc.n; at = sc.nextOf(at + 1, u"Private-Lines:")) {
        sc.tick();
        const qsizetype digits = sc.runEnd(at + 14, [](char16_t c) { return c == u' '; });
        const qsizetype digitsEnd = sc.runEnd(digits, [](char16_t c) { return c >= u'0' && c <= u'9'; });
        if (digitsEnd == digits || digitsEnd - digits > 4)
            continue;
        const int lines = QStringView(sc.s + digits, digitsEnd - digits).toInt();
        qsizetype p = lineEndAt(sc, digitsEnd);
        qsizetype first = -1, last = -1;
        for (int k = 0; k < lines; ++k) {
            p += sc.at(p) == u'\r' ? 2 : 1;
            if (p > sc.n)
                break;
            const qsizetype end = sc.runEnd(p, isBase64);
            if (end == p)
                break;
            if (first < 0)
                first = p;
            last = end;
            p = end;
        }
        if (first >= 0)
            add(first, last);
    }
    // The Base64 of a whole armoured key, as a kubeconfig's client-key-data holds it, and the
    // body of an OpenSSH key.
    for (QStringView marker : {u"LS0tLS1CRUdJTi", u"b3BlbnNzaC1rZXktdjE"}) {
        for (qsizetype at = sc.nextOf(0, marker); at < sc.n; at = sc.nextOf(at + 1, marker)) {
            sc.tick();
            if (at > 0 && isBase64(sc.s[at - 1]))
                continue;
            if (marker.startsWith(u'L') && !decodedPrefix(sc, at, 120).contains("PRIVATE KEY"))
                continue;
            add(at, base64BlockEnd(sc, at));
        }
    }
    // The Base64 of a DER private key without its armour: a sequence ("M") whose length makes
    // the second character one of "C" (an Ed25519 key's 46 bytes) to "I" (two length bytes).
    CharStreams starts(sc, {u'M'});
    for (qsizetype at = starts.next(0); at < sc.n; at = starts.next(at + 1)) {
        const char16_t second = sc.at(at + 1);
        if (second < u'C' || second > u'I' || (at > 0 && isBase64(sc.s[at - 1])))
            continue;
        sc.tick();
        const qsizetype runEnd = sc.runEnd(at, isBase64);
        if (runEnd - at < 60 || !opensAPrivateKey(decodedPrefix(sc, at, 48)))
            continue;
        const qsizetype end = base64BlockEnd(sc, at);
        add(at, end);
        at = end - 1;
    }
    reportWithoutOverlaps(found, report);
}

void scanPrefixedTokens(Scanner &sc, const Report &report)
{
    const auto lower = [](char16_t c) { return c >= u'a' && c <= u'z'; };
    CharStreams underscores(sc, {u'_'});
    for (qsizetype at = underscores.next(0); at < sc.n; at = underscores.next(at + 1)) {
        const qsizetype body = at + 1;
        const qsizetype end = sc.runEnd(body, isAsciiAlnum);
        if (end - body < 32 || sc.at(end) == u'_' || sc.at(end) == u'-' || isWordCodePoint(sc.at(end)))
            continue;
        sc.tick();
        // The service's prefix: two to eight lower-case letters, and perhaps one more short
        // lower-case piece ("dop_v1_", "dckr_pat_").
        qsizetype start = at;
        while (start > 0 && at - start < 8 && (lower(sc.s[start - 1]) || (sc.s[start - 1] >= u'0' && sc.s[start - 1] <= u'9')))
            --start;
        if (start == at)
            continue;
        if (sc.at(start - 1) == u'_') {
            qsizetype first = start - 1;
            while (first > 0 && start - 1 - first < 8 && lower(sc.s[first - 1]))
                --first;
            if (first < start - 1)
                start = first;
        }
        if (!lower(sc.s[start]) || at - start < 2 || (start > 0 && (isWordCodePoint(sc.s[start - 1]) || sc.s[start - 1] == u'-')))
            continue;
        bool digit = false, upper = false, small = false;
        for (qsizetype k = body; k < end; ++k) {
            const char16_t c = sc.s[k];
            digit = digit || (c >= u'0' && c <= u'9');
            upper = upper || (c >= u'A' && c <= u'Z');
            small = small || lower(c);
        }
        if (!((digit && (upper || small)) || (upper && small)))
            continue;
        report({start, end}, {start, end});
        at = end - 1;
    }
}

} // namespace DesktopWorkspace::SecretScanning
