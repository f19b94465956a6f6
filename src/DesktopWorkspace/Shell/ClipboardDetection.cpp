/*
 * Decides whether a piece of text is worth offering to a tool and builds that offer. The settings
 * functions keep the category switches, the chosen reaction and the list of ignored applications
 * in UserDefaults. detect() classifies the text, checks the switch of its category and fills in
 * the tool, the verb, a short detail line and sometimes a conversion. It does not consult
 * shouldIgnore(), isIgnored() or the chosen reaction, so a caller has to apply those itself.
 * Nothing is kept between calls, and the current time is passed in.
 */
#include "DesktopWorkspace/Shell/ClipboardDetection.h"

#include "Engines/Curl/CurlParser.h"
#include "DesignSystem/LibraryIcon.h"
#include "Engines/JSON/QelJSON.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "HostPlatform/ByteCountFormatter.h"
#include "HostPlatform/Text.h"
#include "HostPlatform/UserDefaults.h"

#include <QMimeData>

#include <cmath>

namespace DesktopWorkspace {

namespace ClipboardDetectionSettings {

namespace {

const QString actionKey = QStringLiteral("quillbox.clipboard.action");
const QString ignoredAppsKey = QStringLiteral("quillbox.clipboard.ignoredApps");

// Gives each category its own key, made of the shared prefix, a dot and the raw value, so the one
// for cURL ends in ".curl".
QString enabledKey(Category category)
{
    return QString::fromUtf16(detectKeyPrefix) + u'.' + rawValue(category);
}

} // namespace

// These strings are part of the stored keys: renaming one would leave the user's earlier choice
// unread and bring the default back. The return after the switch serves only a value outside the
// enum.
QString rawValue(Category category)
{
    switch (category) {
    case Category::structured: return QStringLiteral("structured");
    case Category::encoded: return QStringLiteral("encoded");
    case Category::curl: return QStringLiteral("curl");
    case Category::logs: return QStringLiteral("logs");
    }
    return {};
}

QString title(Category category)
{
    switch (category) {
    case Category::structured: return QStringLiteral("JSON, YAML, XML, TOML");
    case Category::encoded: return QStringLiteral("JWT, Base64, URL");
    case Category::curl: return QStringLiteral("cURL commands");
    case Category::logs: return QStringLiteral("Logs and stack traces");
    }
    return {};
}

// Groups the paste targets under the switch that governs them. JSON log lines follow the logs
// switch and not the structured one. A target without a group gives no value, and detect() then
// offers nothing for it, so a new target must be listed here to be offered.
std::optional<Category> category(QelPasteTarget target)
{
    switch (QelPasteTarget::Value(target)) {
    case QelPasteTarget::json:
    case QelPasteTarget::openAPI:
    case QelPasteTarget::yaml:
    case QelPasteTarget::xml:
    case QelPasteTarget::csv:
    case QelPasteTarget::toml:
    case QelPasteTarget::jsonSchema:
    case QelPasteTarget::compose:
    case QelPasteTarget::kubernetes:
        return Category::structured;
    case QelPasteTarget::jwt:
    case QelPasteTarget::base64:
    case QelPasteTarget::base64Inspector:
    case QelPasteTarget::url:
        return Category::encoded;
    case QelPasteTarget::curl:
    case QelPasteTarget::http:
        return Category::curl;
    case QelPasteTarget::logs:
    case QelPasteTarget::stackTrace:
    case QelPasteTarget::jsonLogs:
        return Category::logs;
    default:
        return std::nullopt;
    }
}

QString rawValue(Action action)
{
    return action == Action::open ? QStringLiteral("open") : QStringLiteral("prompt");
}

QString title(Action action)
{
    return action == Action::open ? QStringLiteral("Open the tool") : QStringLiteral("Show a prompt");
}

QList<IgnoredApp> defaultIgnoredApps()
{
    return {
        {QStringLiteral("com.1password.1password"), QStringLiteral("1Password")},
        {QStringLiteral("com.agilebits.onepassword7"), QStringLiteral("1Password 7")},
        {QStringLiteral("com.apple.keychainaccess"), QStringLiteral("Keychain")},
        {QStringLiteral("com.apple.Passwords"), QStringLiteral("Passwords")},
    };
}

bool isEnabled(Category category, const HostPlatform::UserDefaults &defaults)
{
    // Until the user has chosen, every category is on except logs. A stored false is a value too
    // and is not replaced by the default.
    return defaults.boolValue(enabledKey(category)).value_or(category != Category::logs);
}

void setEnabled(Category category, bool enabled, HostPlatform::UserDefaults &defaults)
{
    defaults.setValue(enabledKey(category), enabled);
}

Action action(const HostPlatform::UserDefaults &defaults)
{
    // Anything other than exactly "open", a missing value included, means the prompt.
    return defaults.stringValue(actionKey) == u"open" ? Action::open : Action::prompt;
}

void setAction(Action action, HostPlatform::UserDefaults &defaults)
{
    defaults.setValue(actionKey, rawValue(action));
}

// Reads the list as a whole or not at all: one entry without a string for both fields discards the
// others and brings the defaults back. A stored empty array is valid and returns an empty list, so
// a user who removed every application does not get the defaults again.
QList<IgnoredApp> ignoredApps(const HostPlatform::UserDefaults &defaults)
{
    const QVariant stored = defaults.value(ignoredAppsKey);
    if (!stored.isValid())
        return defaultIgnoredApps();
    const auto document = QelJSON::parseUtf8(stored.toByteArray());
    if (!document || !document->isArray())
        return defaultIgnoredApps();
    QList<IgnoredApp> apps;
    for (const QelJSON &entry : document->items()) {
        const QelJSON *bundleID = entry.find(u"bundleID");
        const QelJSON *name = entry.find(u"name");
        if (!bundleID || !bundleID->isString() || !name || !name->isString())
            return defaultIgnoredApps();
        apps.append({bundleID->toString(), name->toString()});
    }
    return apps;
}

// Writes the same two field names that ignoredApps() looks for. An empty list is stored as an
// array with no entries, which keeps it distinct from a list never saved.
void setIgnoredApps(const QList<IgnoredApp> &apps, HostPlatform::UserDefaults &defaults)
{
    QelJSON::Array array;
    for (const IgnoredApp &app : apps) {
        array.append(QelJSON(QelJSON::Object{{QelJSON::Key(QStringLiteral("bundleID")), QelJSON(app.bundleID)},
                                             {QelJSON::Key(QStringLiteral("name")), QelJSON(app.name)}}));
    }
    QByteArray bytes;
    QelJSON::writeUtf8(QelJSON(std::move(array)), bytes);
    defaults.setValue(ignoredAppsKey, bytes);
}

// An unknown source application is not ignored. The identifier must match exactly, letter case
// included; the display name plays no part.
bool isIgnored(const std::optional<QString> &bundleID, const HostPlatform::UserDefaults &defaults)
{
    if (!bundleID)
        return false;
    const QList<IgnoredApp> apps = ignoredApps(defaults);
    return std::any_of(apps.cbegin(), apps.cend(), [&](const IgnoredApp &app) { return app.bundleID == *bundleID; });
}

} // namespace ClipboardDetectionSettings

QString ClipboardDetection::iconKey() const
{
    return DesignSystem::LibraryIcon::toolKey(toolID);
}

namespace ClipboardDetector {

namespace {

// Counted in UTF-8 bytes, not characters: 400,000 characters of three bytes each come to 1,200,000
// and are refused, while exactly 1,000,000 bytes still pass.
constexpr qsizetype kLargestText = 1000000;

// Token parts use the URL form of Base64 without padding, so the two differing characters are
// mapped back and the length is filled up to a multiple of four: a piece of 6 characters gets two
// equals signs. Decoding is strict, and JSON that is not an object counts as a failure too.
std::optional<QelJSON> decodedTokenPart(QString piece)
{
    piece.replace(u'-', u'+').replace(u'_', u'/');
    while (piece.size() % 4 != 0)
        piece += u'=';
    const auto bytes = QByteArray::fromBase64Encoding(piece.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return std::nullopt;
    auto value = QelJSON::parseUtf8(*bytes);
    if (!value || !value->isObject())
        return std::nullopt;
    return *value;
}

// Only a count of one stays singular, which gives "1 key", "3 keys" and "0 lines".
QString counted(qsizetype count, const QString &noun)
{
    return QString::number(count) + u' ' + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

// For the first three markers their presence is enough and their data is not read. The last hint
// counts only when its data is exactly "secret".
bool shouldIgnore(const QMimeData &content)
{
    const QStringList formats = content.formats();
    for (const char *marker : {"org.nspasteboard.ConcealedType", "org.nspasteboard.TransientType",
                               "org.nspasteboard.AutoGeneratedType"}) {
        if (formats.contains(QString::fromLatin1(marker)))
            return true;
    }
    // KDE's clipboard and the password managers that follow it mark secrets this way.
    return content.data(QStringLiteral("x-kde-passwordManagerHint")) == "secret";
}

// Returns no value whenever there is nothing to offer: the text is too large, not recognised, in
// no category, or in one switched off. The size test comes first so that a huge text is never
// classified or parsed.
std::optional<ClipboardDetection> detect(const QString &text, const QDateTime &now,
                                         const HostPlatform::UserDefaults &defaults)
{
    if (HostPlatform::Text::utf8Length(text) > kLargestText)
        return std::nullopt;
    const auto detected = QelPasteTarget::detect(text);
    if (!detected)
        return std::nullopt;
    const QelPasteTarget target = detected->target;
    const auto category = ClipboardDetectionSettings::category(target);
    if (!category || !ClipboardDetectionSettings::isEnabled(*category, defaults))
        return std::nullopt;
    const QelToolInfo &tool = QelToolInfo::forTool(target.tool());
    ClipboardDetection detection{target.title(), tool.id.rawValue(), tool.name, detail(target, text, now),
                                 QStringLiteral("Open"), std::nullopt};
    // Adjusts the offer built above, which starts with the verb "Open" and no conversion. Targets
    // that fall to the default keep both, as CSV does.
    switch (QelPasteTarget::Value(target)) {
    case QelPasteTarget::jwt:
    case QelPasteTarget::base64:
    case QelPasteTarget::base64Inspector:
    case QelPasteTarget::url:
        detection.verb = QStringLiteral("Decode");
        break;
    case QelPasteTarget::curl:
    case QelPasteTarget::http:
        detection.verb = QStringLiteral("Inspect");
        break;
    case QelPasteTarget::json:
        detection.conversion = ClipboardConversion{1, 1, QStringLiteral("Convert to YAML")};
        break;
    case QelPasteTarget::yaml:
        detection.conversion = ClipboardConversion{2, 0, QStringLiteral("Convert to JSON")};
        break;
    case QelPasteTarget::toml:
        detection.conversion = ClipboardConversion{3, 0, QStringLiteral("Convert to JSON")};
        break;
    case QelPasteTarget::xml:
        detection.conversion = ClipboardConversion{4, 0, QStringLiteral("Convert to JSON")};
        break;
    default:
        break;
    }
    return detection;
}

// Tries a summary suited to the target first. When that fails, or the JSON key count is zero,
// control drops to the size and line count at the end, so there is text for every target.
QString detail(QelPasteTarget target, const QString &text, const QDateTime &now)
{
    const QString size = HostPlatform::formatFileByteCount(HostPlatform::Text::utf8Length(text));
    if (target == QelPasteTarget::curl) {
        if (auto summary = curlSummary(text))
            return *summary;
    } else if (target == QelPasteTarget::jwt) {
        if (auto summary = jwtSummary(text, now))
            return *summary;
    } else if (target == QelPasteTarget::json) {
        if (const auto keys = jsonKeyCount(text); keys && *keys > 0)
            return size + QStringLiteral(" \u00b7 ") + counted(*keys, QStringLiteral("key"));
    }
    // Empty lines are not counted: "a\n\nb\n" splits into two parts and reads "2 lines". A line
    // holding only spaces still counts.
    const qsizetype lines = QStringView(text).split(u'\n', Qt::SkipEmptyParts).size();
    return size + QStringLiteral(" \u00b7 ") + counted(lines, QStringLiteral("line"));
}

// Needs exactly three pieces, with the first two decoding to JSON objects. The third is only
// counted, not decoded, so the summary says nothing about the signature.
std::optional<QString> jwtSummary(const QString &text, const QDateTime &now)
{
    QString token = HostPlatform::Text::trimmedWhitespaceAndNewlines(text).toString();
    // The prefix is removed only when white space follows it. "Bearer" and three spaces move the
    // end to 9, and those nine characters go; without a space the end stays at 6 and the text is
    // left whole.
    if (token.startsWith(u"Bearer")) {
        qsizetype end = 6;
        while (end < token.size() && token[end].isSpace())
            ++end;
        if (end > 6)
            token.remove(0, end);
    }
    const QStringList pieces = token.split(u'.');
    if (pieces.size() != 3)
        return std::nullopt;
    const auto header = decodedTokenPart(pieces[0]);
    const auto payload = decodedTokenPart(pieces[1]);
    if (!header || !payload)
        return std::nullopt;
    if (const QelJSON *exp = payload->find(u"exp"); exp && exp->isNumber()) {
        // The claim is in seconds and the clock in milliseconds. With exp at 1,000,000 and the
        // clock at 999,100,000 the difference is 900 seconds, shown as "Expires in 15 min". A
        // difference of exactly zero still counts as not expired.
        const double remaining = exp->toNumber() - double(now.toMSecsSinceEpoch()) / 1000;
        if (remaining >= 0)
            return QStringLiteral("Expires in ") + duration(remaining);
        return QStringLiteral("Expired ") + duration(-remaining) + QStringLiteral(" ago");
    }
    // Also reached when exp is present but not a number. The algorithm is named only here, never
    // beside an expiry time.
    QString summary = QStringLiteral("No expiry");
    if (const QelJSON *alg = header->find(u"alg"); alg && alg->isString())
        summary += QStringLiteral(" \u00b7 ") + alg->toString();
    return summary;
}

// Gives the method in capitals, followed by the host when the address has one. No value means the
// text did not parse, and detail() then shows its size and lines.
std::optional<QString> curlSummary(const QString &text)
{
    const auto parsed = CurlFeature::CurlParser::parse(text);
    if (!parsed)
        return std::nullopt;
    QString summary = parsed->request.method.toUpper();
    if (const QString host = parsed->request.url.host(); !host.isEmpty())
        summary += QStringLiteral(" \u00b7 ") + host;
    return summary;
}

// No value means the text is not valid JSON, which is different from a count of zero, though
// detail() treats both alike.
std::optional<qsizetype> jsonKeyCount(const QString &text)
{
    const auto value = QelJSON::parseUtf8(text.toUtf8());
    if (!value)
        return std::nullopt;
    return QelJSON::memberCount(*value);
}

// Expects a span that is not negative, which is why jwtSummary() flips the sign for expired
// tokens; a negative one would read "0 s". Each unit is chosen after rounding: 29 seconds stay "29
// s", 30 round up to "1 min", and 3570 round to 60 minutes and so become "1 h".
QString duration(double seconds)
{
    const double minutes = std::round(seconds / 60);
    if (minutes < 1)
        return QString::number(qMax<qint64>(0, qint64(seconds))) + QStringLiteral(" s");
    if (minutes <= 59)
        return QString::number(qint64(minutes)) + QStringLiteral(" min");
    const double hours = std::round(seconds / 3600);
    // Hours run up to 47, so days start at 47.5 hours: 171,000 seconds round to 48 hours and then
    // to "2 days". The result is never a single day, so the plural needs no test.
    if (hours <= 47)
        return QString::number(qint64(hours)) + QStringLiteral(" h");
    return QString::number(qint64(std::round(seconds / 86400))) + QStringLiteral(" days");
}

} // namespace ClipboardDetector

} // namespace DesktopWorkspace
