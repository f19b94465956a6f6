// The curl command report: method, host, path, authentication and body at a glance,
// the headers, cookies and query parameters, the body, the fetch() program the curl
// tool writes and the remaining flags. The command is only read: nothing is run or sent.
#include "Engines/Paste/PasteAnalyzer.h"

#include "Engines/Curl/PasteCurlWords.h"
#include "Engines/Paste/PasteFormat.h"
#include "Engines/Paste/PasteRequestHeaders.h"
#include "Engines/Secrets/PasteSecretMask.h"

#include "Engines/Curl/CurlBodyFormatter.h"
#include "Engines/Curl/CurlCommand.h"
#include "Engines/Curl/QelCurlParser.h"
#include "Engines/Curl/QelCurlBody.h"
#include "Engines/Curl/QelCurlTool.h"

#include "HostPlatform/JsonSerialization.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PasteAnalyzer {

namespace {

const QHash<QString, PasteTone> &methodTones()
{
    // Built once, on the first call. A method not listed here gets the plain tone from the
    // caller's default.
    static const QHash<QString, PasteTone> tones = {
        {u"GET"_s, PasteTone::info},   {u"POST"_s, PasteTone::ok},   {u"PUT"_s, PasteTone::warn},
        {u"PATCH"_s, PasteTone::warn}, {u"DELETE"_s, PasteTone::bad}, {u"HEAD"_s, PasteTone::dim},
        {u"OPTIONS"_s, PasteTone::dim},
    };
    return tones;
}

// Gives an empty string for an option not listed, which curlFlagRow takes as having no
// description.
QString flagMeaning(const QString &option)
{
    static const QHash<QString, QString> meanings = {
        {u"-L"_s, u"follow redirects"_s}, {u"-k"_s, u"insecure TLS"_s}, {u"--insecure"_s, u"insecure TLS"_s},
        {u"-s"_s, u"silent"_s},           {u"-v"_s, u"verbose"_s},      {u"-i"_s, u"include headers"_s},
        {u"--compressed"_s, u"accept gzip"_s},
    };
    return meanings.value(option);
}

PasteRow dimKeyRow(const QString &key, const QString &value, PasteTone tone = PasteTone::fg)
{
    return PasteRow{key, value, QString(), tone, PasteTone::dim, false, std::nullopt};
}

} // namespace

// Picks the value in three steps: the word after the option, else the option's meaning, else "on".
// So "-o out.txt" shows "out.txt", "-s" shows "silent", and an unlisted option without a value
// shows "on".
PasteRow curlFlagRow(const QString &flag)
{
    const QStringList pieces = flag.split(u' ', Qt::SkipEmptyParts);
    const QString key = pieces.value(0);
    QString value;
    if (pieces.size() > 1)
        value = pieces.at(1);
    else if (const QString meaning = flagMeaning(key); !meaning.isEmpty())
        value = meaning;
    else
        value = u"on"_s;
    // The test on part of the name also gives the warning tone to longer options that contain
    // "insecure", even when they have no listed meaning and show "on".
    return dimKeyRow(key, value, key == u"-k" || key.contains(u"insecure") ? PasteTone::warn : PasteTone::fg);
}

// Reads the command first and lays out the report afterwards. A command the validator refuses
// still comes back as a report, with the reason and place in it; the error result is kept for a
// command with nothing after its first word.
std::expected<PasteReport, PasteError> curlReport(const QString &text, const QDateTime &now)
{
    // What bash would expand or chain is refused, in the curl tool's words, rather than read
    // as words bash would not pass curl.
    if (const auto valid = DesktopWorkspace::QelCurlParser::validate(text); !valid) {
        PasteReport refused;
        refused.label = u"curl · not read"_s;
        refused.tone = PasteTone::bad;
        refused.summary = valid.error().message;
        refused.highlights = {
            PasteHighlight{u"Status"_s, valid.error().title.value_or(QString()), PasteTone::bad},
            PasteHighlight{u"Reason"_s, valid.error().message, PasteTone::fg},
            PasteHighlight{u"Where"_s, u"Line "_s + QString::number(valid.error().line.value_or(1)) + u", column "_s
                                           + QString::number(valid.error().column.value_or(1)),
                           PasteTone::fg},
        };
        return refused;
    }
    // The first word is the command itself, and the reader below takes only its arguments.
    QStringList words = curlWords(text);
    if (!words.isEmpty())
        words.removeFirst();
    if (words.isEmpty())
        return std::unexpected(PasteError{u"no arguments after curl"_s});

    // The request and method below are references into this reading, so it has to stay alive until
    // the report is built.
    const CurlFeature::CurlReading reading = CurlFeature::CurlCommand::read(words);
    const CurlFeature::CurlRequest &request = reading.request;
    const QString &method = request.method;
    // Without a target there is no URL at all, rather than an empty one. Host and path then stay
    // as dashes and no query is read.
    const std::optional<QString> url =
        reading.targets.isEmpty() ? std::nullopt : std::optional<QString>(request.url);
    const QString body = request.body();
    // The method and query show what -G and -I do, so they are no flags of their own here.
    QStringList flags = request.flags;
    // Works on a copy, so the request keeps its full flag list for the body size worked out later.
    flags.removeIf([](const QString &flag) {
        return flag == u"-G" || flag == u"--get" || flag == u"-I" || flag == u"--head";
    });
    const QList<CurlFeature::CurlPair> &entries = request.headers;

    // Kept in a variable of its own because the view passed to the JSON check does not own the
    // bytes. The size further down is also counted from these UTF-8 bytes, not from the string's
    // UTF-16 units.
    const QByteArray bodyBytes = body.toUtf8();
    // Fragments are allowed, so a body of just 42 or "x" counts as JSON too. An empty body does
    // not.
    const bool bodyIsJSON =
        !body.isEmpty()
        && HostPlatform::JsonSerialization::isValid(QByteArrayView(bodyBytes),
                                                    HostPlatform::JsonReadingOption::fragmentsAllowed);
    const std::optional<HostPlatform::URLComponents> components = url ? HostPlatform::URLComponents::parse(*url) : std::nullopt;

    // Starts empty and is filled by headerRow as a side effect while the headers are walked. Its
    // kind, tone, token and cookie rows may only be read after that loop, which is why the
    // highlights come later.
    RequestAuthState auth;
    QList<PasteRow> headerRows;
    for (const CurlFeature::CurlPair &entry : std::as_const(entries))
        headerRows.append(headerRow(entry.first, entry.second, now, auth));

    QList<PasteRow> queryRows;
    if (components) {
        for (const auto &item : components->queryItems().value_or(QList<HostPlatform::URLComponents::QueryItem>{})) {
            PasteRow row = dimKeyRow(item.name, item.value.value_or(QString()));
            // The token and link tests need the value as it was sent, so they come before the
            // masking below replaces it. With the order reversed, a token under a secret name
            // would be seen as bullets and get no summary.
            if (jwtParts(row.value)) {
                row.sub = jwtSummary(row.value, now);
                row.action = row.value;
            } else if (matches(row.value, u"^https?://"_s)) {
                row.action = row.value;
            }
            // A parameter with a secret name is replaced whole; for any other, maskedValue decides
            // from the name and the value.
            row.value = isSecretParameter(item.name) ? PasteSecretMask::bullets()
                                                     : PasteSecretMask::maskedValue(item.name, row.value);
            queryRows.append(row);
        }
    }

    // When the body draws on files, their names stand in for sizes. Twelve literal bytes and a
    // file a.json give the size of 12 bytes, then " + a.json"; with no literal bytes the file name
    // stands alone.
    const DesktopWorkspace::QelCurlBodySize known = DesktopWorkspace::curlBodySize(request);
    const QString size = known.files.isEmpty()
        ? PasteFormat::byteSize(bodyBytes.size())
        : (known.literalBytes > 0 ? PasteFormat::byteSize(known.literalBytes) + u" + "_s : QString())
            + known.files.join(u" + "_s);
    // The order of the cases matters. An upload file is named only when there is no body, and JSON
    // is tested before the "=" that marks a form, so {"q":"a=b"} is reported as JSON.
    QString bodyText;
    if (body.isEmpty() && request.uploadFile)
        bodyText = *request.uploadFile;
    else if (body.isEmpty())
        bodyText = u"none"_s;
    else if (bodyIsJSON)
        bodyText = u"JSON · "_s + size;
    else if (body.contains(u'='))
        bodyText = u"form · "_s + size;
    else
        bodyText = size;

    // Falls back step by step: the decoded host, the host as written if its percent escapes do not
    // decode, the whole URL if no host was found in it, and a dash if there is no URL.
    QString host = u"—"_s;
    if (components && components->host)
        host = removingPercentEncoding(*components->host).value_or(*components->host);
    else if (url)
        host = *url;
    QString path = u"—"_s;
    if (components) {
        // An empty path is what the server receives as "/", so it is shown that way. The dash
        // remains only for a missing URL or one that could not be parsed.
        path = removingPercentEncoding(components->path).value_or(components->path);
        if (path.isEmpty())
            path = u"/"_s;
    }

    PasteReport report;
    report.label = u"curl"_s;
    report.tone = PasteTone::ok;
    report.summary = method + u' ' + PasteSecretMask::maskedText(url.value_or(QString()));
    report.highlights = {
        PasteHighlight{u"Method"_s, method, methodTones().value(method, PasteTone::fg)},
        PasteHighlight{u"Host"_s, host, PasteTone::fg},
        PasteHighlight{u"Path"_s, path, PasteTone::fg},
        PasteHighlight{u"Auth"_s, auth.kind, auth.tone},
        PasteHighlight{u"Body"_s, bodyText, body.isEmpty() ? PasteTone::dim : PasteTone::fg},
    };
    // Added after the fixed five, so the token's highlight comes last and the others keep their
    // places.
    if (auth.token)
        report.highlights.append(*auth.token);

    // The copy text is built from the request's headers rather than from the rows, one "name:
    // value" per line, and goes through the mask so that copying gives no more than maskedValue
    // lets through.
    QStringList headerCopy;
    for (const CurlFeature::CurlPair &entry : std::as_const(entries))
        headerCopy.append(entry.first + u": "_s + PasteSecretMask::maskedValue(entry.first, entry.second));
    // The placeholder goes into a separate list. The count in the title and the copy text come
    // from the real headers, so with none they read 0 and stay empty.
    QList<PasteRow> shownHeaders = headerRows;
    if (shownHeaders.isEmpty())
        shownHeaders.append(PasteRow{u"—"_s, u"no headers"_s, QString(), PasteTone::dim, PasteTone::dim, false,
                                     std::nullopt});
    report.sections.append(PasteSection{u"Headers · "_s + QString::number(entries.size()),
                                        PasteSection::Rows{shownHeaders}, headerCopy.join(u'\n'), false,
                                        std::nullopt});
    if (!auth.cookieRows.isEmpty()) {
        QStringList cookieCopy;
        // These rows were made by headerRow, so the copy holds the values just as the rows show
        // them.
        for (const PasteRow &row : std::as_const(auth.cookieRows))
            cookieCopy.append(row.key + u'=' + row.value);
        report.sections.append(PasteSection{u"Cookies · "_s + QString::number(auth.cookieRows.size()),
                                            PasteSection::Rows{auth.cookieRows}, cookieCopy.join(u'\n'), false,
                                            std::nullopt});
    }
    if (!queryRows.isEmpty())
        report.sections.append(PasteSection{u"Query · "_s + QString::number(queryRows.size()),
                                            PasteSection::Rows{queryRows}, std::nullopt, false, std::nullopt});
    if (!body.isEmpty()) {
        // The formatter decides here by itself, apart from the JSON check behind the Body
        // highlight. When it succeeds, the section also carries the body as it was written, next
        // to the formatted form.
        if (const auto formatted = CurlFeature::CurlBodyFormatter::format(body))
            report.sections.append(PasteSection{u"Body"_s, PasteSection::Json{*formatted}, std::nullopt, false, body});
        else
            report.sections.append(
                PasteSection{u"Body"_s, PasteSection::Text{body, true}, std::nullopt, false, std::nullopt});
    }

    // The Code tab: the fetch() program the curl tool writes for the command, or, as a comment,
    // why its parser does not read it. The card hides a credential wherever it shows the
    // request, so its program carries the same bullets as its Headers and Params; the curl
    // Converter writes the working program.
    const auto fetchCode = DesktopWorkspace::curlTargetCode(
        text, DesktopWorkspace::QelCurlCode::Target::fetch,
        DesktopWorkspace::QelCurlMask{&PasteSecretMask::maskedValue, &PasteSecretMask::maskedText});
    report.sections.append(PasteSection{u"fetch()"_s,
                                        PasteSection::Text{fetchCode ? *fetchCode : u"// "_s + fetchCode.error(), false},
                                        std::nullopt, false, std::nullopt});

    // Tests the filtered list, so a command whose only flags were -G or -I gets no Flags section.
    if (!flags.isEmpty()) {
        QList<PasteRow> flagRows;
        for (const QString &flag : std::as_const(flags))
            flagRows.append(curlFlagRow(flag));
        report.sections.append(
            PasteSection{u"Flags"_s, PasteSection::Rows{flagRows}, std::nullopt, false, std::nullopt});
    }
    return report;
}

} // namespace WorkspaceFeature::PasteAnalyzer
