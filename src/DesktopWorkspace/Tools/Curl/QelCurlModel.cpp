#include "DesktopWorkspace/Tools/Curl/QelCurlModel.h"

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
    m_work.submit(true, [key, text = m_text]() -> std::optional<Built> {
        return Built{key, buildCurlParsed(text, key.format, nowSeconds())};
    });
}

void QelCurlModel::adopt()
{
    const std::optional<Built> &built = m_work.value();
    if (!built || built->key != currentKey())
        return;
    m_cacheKey = built->key;
    m_cached = built->parsed;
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
    m_cached = buildCurlParsed(m_text, m_format, nowSeconds());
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
    return !view.error && m_format != parsedFormat ? view.code : m_text;
}

QString QelCurlModel::snippetExtension() const
{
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
    return QelCurlInspection::code(parsed(), settings());
}

QString QelCurlModel::copyText() const
{
    return QelCurlInspection::copyText(parsed(), settings());
}

QList<int> QelCurlModel::highlightedLines(InspectionTab tab) const
{
    return QelCurlInspection::highlightedLines(parsed(), m_text, tab);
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
    return QelCurlInspection::autoHeaders(parsed());
}

QelCurlStatus QelCurlModel::statusLine() const
{
    return QelCurlInspection::statusLine(parsed(), settings());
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
