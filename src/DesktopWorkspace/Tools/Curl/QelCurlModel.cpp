#include "DesktopWorkspace/Tools/Curl/QelCurlModel.h"

#include "Engines/Curl/QelCurlCode.h"

#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

// From this size a rebuild would stall typing, so it runs in the background.
constexpr qsizetype backgroundBytes = 150'000;
constexpr int pauseMs = 120;

double nowSeconds()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000;
}

} // namespace

QelCurlModel::QelCurlModel(QObject *parent) : QelModel(parent), m_work(std::nullopt, this)
{
    // The empty text's view, so a large first paste shows the empty state until it is read.
    m_cacheKey = currentKey();
    m_cached = buildCurlParsed(m_text, m_format, nowSeconds());
    m_pause.setSingleShot(true);
    m_pause.setInterval(pauseMs);
    connect(&m_pause, &QTimer::timeout, this, &QelCurlModel::submitBuild);
    connect(&m_work, &QelLatestWorkBase::valueChanged, this, &QelCurlModel::adopt);
}

void QelCurlModel::setText(const QString &text)
{
    if (m_text == text)
        return;
    // Everything a new text resets changes before anyone hears of it: an observer reading the
    // parsed view from the change signal must see the new revision, not the previous view.
    m_text = text;
    ++m_textRevision;
    m_large = m_text.size() * 3 >= backgroundBytes && HostPlatform::Text::utf8Length(m_text) >= backgroundBytes;
    m_closedTokens.clear();
    m_showsRawBody = false;
    // The previous text's program and marked lines are stale now; kept, a large command's
    // would stay until the Code tab or a tab's marks are asked for again.
    HostPlatform::releaseInBackground(std::exchange(m_code, std::nullopt));
    HostPlatform::releaseInBackground(std::exchange(m_lines, {}));
    scheduleBuild();
    Q_EMIT changed();
}

void QelCurlModel::setFormat(int format)
{
    if (update(m_format, format))
        scheduleBuild();
}

void QelCurlModel::setOnOpenJWT(std::function<void(const QString &)> handler)
{
    m_onOpenJWT = std::move(handler);
    Q_EMIT changed();
}

void QelCurlModel::scheduleBuild()
{
    if (m_large)
        m_pause.start();
    else
        m_pause.stop();
}

void QelCurlModel::submitBuild()
{
    const Key key = currentKey();
    if (m_cacheKey == key || m_submitted == key)
        return;
    m_submitted = key;
    QelCurlSettings codeSettings = settings();
    codeSettings.inspectionTab = InspectionTab::code;
    m_work.submit(true, [key, text = m_text, codeSettings]() -> std::optional<Built> {
        Built built{key, buildCurlParsed(text, key.format, nowSeconds())};
        for (const InspectionTab tab : {InspectionTab::params, InspectionTab::auth, InspectionTab::headers,
                                        InspectionTab::body, InspectionTab::options, InspectionTab::code})
            built.lines.insert(tab, QelCurlInspection::highlightedLines(built.parsed, text, tab));
        const QString code = QelCurlInspection::code(built.parsed, codeSettings);
        built.code = {{key, codeSettings.codeTarget, codeSettings.envSecrets}, code,
                      QelCurlInspection::codeStatus(code, codeSettings.codeTarget)};
        QelCurlSettings inspection = codeSettings;
        inspection.inspectionTab.reset();
        built.status = QelCurlInspection::statusLine(built.parsed, inspection);
        built.autoHeaders = QelCurlInspection::autoHeaders(built.parsed);
        return built;
    });
}

void QelCurlModel::adopt()
{
    // Taken, not read: a view kept by the runner too would outlive the text it was built for.
    std::optional<Built> built = m_work.takeValue();
    if (!built || built->key != currentKey()) {
        HostPlatform::releaseInBackground(std::move(built));
        return;
    }
    m_cacheKey = built->key;
    // The view this one replaces may hold a large body's value and programs; freeing
    // them here would hold the main thread for tens of milliseconds.
    HostPlatform::releaseInBackground(std::exchange(m_cached, std::move(built->parsed)));
    m_linesKey = built->key;
    m_lines = std::move(built->lines);
    m_code = std::move(built->code);
    m_status = {built->key, std::move(built->status)};
    m_autoHeaders = {built->key, std::move(built->autoHeaders)};
    m_submitted.reset();
    Q_EMIT changed();
}

bool QelCurlModel::isBuilding() const
{
    return m_cacheKey != currentKey() && m_large;
}

const QelCurlModel::Parsed &QelCurlModel::parsed() const
{
    const Key key = currentKey();
    if (m_cacheKey == key || m_large)
        return m_cached;
    m_cacheKey = key;
    HostPlatform::releaseInBackground(std::exchange(m_cached, buildCurlParsed(m_text, m_format, nowSeconds())));
    return m_cached;
}

QelCurlSettings QelCurlModel::settings() const
{
    return {m_text, m_inspectionTab, m_showsRawBody, m_format, m_codeTarget, m_envSecrets};
}

QString QelCurlModel::copyLabel() const
{
    if (parsed().error || m_format < fetchFormat || m_format > httpieFormat)
        return u"Copy cURL"_s;
    return u"Copy "_s + curlFormatName(m_format);
}

QString QelCurlModel::outputText() const
{
    const Parsed &view = parsed();
    if (view.error)
        return m_text;
    if (m_format != parsedFormat)
        return view.code;
    // The Code tab shows the program made of the command: that, not the command, is its result.
    return effectiveTab() == InspectionTab::code ? code() : m_text;
}

QString QelCurlModel::snippetExtension() const
{
    // The Code tab's program is what is saved, in its own language.
    if (m_format == parsedFormat && !parsed().error && effectiveTab() == InspectionTab::code)
        return QelCurlCode::fileExtension(QelCurlCode::targetAt(m_codeTarget));
    switch (m_format) {
    case fetchFormat: return u"js"_s;
    case pythonFormat: return u"py"_s;
    default: return u"sh"_s;
    }
}

QelCurlModel::InspectionTab QelCurlModel::effectiveTab() const
{
    return QelCurlInspection::effectiveTab(parsed(), settings());
}

QList<QelCurlModel::Row> QelCurlModel::rows(InspectionTab tab) const
{
    return QelCurlInspection::rows(parsed(), tab);
}

std::optional<int> QelCurlModel::tabCount(InspectionTab tab) const
{
    return QelCurlInspection::tabCount(parsed(), tab);
}

QString QelCurlModel::bodyText() const
{
    return QelCurlInspection::bodyText(parsed(), settings());
}

QString QelCurlModel::code() const
{
    const Parsed &view = parsed();
    const CodeKey key{*m_cacheKey, m_codeTarget, m_envSecrets};
    if (!m_code || m_code->key != key) {
        QString text = QelCurlInspection::code(view, settings());
        QelCurlStatus status = QelCurlInspection::codeStatus(text, m_codeTarget);
        m_code = {key, std::move(text), std::move(status)};
    }
    return m_code->text;
}

QString QelCurlModel::copyText() const
{
    const Parsed &view = parsed();
    if (!view.error && m_format == parsedFormat && effectiveTab() == InspectionTab::code)
        return code();
    return QelCurlInspection::copyText(view, settings());
}

QList<int> QelCurlModel::highlightedLines(InspectionTab tab) const
{
    const Parsed &view = parsed();
    if (m_linesKey != m_cacheKey) {
        m_linesKey = m_cacheKey;
        m_lines.clear();
    }
    // The lines of the text the view was read from: while a large command is being read
    // again, the text has moved on and the view has not.
    if (const auto found = m_lines.constFind(tab); found != m_lines.cend())
        return *found;
    if (m_large && m_cacheKey != currentKey())
        return {};
    return *m_lines.insert(tab, QelCurlInspection::highlightedLines(view, m_text, tab));
}

QString QelCurlModel::impliedMethod() const
{
    return QelCurlInspection::impliedMethod(parsed().request);
}

QList<QelCurlModel::OptionRow> QelCurlModel::optionRows() const
{
    return QelCurlInspection::optionRows(parsed().request);
}

QList<QelCurlDefaultRow> QelCurlModel::defaultRows() const
{
    return QelCurlInspection::defaultRows(parsed().request);
}

QelCurlModel::AuthInfo QelCurlModel::authInfo() const
{
    return QelCurlInspection::authInfo(parsed());
}

QList<QelCurlModel::AutoHeader> QelCurlModel::autoHeaders() const
{
    const Parsed &view = parsed();
    if (!m_autoHeaders || m_autoHeaders->first != *m_cacheKey)
        m_autoHeaders = {*m_cacheKey, QelCurlInspection::autoHeaders(view)};
    return m_autoHeaders->second;
}

QelCurlStatus QelCurlModel::statusLine() const
{
    const Parsed &view = parsed();
    if (!view.error && m_inspectionTab == InspectionTab::code) {
        code();
        return m_code->status;
    }
    // Off the Code tab the status follows the view alone.
    if (!m_status || m_status->first != *m_cacheKey) {
        QelCurlSettings inspection = settings();
        inspection.inspectionTab.reset();
        m_status = {*m_cacheKey, QelCurlInspection::statusLine(view, inspection)};
    }
    return m_status->second;
}

void QelCurlModel::fixMissingQuote()
{
    if (const auto fixed = QelCurlInspection::fixedMissingQuote(parsed(), m_text))
        setText(*fixed);
}

QList<QelCurlShare::Secret> QelCurlModel::secrets() const
{
    return QelCurlShare::detectSecrets(m_text, parsed());
}

} // namespace DesktopWorkspace
