/*
 * Holds the tool catalogue and reads and writes the user's favourite tools. The section table sets
 * the order: ordered() flattens it into rows, joining each kind with its title, raw value and
 * search words, and forTool() finds a row by scanning them. These tables are function-local
 * statics, built on first call and then shared, so the references handed out stay valid while the
 * program runs. Favourites are stored as raw values under one settings key, and the maximum is
 * applied both on saving and on reading.
 */
#include "DesktopWorkspace/Shell/QelToolInfo.h"

#include "HostPlatform/UserDefaults.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

// Shared by favorites() and saveFavorites(). Under a changed name, lists saved earlier would no
// longer be found and users would be back at the defaults.
const QString favoritesKey = QStringLiteral("favoriteTools");

// The result goes into a row's keywords when ordered() builds it. The order of the entries has no
// effect on the catalogue; sections() decides that.
QStringList keywordsOf(ToolKind kind)
{
    using K = ToolKind;
    // The same word may stand under several tools, as "validate" does under json, yaml and xml, so
    // a word need not identify one tool.
    static const QHash<ToolKind, QStringList> table{
        {K::json, {u"prettify"_s, u"beautify"_s, u"pretty"_s, u"print"_s, u"minify"_s, u"validate"_s, u"lint"_s,
                   u"jsonc"_s, u"json5"_s, u"indent"_s, u"tree"_s}},
        {K::yaml, {u"yml"_s, u"prettify"_s, u"beautify"_s, u"validate"_s, u"lint"_s, u"indent"_s}},
        {K::xml, {u"prettify"_s, u"beautify"_s, u"validate"_s, u"indent"_s, u"svg"_s, u"plist"_s, u"minify"_s}},
        {K::toml, {u"cargo"_s, u"pyproject"_s, u"ini"_s, u"config"_s, u"validate"_s}},
        {K::csv, {u"tsv"_s, u"spreadsheet"_s, u"excel"_s, u"table"_s, u"comma"_s, u"tab"_s, u"columns"_s}},
        {K::convert, {u"converter"_s, u"transform"_s, u"json"_s, u"yaml"_s, u"yml"_s, u"xml"_s, u"toml"_s,
                      u"csv"_s, u"jsonl"_s, u"logfmt"_s, u"typescript"_s}},
        {K::jsonSchema, {u"schema"_s, u"validate"_s, u"ajv"_s, u"draft"_s}},
        {K::jsonQuery, {u"jq"_s, u"jsonpath"_s, u"jmespath"_s, u"query"_s, u"filter"_s, u"select"_s}},
        {K::xpath, {u"xml"_s, u"query"_s, u"select"_s, u"xquery"_s}},
        {K::graphql, {u"gql"_s, u"schema"_s, u"sdl"_s, u"query"_s, u"mutation"_s, u"validate"_s}},
        {K::structuredDiff, {u"compare"_s, u"json"_s, u"yaml"_s, u"semantic"_s, u"changes"_s}},
        {K::text, {u"case"_s, u"camelcase"_s, u"snake"_s, u"kebab"_s, u"slug"_s, u"slugify"_s, u"count"_s,
                   u"words"_s, u"characters"_s, u"lines"_s, u"sort"_s, u"dedupe"_s, u"trim"_s, u"lowercase"_s,
                   u"uppercase"_s}},
        {K::diff, {u"compare"_s, u"difference"_s, u"changes"_s, u"merge"_s}},
        {K::regex, {u"regexp"_s, u"pattern"_s, u"match"_s, u"replace"_s, u"grep"_s}},
        {K::sql, {u"prettify"_s, u"beautify"_s, u"query"_s, u"postgres"_s, u"postgresql"_s, u"mysql"_s,
                  u"sqlite"_s, u"lint"_s, u"validate"_s}},
        {K::markdown, {u"md"_s, u"readme"_s, u"render"_s, u"commonmark"_s, u"gfm"_s}},
        {K::html, {u"prettify"_s, u"beautify"_s, u"indent"_s, u"markup"_s, u"tidy"_s}},
        {K::ocr, {u"ocr"_s, u"image"_s, u"screenshot"_s, u"photo"_s, u"picture"_s, u"scan"_s, u"recognize"_s,
                  u"recognise"_s}},
        {K::curl, {u"request"_s, u"http"_s, u"fetch"_s, u"axios"_s, u"python"_s, u"requests"_s, u"httpie"_s,
                   u"snippet"_s, u"code"_s}},
        {K::http, {u"request"_s, u"response"_s, u"headers"_s, u"raw"_s, u"message"_s}},
        {K::openAPI, {u"swagger"_s, u"spec"_s, u"api"_s, u"rest"_s, u"endpoints"_s}},
        {K::webhook, {u"signature"_s, u"github"_s, u"stripe"_s, u"slack"_s, u"hmac"_s, u"verify"_s,
                      u"payload"_s}},
        {K::url, {u"uri"_s, u"link"_s, u"query"_s, u"string"_s, u"percent"_s, u"encode"_s, u"decode"_s,
                  u"parse"_s}},
        {K::httpStatus, {u"status"_s, u"code"_s, u"codes"_s, u"404"_s, u"500"_s, u"error"_s}},
        {K::mime, {u"content"_s, u"type"_s, u"media"_s, u"extension"_s, u"magic"_s, u"file"_s}},
        {K::cidr, {u"subnet"_s, u"ip"_s, u"ipv4"_s, u"ipv6"_s, u"netmask"_s, u"mask"_s, u"network"_s,
                   u"range"_s}},
        {K::jwt, {u"token"_s, u"decode"_s, u"bearer"_s, u"jws"_s, u"claims"_s}},
        {K::jwtBuilder, {u"token"_s, u"sign"_s, u"create"_s, u"encode"_s, u"jws"_s, u"claims"_s}},
        {K::oauth, {u"oidc"_s, u"openid"_s, u"authorization"_s, u"pkce"_s, u"callback"_s, u"login"_s}},
        {K::certificate, {u"x509"_s, u"x.509"_s, u"ssl"_s, u"tls"_s, u"cert"_s, u"crt"_s, u"pem"_s, u"der"_s}},
        {K::pem, {u"asn1"_s, u"der"_s, u"key"_s, u"private"_s, u"public"_s, u"csr"_s, u"pkcs"_s, u"rsa"_s,
                  u"ecdsa"_s}},
        {K::secretScanner, {u"secrets"_s, u"redact"_s, u"mask"_s, u"api"_s, u"key"_s, u"leak"_s,
                            u"credentials"_s, u"password"_s}},
        {K::crypto, {u"hash"_s, u"md5"_s, u"sha"_s, u"sha1"_s, u"sha256"_s, u"sha512"_s, u"sha3"_s,
                     u"checksum"_s, u"digest"_s, u"encrypt"_s, u"decrypt"_s, u"aes"_s}},
        {K::hmac, {u"sign"_s, u"signature"_s, u"sha256"_s, u"mac"_s}},
        {K::base64, {u"base64"_s, u"encode"_s, u"decode"_s, u"escape"_s, u"unescape"_s, u"url"_s, u"html"_s, u"entities"_s,
                     u"unicode"_s}},
        {K::base64Inspector, {u"decode"_s, u"base64url"_s, u"binary"_s, u"data"_s}},
        {K::generators, {u"uuid"_s, u"guid"_s, u"password"_s, u"random"_s, u"lorem"_s, u"ipsum"_s, u"fake"_s,
                         u"nanoid"_s, u"ulid"_s, u"generate"_s, u"secret"_s}},
        {K::identifiers, {u"uuid"_s, u"guid"_s, u"ulid"_s, u"nanoid"_s, u"decode"_s, u"version"_s}},
        {K::color, {u"colour"_s, u"hex"_s, u"rgb"_s, u"hsl"_s, u"oklch"_s, u"css"_s, u"picker"_s}},
        {K::units, {u"measurement"_s, u"length"_s, u"weight"_s, u"temperature"_s, u"bytes"_s, u"size"_s}},
        {K::dateTime, {u"epoch"_s, u"unix"_s, u"timestamp"_s, u"timezone"_s, u"iso"_s, u"8601"_s, u"rfc"_s,
                       u"2822"_s, u"convert"_s}},
        {K::timestamps, {u"epoch"_s, u"unix"_s, u"dates"_s, u"find"_s}},
        {K::logs, {u"syslog"_s, u"nginx"_s, u"apache"_s, u"access"_s, u"filter"_s, u"lnav"_s}},
        {K::jsonLogs, {u"jsonl"_s, u"ndjson"_s, u"structured"_s, u"lines"_s}},
        {K::stackTrace, {u"traceback"_s, u"exception"_s, u"crash"_s, u"panic"_s, u"backtrace"_s, u"error"_s}},
        {K::gitPatch, {u"patch"_s, u"diff"_s, u"commit"_s, u"format-patch"_s}},
        {K::cron, {u"crontab"_s, u"schedule"_s, u"job"_s}},
        {K::environment, {u"env"_s, u"dotenv"_s, u"export"_s, u"shell"_s}},
        {K::envDiff, {u"env"_s, u"dotenv"_s, u"compare"_s, u"missing"_s}},
        {K::compose, {u"docker-compose"_s, u"containers"_s, u"services"_s, u"yaml"_s}},
        {K::kubernetes, {u"k8s"_s, u"kubectl"_s, u"manifest"_s, u"helm"_s, u"pod"_s, u"deployment"_s}},
        {K::permissions, {u"chmod"_s, u"octal"_s, u"mode"_s, u"rwx"_s, u"umask"_s, u"file"_s}},
    };
    // A kind without an entry gets an empty list rather than an error, so a forgotten entry shows
    // only as a tool that has no extra search words.
    return table.value(kind);
}

} // namespace

// A new tool needs a place here to get a row: ordered() takes its kinds from nowhere else, and
// forTool() answers with the first row for a kind left out. A kind named twice would get two rows.
const QList<QelToolInfo::Section> &QelToolInfo::sections()
{
    using K = ToolKind;
    // The sections hold 11, 7, 8, 8, 8 and 10 tools, which add up to the 52 rows. Because json
    // comes first, its row is also the one forTool() falls back to.
    static const QList<Section> all{
        {QStringLiteral("Data"),
         {K::json, K::yaml, K::xml, K::toml, K::csv, K::convert, K::jsonSchema, K::jsonQuery, K::xpath,
          K::graphql, K::structuredDiff}},
        {QStringLiteral("Text & Code"), {K::text, K::diff, K::regex, K::sql, K::markdown, K::html, K::ocr}},
        {QStringLiteral("Web & Network"),
         {K::curl, K::http, K::openAPI, K::webhook, K::url, K::httpStatus, K::mime, K::cidr}},
        {QStringLiteral("Security"),
         {K::jwt, K::jwtBuilder, K::oauth, K::certificate, K::pem, K::secretScanner, K::crypto, K::hmac}},
        {QStringLiteral("Encoding & Values"),
         {K::base64, K::base64Inspector, K::generators, K::identifiers, K::color, K::units, K::dateTime,
          K::timestamps}},
        {QStringLiteral("DevOps"),
         {K::logs, K::jsonLogs, K::stackTrace, K::gitPatch, K::cron, K::environment, K::envDiff, K::compose,
          K::kubernetes, K::permissions}},
    };
    return all;
}

const QList<QelToolInfo> &QelToolInfo::ordered()
{
    // The lambda runs once, on the first call, and C++ makes other threads wait until it is done.
    // Calling sections() inside it means that table is ready before the rows are built from it.
    static const QList<QelToolInfo> rows = [] {
        QList<QelToolInfo> built;
        for (const Section &section : sections()) {
            // The values follow the member order id, name, iconKey, keywords. The raw value serves
            // as the icon key, so renaming a kind's raw value also changes which icon is looked
            // up.
            for (ToolKind kind : section.tools)
                built.append({kind, kind.title(), kind.rawValue(), keywordsOf(kind)});
        }
        return built;
    }();
    return rows;
}

// Tests for uuid alone and does not consult sections(), so it also answers true for a kind that
// has been left out there.
bool QelToolInfo::isListed(ToolKind kind)
{
    return kind != ToolKind::uuid;
}

const QelToolInfo &QelToolInfo::forTool(ToolKind kind)
{
    // uuid has no row, so the search runs for generators and the returned row's id is generators,
    // not the kind asked for. The explicit ToolKind gives both branches of the conditional the
    // same type.
    const ToolKind wanted = kind == ToolKind::uuid ? ToolKind(ToolKind::generators) : kind;
    for (const QelToolInfo &row : ordered()) {
        if (row.id == wanted)
            return row;
    }
    // Gives callers a real row to refer to when the kind has none; it relies on the list not being
    // empty.
    return ordered().first();
}

QList<ToolKind> QelToolInfo::defaultFavorites()
{
    return {ToolKind::json, ToolKind::curl, ToolKind::regex};
}

// Filters in stored order. For example, stored ids for json, uuid, json, curl, regex and sql give
// json, curl and regex: uuid is unlisted, the second json is a repeat, and the loop ends at three
// before it reaches sql.
QList<ToolKind> QelToolInfo::favorites(const HostPlatform::UserDefaults &defaults)
{
    const std::optional<QStringList> stored = defaults.stringList(favoritesKey);
    if (!stored)
        return defaultFavorites();
    QList<ToolKind> kinds;
    for (const QString &raw : *stored) {
        const std::optional<ToolKind> kind = ToolKind::fromRawValue(raw);
        // The empty optional must be ruled out first, because the two later tests read through it.
        if (!kind || !isListed(*kind) || kinds.contains(*kind))
            continue;
        kinds.append(*kind);
        // Counts the kinds accepted, not the entries read, so a dropped entry does not use up a
        // place.
        if (kinds.size() == maximumFavorites)
            break;
    }
    return kinds;
}

void QelToolInfo::saveFavorites(const QList<ToolKind> &kinds, HostPlatform::UserDefaults &defaults)
{
    QStringList raw;
    // first() needs a count no larger than the list, hence the smaller of the two numbers: two
    // kinds give 2, five give 3. Repeats and unlisted kinds are written as they come, and
    // favorites() drops them on reading.
    for (ToolKind kind : kinds.first(std::min<qsizetype>(kinds.size(), maximumFavorites)))
        raw.append(kind.rawValue());
    defaults.setValue(favoritesKey, raw);
}

} // namespace DesktopWorkspace
