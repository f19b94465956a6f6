/*
 * Turns the words of a curl command line into a CurlReading: the request it describes, its
 * targets, and what could not be used. One pass over the words splits off attached values, sends
 * options that shape the request to a dispatcher and keeps the others as flags. Headers, data,
 * cookies and query pieces gather in the reader during that pass, because a later word can still
 * change what an earlier one means. A closing step then settles header conflicts, builds the URL
 * and picks the method, and it relies on every word having been read first. The encoding helpers
 * at the end serve both this pass and callers of their own.
 */
#include "Engines/Curl/CurlCommand.h"

#include "Engines/Curl/CurlOptions.h"
#include "Engines/Curl/CurlWords.h"
#include "HostPlatform/Text.h"

#include <QHash>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace CurlFeature {

namespace {

// The options that change the request, by what they change.
enum class OptionKey {
    // data, binary, raw and json differ in the CurlData kind stored with the text, not in the text
    // itself; json also sets two headers. user and bearer both write the Authorization header, so
    // the later of the two wins.
    method, header, data, binary, raw, json, urlEncode, user, userAgent, referer, cookie, form, formString, bearer, url, urlQuery
};

// Both spellings of an option lead to one key, so the rest of the code needs no case for each. An
// option that takes a value but is missing here can still be listed in curlValueOptions(); it is
// then kept as a flag.
const QHash<QString, OptionKey> &optionKeys()
{
    static const QHash<QString, OptionKey> table = {
        {u"-X"_s, OptionKey::method},      {u"--request"_s, OptionKey::method},
        {u"-H"_s, OptionKey::header},      {u"--header"_s, OptionKey::header},
        {u"-d"_s, OptionKey::data},        {u"--data"_s, OptionKey::data},
        {u"--data-ascii"_s, OptionKey::data},
        {u"--data-raw"_s, OptionKey::raw}, {u"--data-binary"_s, OptionKey::binary},
        {u"--json"_s, OptionKey::json},    {u"--data-urlencode"_s, OptionKey::urlEncode},
        {u"-u"_s, OptionKey::user},        {u"--user"_s, OptionKey::user},
        {u"-A"_s, OptionKey::userAgent},   {u"--user-agent"_s, OptionKey::userAgent},
        {u"-e"_s, OptionKey::referer},     {u"--referer"_s, OptionKey::referer},
        {u"-b"_s, OptionKey::cookie},      {u"--cookie"_s, OptionKey::cookie},
        {u"-F"_s, OptionKey::form},        {u"--form"_s, OptionKey::form},
        {u"--form-string"_s, OptionKey::formString}, {u"--oauth2-bearer"_s, OptionKey::bearer},
        {u"--url"_s, OptionKey::url},      {u"--url-query"_s, OptionKey::urlQuery},
    };
    return table;
}

// An absent value and an empty one differ: "--data=" carries an empty value and takes nothing from
// the next word, while "--data" has none and uses the word after it.
struct Attached
{
    QString name;
    std::optional<QString> value;
};

// "--name=value" and "-Xvalue" for an option that takes a value; any other word as it is.
Attached splitAttachedValue(const QString &word)
{
    if (word.startsWith(u"--")) {
        const qsizetype equals = word.indexOf(u'=');
        // The split happens only for a name known to take a value. Other words with "=" stay whole
        // and end up among the flags as written.
        if (equals >= 0) {
            const QString name = word.first(equals);
            if (CurlCommand::isKnownOption(name))
                return {name, word.sliced(equals + 1)};
        }
        return {word, std::nullopt};
    }
    // "-XPUT" becomes "-X" and "PUT". A bare "-X" is too short for this and gets its value from
    // the next word, and "-sXPUT" fails the lookup on "-s" and is left to cluster().
    if (word.size() >= 3 && CurlCommand::isKnownOption(word.first(2)))
        return {word.first(2), word.sliced(2)};
    return {word, std::nullopt};
}

// Header names are compared without regard to case, so "content-type" given with -H replaces an
// added "Content-Type".
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Serves one command: run() moves the result out at the end. m_own and m_custom hold positions in
// the header list, which stay valid because headers are only appended or changed in place until
// finish() rebuilds the list.
class Reader
{
public:
    CurlReading run(const QStringList &words)
    {
        for (qsizetype i = 0; i < words.size(); ++i) {
            const Attached word = splitAttachedValue(words[i]);
            const auto key = optionKeys().constFind(word.name);
            // The request table has precedence, so an option found in both tables is applied and
            // not merely kept as a flag.
            const bool isValueOption = key == optionKeys().cend() && curlValueOptions().contains(word.name);
            if (key != optionKeys().cend() || isValueOption) {
                std::optional<QString> value = word.value;
                if (!value) {
                    // Reading stops at an option with no value left, but finish() still runs, so
                    // the result describes everything before that option.
                    if (i + 1 >= words.size()) {
                        m_reading.missingValue = word.name;
                        break;
                    }
                    // The next word is the value whatever it looks like: "-X -d" sets the method
                    // to "-d". Advancing i here keeps the loop from reading that word a second
                    // time.
                    value = words[++i];
                }
                if (isValueOption) {
                    request().flags.append(word.name + u' ' + *value);
                    if (word.name == u"-T" || word.name == u"--upload-file")
                        request().uploadFile = *value;
                } else
                    apply(*key, word.name, *value);
            } else if (word.name.startsWith(u'-') && word.name.size() > 1) {
                // May advance i when the last switch takes its value from the following word. A
                // lone "-" does not come here; it counts as a target.
                cluster(words, i);
            } else {
                m_reading.targets.append({word.name, false});
            }
        }
        finish();
        return std::move(m_reading);
    }

private:
    CurlRequest &request() { return m_reading.request; }

    // A word that starts with "-" but is no known option: short switches, possibly
    // ending in an option that takes a value ("-sXPUT").
    void cluster(const QStringList &words, qsizetype &i)
    {
        const QString &word = words[i];
        QString prefix = word;
        if (!word.startsWith(u"--")) {
            // Looks for the first letter that takes a value. In "-sXPUT", "-s" is not known and
            // "-X" is, so the prefix is "-s" and the value "PUT". A match on the first letter was
            // already split off by splitAttachedValue(), so the prefix holds at least one switch.
            for (qsizetype k = 1; k < word.size(); ++k) {
                const QString option = u'-' + word[k];
                if (!CurlCommand::isKnownOption(option))
                    continue;
                prefix = word.first(k);
                QString value = word.sliced(k + 1);
                request().flags.append(prefix);
                noteSwitches(prefix);
                // Nothing after the letter, as in "-sX PUT", means the value is the next word.
                if (value.isEmpty()) {
                    if (i + 1 >= words.size()) {
                        m_reading.missingValue = option;
                        return;
                    }
                    value = words[++i];
                }
                const auto key = optionKeys().constFind(option);
                if (key != optionKeys().cend()) {
                    apply(*key, option, value);
                } else {
                    request().flags.append(option + u' ' + value);
                    if (option == u"-T")
                        request().uploadFile = value;
                }
                return;
            }
        }
        // No letter takes a value, or the word is a long switch, so all of it is kept as one flag.
        request().flags.append(prefix);
        noteSwitches(prefix);
    }

    void noteSwitches(const QString &prefix)
    {
        // Single letters are searched for only in a one-dash word made of letters, so "-sIL"
        // counts as a head request while a long option that happens to contain "I" or "G" does
        // not.
        const bool letters = !prefix.startsWith(u"--") && prefix.size() > 1
            && std::all_of(prefix.begin() + 1, prefix.end(), [](QChar c) { return c.isLetter(); });
        if (prefix == u"--head" || (letters && prefix.contains(u'I')))
            m_head = true;
        if (prefix == u"--get" || (letters && prefix.contains(u'G')))
            m_get = true;
    }

    // A header the command's own options add: curl leaves it out when a -H names it too.
    void addOwn(const QString &name, const QString &value)
    {
        // Taken before the append, the size is the position the new header is about to get.
        m_own.append(request().headers.size());
        request().headers.append({name, value});
    }

    // Searches only the headers added by options, so one given with -H is left alone here and the
    // conflict waits for finish(). A repeated option overwrites its value in place, which is why
    // two --json options still yield one Content-Type.
    void replaceOwn(const QString &name, const QString &value)
    {
        for (const qsizetype at : std::as_const(m_own)) {
            if (sameName(request().headers[at].first, name)) {
                request().headers[at].second = value;
                return;
            }
        }
        addOwn(name, value);
    }

    void addHeader(const QString &line)
    {
        // curl sends "Name;" as an empty header, takes "Name:" as leaving out its own header of
        // that name, and sends nothing for a word without either.
        using HostPlatform::Text::trimmedSpacesAndTabs;
        // A colon decides first; the semicolon form is considered only without one, and only if
        // nothing but blanks follow it. "X-Empty;" gives an empty header, while "a;b" is listed as
        // unsent.
        qsizetype colon = line.indexOf(u':');
        if (colon < 0) {
            const qsizetype semicolon = line.indexOf(u';');
            if (semicolon >= 0 && trimmedSpacesAndTabs(QStringView(line).sliced(semicolon + 1)).isEmpty()) {
                m_custom.append(request().headers.size());
                request().headers.append({trimmedSpacesAndTabs(QStringView(line).first(semicolon)).toString(), QString()});
                return;
            }
            m_reading.unsentHeaders.append(line);
            return;
        }
        const QString name = trimmedSpacesAndTabs(QStringView(line).first(colon)).toString();
        const QString value = trimmedSpacesAndTabs(QStringView(line).sliced(colon + 1)).toString();
        if (value.isEmpty()) {
            m_reading.unsentHeaders.append(line);
            // Remembering the name lets finish() drop an added header wherever it stands in the
            // command: "Accept:" before --json works the same as after it.
            m_removed.append(name);
            return;
        }
        m_custom.append(request().headers.size());
        request().headers.append({name, value});
    }

    // `name` is the option as it was spelled, needed where the option itself is kept as a flag.
    void apply(OptionKey key, const QString &name, const QString &value)
    {
        switch (key) {
        case OptionKey::method:
            request().explicitMethod = value;
            break;
        case OptionKey::header:
            addHeader(value);
            break;
        case OptionKey::data:
            addData(value, CurlData::data);
            break;
        case OptionKey::binary:
            addData(value, CurlData::binary);
            break;
        case OptionKey::raw:
            addData(value, CurlData::raw);
            break;
        case OptionKey::json:
            addData(value, CurlData::json);
            replaceOwn(u"Content-Type"_s, u"application/json"_s);
            replaceOwn(u"Accept"_s, u"application/json"_s);
            break;
        case OptionKey::urlEncode: {
            // "name@file" and "@file" name a file curl reads and encodes: kept as written.
            const qsizetype at = value.indexOf(u'@');
            const qsizetype equals = value.indexOf(u'=');
            // An "@" counts as a file mark only before the first "=". "name@file" is kept, while
            // "a=b@c" is plain content and becomes "a=b%40c".
            const bool file = at >= 0 && (equals < 0 || at < equals);
            addData(file ? value : CurlCommand::urlEncodeData(value), CurlData::urlEncoded);
            break;
        }
        case OptionKey::user:
            request().userCredential = value;
            replaceOwn(u"Authorization"_s, u"Basic "_s + QString::fromLatin1(CurlWords::bytes(value).toBase64()));
            break;
        case OptionKey::userAgent:
            replaceOwn(u"User-Agent"_s, value);
            break;
        case OptionKey::referer:
            replaceOwn(u"Referer"_s, value);
            break;
        case OptionKey::cookie:
            // Without "=" the value names a file of stored cookies; curl sends them only if the
            // file holds some for the host, so the command itself sets no header.
            if (!value.contains(u'=')) {
                request().flags.append(name + u' ' + value);
                break;
            }
            m_cookies.append(value);
            // The header is rewritten from all values so far, so "-b a=1 -b b=2" gives one Cookie
            // header, "a=1;b=2".
            replaceOwn(u"Cookie"_s, m_cookies.join(u';'));
            break;
        case OptionKey::form:
        case OptionKey::formString:
            addData(value, key == OptionKey::form ? CurlData::form : CurlData::formString);
            request().isMultipart = true;
            break;
        case OptionKey::bearer:
            replaceOwn(u"Authorization"_s, u"Bearer "_s + value);
            break;
        case OptionKey::url:
            m_reading.targets.append({value, true});
            break;
        case OptionKey::urlQuery:
            addQuery(value);
            break;
        }
    }

    // --url-query: "[name]@file" names a file curl reads and encodes; that piece and those
    // after it wait in queryFiles, as written, so that the pieces keep their order.
    void addQuery(const QString &value)
    {
        const qsizetype at = value.indexOf(u'@');
        const qsizetype equals = value.indexOf(u'=');
        // The leading "+" is tested first because it marks a piece to be used literally, even if
        // it contains "@".
        const bool file = !value.startsWith(u'+') && at >= 0 && (equals < 0 || at < equals);
        if (file || !request().queryFiles.isEmpty()) {
            request().queryFiles.append(value);
            return;
        }
        m_queries.append(CurlCommand::urlQueryPiece(value));
    }

    // The query pieces go before any fragment, after the query the URL has.
    static void appendQuery(QString &url, const QString &query)
    {
        const qsizetype hash = url.indexOf(u'#');
        const QString fragment = hash < 0 ? QString() : url.sliced(hash);
        if (hash >= 0)
            url.truncate(hash);
        url += (url.contains(u'?') ? u'&' : u'?') + query + fragment;
    }

    // -T to a URL whose path ends in "/" (or that has none) sends the file under its own name.
    static void appendUploadName(QString &url, const QString &file)
    {
        // The search starts after "://", whose slashes would otherwise pass for the start of the
        // path.
        const qsizetype scheme = url.indexOf(u"://");
        const qsizetype hostStart = scheme < 0 ? 0 : scheme + 3;
        qsizetype pathEnd = url.size();
        for (const QChar stop : {u'?', u'#'}) {
            const qsizetype at = url.indexOf(stop, hostStart);
            if (at >= 0)
                pathEnd = std::min(pathEnd, at);
        }
        const qsizetype slash = url.indexOf(u'/', hostStart);
        if (slash >= 0 && slash < pathEnd && !url.first(pathEnd).endsWith(u'/'))
            return;
        // Without a slash lastIndexOf() gives -1, so the slice starts at 0 and keeps the whole
        // name.
        const QString name = file.sliced(file.lastIndexOf(u'/') + 1);
        if (name.isEmpty() || name == u"-")
            return;
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(name));
        url.insert(pathEnd, slash >= 0 && slash < pathEnd ? encoded : u'/' + encoded);
    }

    // The two lists run in parallel, entry for entry; body() depends on this, so they must grow
    // and be cleared together.
    void addData(const QString &value, CurlData kind)
    {
        request().data.append(value);
        request().dataKinds.append(kind);
    }

    // The order matters: the URL is taken from the first target before anything is added to it,
    // and data moved by -G must be joined before it is cleared.
    void finish()
    {
        CurlRequest &r = request();
        // A header the command names with -H (or leaves out with "Name:") replaces the one
        // an option of curl's own would add.
        QStringList named = m_removed;
        // These positions refer to the old header list, so the names are collected before it is
        // replaced.
        for (const qsizetype at : std::as_const(m_custom))
            named.append(r.headers[at].first);
        QList<CurlPair> headers;
        for (qsizetype k = 0; k < r.headers.size(); ++k) {
            const QString &name = r.headers[k].first;
            const bool own = m_own.contains(k);
            // Only headers added by options can be dropped; repeated -H headers all stay.
            const bool shadowed =
                own && std::any_of(named.begin(), named.end(), [&](const QString &other) { return sameName(other, name); });
            if (shadowed)
                continue;
            // Positions shift when headers are dropped, so the one recorded is that in the new
            // list.
            if (own)
                r.optionHeaders.append(headers.size());
            headers.append(r.headers[k]);
        }
        r.headers = std::move(headers);
        if (!m_reading.targets.isEmpty())
            r.url = m_reading.targets.front().text;
        if (m_get && !r.data.isEmpty()) {
            r.url += (r.url.contains(u'?') ? u'&' : u'?') + r.body();
            r.data.clear();
            r.dataKinds.clear();
        }
        if (!m_queries.isEmpty() && !r.url.isEmpty())
            appendQuery(r.url, m_queries.join(u'&'));
        if (r.uploadFile && !r.url.isEmpty())
            appendUploadName(r.url, *r.uploadFile);
        // The first match wins: an explicit method, then head, upload, get or no data, and last
        // POST. An -X value therefore stands even beside -I or data.
        if (r.explicitMethod)
            r.method = *r.explicitMethod;
        else if (m_head)
            r.method = u"HEAD"_s;
        else if (r.uploadFile)
            r.method = u"PUT"_s;
        else if (m_get || r.data.isEmpty())
            r.method = u"GET"_s;
        else
            r.method = u"POST"_s;
    }

    CurlReading m_reading;
    QList<qsizetype> m_own;    // headers curl's own options add
    QList<qsizetype> m_custom; // headers given with -H
    QStringList m_removed;     // "Name:" headers
    QStringList m_cookies;
    QStringList m_queries;     // --url-query pieces, encoded
    bool m_head = false;
    bool m_get = false;
};

} // namespace

// Whether "&" is put in depends on the kind of the piece that follows: "a=1" and "b=2" give
// "a=1&b=2", while a json piece is attached directly to what precedes it. With no data the result
// is empty.
QString CurlRequest::body() const
{
    if (data.size() == 1)
        return data.front();
    QString joined;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (i > 0 && dataKinds.value(i) != CurlData::json)
            joined += u'&';
        joined += data[i];
    }
    return joined;
}

QString CurlCommand::urlQueryPiece(QStringView value)
{
    if (value.startsWith(u'+'))
        return value.sliced(1).toString();
    const qsizetype equals = value.indexOf(u'=');
    QString encoded = equals < 0 ? urlEncodeData(u"="_s + value.toString()) : urlEncodeData(value);
    // curl writes the query's escapes in lower-case hex.
    for (qsizetype i = encoded.indexOf(u'%'); i >= 0 && i + 2 < encoded.size(); i = encoded.indexOf(u'%', i + 1)) {
        // The name before "=" is kept as written, so a "%" may stand too near the end to have two
        // characters after it; the loop's bound keeps these indexes inside the text.
        encoded[i + 1] = encoded[i + 1].toLower();
        encoded[i + 2] = encoded[i + 2].toLower();
    }
    return encoded;
}

// Known here means that the option takes a value. A plain switch gives false, and cluster() relies
// on that to step over it.
bool CurlCommand::isKnownOption(const QString &name)
{
    return optionKeys().contains(name) || curlValueOptions().contains(name);
}

CurlReading CurlCommand::read(const QStringList &words)
{
    return Reader().run(words);
}

QString CurlCommand::urlEncodeData(QStringView value)
{
    const qsizetype equals = value.indexOf(u'=');
    // Every byte curl is given is encoded, a byte no text holds too; a blank is "+", as curl
    // writes it in a form.
    const auto encode = [](QStringView text) {
        // Blanks are exempt from the escaping and then turned into "+". A real "+" has become
        // "%2B" by then, so the two cannot be confused: "a b+c" gives "a+b%2Bc".
        return QString::fromLatin1(CurlWords::bytes(text).toPercentEncoding(" ").replace(' ', '+'));
    };
    if (equals < 0)
        return encode(value);
    const QStringView name = value.first(equals);
    const QString content = encode(value.sliced(equals + 1));
    // The split is at the first "=", and the name is not encoded: "a=b=c" gives "a=b%3Dc". With an
    // empty name the "=" is dropped too, so "=x y" gives "x+y".
    return name.isEmpty() ? content : name.toString() + u'=' + content;
}

} // namespace CurlFeature
