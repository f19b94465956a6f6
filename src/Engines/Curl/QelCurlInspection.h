#pragma once

#include "Engines/Curl/QelCurlTool.h"
#include "Engines/Text/QelStatusTone.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace DesktopWorkspace {

enum class QelCurlInspectionTab { params, auth, headers, body, options, code };

// An option of the command explained for the Options tab.
struct QelCurlOptionRow
{
    int id = 0;
    QString flag;
    QString value;
    QString meaning;
    bool notNeeded = false; // an explicit method curl would pick anyway
    bool operator==(const QelCurlOptionRow &) const = default;
};

// A header curl sends though the command never names it.
struct QelCurlAutoHeader
{
    int id = 0;
    QString name;
    QString value;
    QString note;
    bool operator==(const QelCurlAutoHeader &) const = default;
};

struct QelCurlDefaultRow
{
    QString label;
    QString value;
    std::optional<bool> state;
    bool operator==(const QelCurlDefaultRow &) const = default;
};

// How the command authenticates, and what a live credential warns of.
struct QelCurlAuthInfo
{
    enum class Kind { none, bearer, basic, apiKey, cookie, query, other };
    enum class Tone { warning, info };
    using Warning = std::pair<Tone, QString>;

    Kind kind = Kind::none;
    QString title = QStringLiteral("No Auth");
    QString header;   // the header, cookie or parameter that carries it
    QString secret;
    std::optional<QelCurlToken> token;
    QString username;
    QString password;
    QString sentAs;   // Basic only, masked
    QList<Warning> warnings;

    QStringList warningTexts() const;
    // Title, token, user name, password, masked form and tones are not compared.
    bool operator==(const QelCurlAuthInfo &other) const
    {
        return kind == other.kind && header == other.header && secret == other.secret
            && warningTexts() == other.warningTexts();
    }
};

struct QelCurlStatus
{
    QString text;
    QStringList facts;
    QelStatusTone tone = QelStatusTone::none;
    bool operator==(const QelCurlStatus &) const = default;
};

// The screen's choices the inspection reads besides the parsed view.
struct QelCurlSettings
{
    QString text;
    std::optional<QelCurlInspectionTab> inspectionTab;
    bool showsRawBody = false;
    int format = 0;
    int codeTarget = 0;
    bool envSecrets = true;
};

// What the curl tool's tabs, ribbon and status line show of one parsed command.
namespace QelCurlInspection {

QString rawValue(QelCurlInspectionTab tab);
QString title(QelCurlInspectionTab tab);
std::optional<QelCurlInspectionTab> tabFromRawValue(QStringView raw);
QelCurlInspectionTab effectiveTab(const QelCurlParsed &parsed, const QelCurlSettings &settings);

QList<QelCurlRow> rows(const QelCurlParsed &parsed, QelCurlInspectionTab tab);
std::optional<int> tabCount(const QelCurlParsed &parsed, QelCurlInspectionTab tab);
QString bodyText(const QelCurlParsed &parsed, const QelCurlSettings &settings);
QString code(const QelCurlParsed &parsed, const QelCurlSettings &settings);
QString copyText(const QelCurlParsed &parsed, const QelCurlSettings &settings);
QList<int> highlightedLines(const QelCurlParsed &parsed, const QString &text, QelCurlInspectionTab tab);

QString impliedMethod(const QelCurlRequest &request);
QList<QelCurlOptionRow> optionRows(const QelCurlRequest &request);
QList<QelCurlDefaultRow> defaultRows(const QelCurlRequest &request);

QelCurlAuthInfo authInfo(const QelCurlParsed &parsed);
QList<QelCurlRow> authRows(const QList<QelCurlRow> &query, const QList<QelCurlRow> &headers,
                           const QList<QelCurlRow> &cookies);
QList<QelCurlAuthInfo::Warning> liveTokenWarnings(const std::optional<QelCurlToken> &token, const QString &secret);

QList<QelCurlAutoHeader> autoHeaders(const QelCurlParsed &parsed);

QString errorTitle(const QString &message);
QelCurlStatus statusLine(const QelCurlParsed &parsed, const QelCurlSettings &settings);
// The Code tab's status for its generated code.
QelCurlStatus codeStatus(const QString &code, int codeTarget);
// The text with its open quote closed, or none when nothing was left open.
std::optional<QString> fixedMissingQuote(const QelCurlParsed &parsed, const QString &text);

} // namespace QelCurlInspection

} // namespace DesktopWorkspace
