#include "Engines/Tools/QelCurlParser.h"

#include "Engines/Curl/CurlOptions.h"
#include "Engines/Curl/CurlWords.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <QHash>
#include <QSet>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelCurlParser {

namespace {

using CurlFeature::CurlWords::extendsCharacter;

// The options that change the request, by what they change.
enum class OptionKey { method, header, data, binary, raw, json, urlEncode, user, userAgent, cookie, form, formString, bearer, url };

const QHash<QString, OptionKey> &optionKeys()
{
    static const QHash<QString, OptionKey> table = {
        {u"-X"_s, OptionKey::method},      {u"--request"_s, OptionKey::method},
        {u"-H"_s, OptionKey::header},      {u"--header"_s, OptionKey::header},
        {u"-d"_s, OptionKey::data},        {u"--data"_s, OptionKey::data},
        {u"--data-raw"_s, OptionKey::raw}, {u"--data-binary"_s, OptionKey::binary},
        {u"--json"_s, OptionKey::json},    {u"--data-urlencode"_s, OptionKey::urlEncode},
        {u"-u"_s, OptionKey::user},        {u"--user"_s, OptionKey::user},
        {u"-A"_s, OptionKey::userAgent},   {u"--user-agent"_s, OptionKey::userAgent},
        {u"-b"_s, OptionKey::cookie},      {u"--cookie"_s, OptionKey::cookie},
        {u"-F"_s, OptionKey::form},        {u"--form"_s, OptionKey::form},
        {u"--form-string"_s, OptionKey::formString}, {u"--oauth2-bearer"_s, OptionKey::bearer},
        {u"--url"_s, OptionKey::url},
    };
    return table;
}

const QSet<QString> &valueOptions()
{
    return CurlFeature::curlValueOptions();
}

bool isKnownOption(const QString &name)
{
    return optionKeys().contains(name) || valueOptions().contains(name);
}

Failure syntaxFailure(QStringView text, qsizetype position, QString message, QString title,
                      std::optional<QString> missingQuote = std::nullopt)
{
    const auto [line, column] = lineAndColumn(text, position);
    return {std::move(message), std::move(title), line, column, std::move(missingQuote)};
}

Failure missingValue(const QString &name)
{
    return {u"Missing value for "_s + name, {}, {}, {}, {}};
}

struct Attached
{
    QString name;
    std::optional<QString> value;
};

Attached splitAttachedValue(const QString &word)
{
    if (word.startsWith(u"--")) {
        const qsizetype equals = word.indexOf(u'=');
        if (equals >= 0) {
            const QString name = word.first(equals);
            if (isKnownOption(name))
                return {name, word.sliced(equals + 1)};
        }
        return {word, std::nullopt};
    }
    if (word.size() >= 3 && isKnownOption(word.first(2)))
        return {word.first(2), word.sliced(2)};
    return {word, std::nullopt};
}

class Interpreter
{
public:
    std::expected<QelCurlRequest, Failure> run(const QStringList &words)
    {
        for (qsizetype i = 1; i < words.size(); ++i) {
            const Attached word = splitAttachedValue(words[i]);
            const auto key = optionKeys().constFind(word.name);
            const bool isValueOption = key == optionKeys().cend() && valueOptions().contains(word.name);
            if (key != optionKeys().cend() || isValueOption) {
                std::optional<QString> value = word.value;
                if (!value) {
                    if (i + 1 >= words.size())
                        return std::unexpected(missingValue(word.name));
                    value = words[++i];
                }
                if (isValueOption)
                    m_request.flags.append(word.name + u' ' + *value);
                else
                    apply(*key, *value);
            } else if (word.name.startsWith(u'-')) {
                if (auto failure = cluster(words, i))
                    return std::unexpected(*failure);
            } else if (!m_url) {
                m_url = word.name;
            }
        }
        if (!m_url)
            return std::unexpected(Failure{u"No URL found"_s, {}, {}, {}, {}});
        m_request.url = *m_url;
        if (m_get && !m_request.data.isEmpty()) {
            m_request.url += (m_request.url.contains(u'?') ? u'&' : u'?') + m_request.body();
            m_request.data.clear();
            m_request.dataKinds.clear();
        }
        if (m_request.explicitMethod)
            m_request.method = *m_request.explicitMethod;
        else if (m_head)
            m_request.method = u"HEAD"_s;
        else if (m_get || m_request.data.isEmpty())
            m_request.method = u"GET"_s;
        else
            m_request.method = u"POST"_s;
        return std::move(m_request);
    }

private:
    // A word that starts with "-" but is no known option: short switches, possibly
    // ending in an option that takes a value ("-sXPUT").
    std::optional<Failure> cluster(const QStringList &words, qsizetype &i)
    {
        const QString &word = words[i];
        QString prefix = word;
        if (!word.startsWith(u"--")) {
            for (qsizetype k = 1; k < word.size(); ++k) {
                const QString option = u'-' + word[k];
                if (!isKnownOption(option))
                    continue;
                prefix = word.first(k);
                QString value = word.sliced(k + 1);
                if (value.isEmpty()) {
                    if (i + 1 >= words.size())
                        return missingValue(option);
                    value = words[++i];
                }
                m_request.flags.append(prefix);
                const auto key = optionKeys().constFind(option);
                if (key != optionKeys().cend())
                    apply(*key, value);
                else
                    m_request.flags.append(option + u' ' + value);
                noteSwitches(prefix);
                return std::nullopt;
            }
        }
        m_request.flags.append(prefix);
        noteSwitches(prefix);
        return std::nullopt;
    }

    void noteSwitches(const QString &prefix)
    {
        const bool letters = !prefix.startsWith(u"--") && prefix.size() > 1
            && std::all_of(prefix.begin() + 1, prefix.end(), [](QChar c) { return c.isLetter(); });
        if (prefix == u"--head" || (letters && prefix.contains(u'I')))
            m_head = true;
        if (prefix == u"--get" || (letters && prefix.contains(u'G')))
            m_get = true;
    }

    void apply(OptionKey key, const QString &value)
    {
        switch (key) {
        case OptionKey::method:
            m_request.explicitMethod = value.toUpper();
            break;
        case OptionKey::header: {
            const qsizetype colon = value.indexOf(u':');
            if (colon < 0)
                m_request.headers.append({HostPlatform::Text::trimmedSpacesAndTabs(value).toString(), QString()});
            else
                m_request.headers.append(
                    {HostPlatform::Text::trimmedSpacesAndTabs(QStringView(value).first(colon)).toString(),
                     HostPlatform::Text::trimmedSpacesAndTabs(QStringView(value).sliced(colon + 1)).toString()});
            break;
        }
        case OptionKey::data:
            addData(value, QelCurlData::data);
            break;
        case OptionKey::binary:
            addData(value, QelCurlData::binary);
            break;
        case OptionKey::raw:
            addData(value, QelCurlData::raw);
            break;
        case OptionKey::json:
            addData(value, QelCurlData::json);
            m_request.headers.append({u"Content-Type"_s, u"application/json"_s});
            break;
        case OptionKey::urlEncode: {
            // "name@file" and "@file" name a file curl reads and encodes: kept as written.
            const qsizetype at = value.indexOf(u'@');
            const qsizetype equals = value.indexOf(u'=');
            const bool file = at >= 0 && (equals < 0 || at < equals);
            addData(file ? value : urlEncodeData(value), QelCurlData::urlEncoded);
            break;
        }
        case OptionKey::user:
            m_request.userCredential = value;
            m_request.headers.append({u"Authorization"_s, u"Basic "_s + QString::fromLatin1(value.toUtf8().toBase64())});
            break;
        case OptionKey::userAgent:
            m_request.headers.append({u"User-Agent"_s, value});
            break;
        case OptionKey::cookie:
            m_request.headers.append({u"Cookie"_s, value});
            break;
        case OptionKey::form:
        case OptionKey::formString:
            addData(value, key == OptionKey::form ? QelCurlData::form : QelCurlData::formString);
            m_request.isMultipart = true;
            break;
        case OptionKey::bearer:
            m_request.headers.append({u"Authorization"_s, u"Bearer "_s + value});
            break;
        case OptionKey::url:
            m_url = value;
            break;
        }
    }

    void addData(const QString &value, QelCurlData kind)
    {
        m_request.data.append(value);
        m_request.dataKinds.append(kind);
    }

    QelCurlRequest m_request;
    std::optional<QString> m_url;
    bool m_head = false;
    bool m_get = false;
};

} // namespace

std::pair<int, int> lineAndColumn(QStringView text, qsizetype position)
{
    position = std::clamp<qsizetype>(position, 0, text.size());
    const QStringView before = text.first(position);
    const int line = 1 + int(before.count(u'\n'));
    const qsizetype lineStart = before.lastIndexOf(u'\n') + 1;
    return {line, int(HostPlatform::Text::graphemeCount(before.sliced(lineStart))) + 1};
}

std::expected<void, Failure> validate(QStringView text)
{
    enum class Quote { none, single, ansi, dbl };
    Quote quote = Quote::none;
    qsizetype openedAt = 0;
    // Syntax characters count only when they stand alone (no combining mark after).
    const auto is = [&](qsizetype i, char16_t c) {
        return i < text.size() && text[i] == c && (i + 1 >= text.size() || !extendsCharacter(text[i + 1]));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        switch (quote) {
        case Quote::single: {
            // Only a quote ends a single-quoted run: a long body is searched, not stepped.
            const qsizetype close = HostPlatform::indexOfLong(text, u'\'', i);
            if (close < 0) {
                i = text.size();
                continue;
            }
            i = close;
            if (is(i, u'\''))
                quote = Quote::none;
            continue;
        }
        case Quote::ansi:
            if (is(i, u'\\'))
                ++i;
            else if (is(i, u'\''))
                quote = Quote::none;
            continue;
        case Quote::none:
        case Quote::dbl:
            break;
        }
        if (is(i, u'\\')) {
            ++i;
        } else if (is(i, u'`') || (is(i, u'$') && is(i + 1, u'('))) {
            return std::unexpected(syntaxFailure(
                text, i, u"Shell substitutions are not supported. Paste one literal curl request."_s, u"Shell substitution"_s));
        } else if (quote == Quote::none && is(i, u'$') && is(i + 1, u'\'')) {
            quote = Quote::ansi;
            openedAt = i++;
        } else if (quote == Quote::dbl) {
            if (is(i, u'"'))
                quote = Quote::none;
        } else if (is(i, u'\'')) {
            quote = Quote::single;
            openedAt = i;
        } else if (is(i, u'"')) {
            quote = Quote::dbl;
            openedAt = i;
        } else if (is(i, u';') || is(i, u'|') || is(i, u'&') || is(i, u'<') || is(i, u'>')) {
            return std::unexpected(syntaxFailure(
                text, i,
                u"Shell operators are not supported. Paste one curl request; quote literal operators in URLs or data."_s,
                u"Shell operator"_s));
        }
    }
    if (quote != Quote::none)
        return std::unexpected(syntaxFailure(text, openedAt, u"Unterminated shell quote."_s, u"Unclosed quote"_s,
                                             quote == Quote::dbl ? u"\""_s : u"'"_s));
    return {};
}

QList<QelCurlWord> tokenizeWords(QStringView text)
{
    return CurlFeature::CurlWords::split(text);
}

QStringList tokenize(QStringView text)
{
    QStringList words;
    for (QelCurlWord &word : tokenizeWords(text))
        words.append(std::move(word.text));
    return words;
}

Unquoted unquote(QStringView source)
{
    return CurlFeature::CurlWords::unquote(source);
}

QString urlEncodeData(QStringView value)
{
    if (!value.isValidUtf16())
        return value.toString();
    const qsizetype equals = value.indexOf(u'=');
    // A blank is "+", as curl writes it in a form.
    const auto encode = [](QStringView text) {
        return QString::fromLatin1(QUrl::toPercentEncoding(text.toString(), " ").replace(' ', '+'));
    };
    if (equals < 0)
        return encode(value);
    const QStringView name = value.first(equals);
    const QString content = encode(value.sliced(equals + 1));
    return name.isEmpty() ? content : name.toString() + u'=' + content;
}

std::optional<qsizetype> nextCommandStart(QStringView text)
{
    QChar quote;
    bool lineStart = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == u'\\' && quote == u'"')
                ++i;
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\\') {
            ++i; // an escaped character, a line break too: the command goes on
            continue;
        }
        if (c == u'\n') {
            lineStart = true;
            continue;
        }
        if (lineStart && (c == u' ' || c == u'\t' || c == u'\r'))
            continue;
        if (lineStart && text.sliced(i).startsWith(u"curl")
            && (i + 4 == text.size() || text[i + 4].isSpace()))
            return i;
        lineStart = false;
        if (c == u'\'' || c == u'"')
            quote = c;
    }
    return std::nullopt;
}

std::expected<QelCurlRequest, Failure> parse(QStringView text)
{
    if (auto valid = validate(text); !valid)
        return std::unexpected(valid.error());
    const QStringList words = tokenize(HostPlatform::Text::trimmedWhitespaceAndNewlines(text));
    if (words.isEmpty() || words.front() != u"curl")
        return std::unexpected(Failure{u"Command should start with curl"_s, {}, {}, {}, {}});
    return Interpreter().run(words);
}

} // namespace DesktopWorkspace::QelCurlParser
