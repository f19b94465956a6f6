#pragma once

#include "Engines/Log/QelLogLine.h"
#include "HostPlatform/Regex.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>
#include <utility>

namespace HostPlatform {
class UserDefaults;
}

namespace DesktopWorkspace {

enum class QelLogTimeFormat { automatic, iso8601, unixSeconds, unixMilliseconds, clock };

namespace QelLogTimeFormats {
inline constexpr std::array allCases{QelLogTimeFormat::automatic, QelLogTimeFormat::iso8601,
                                     QelLogTimeFormat::unixSeconds, QelLogTimeFormat::unixMilliseconds,
                                     QelLogTimeFormat::clock};
QString rawValue(QelLogTimeFormat format);
std::optional<QelLogTimeFormat> fromRawValue(QStringView raw);
} // namespace QelLogTimeFormats

class QelLogRuleCompiled;

// A log line layout the user teaches the Logs tool: one pattern per field, each matched
// anywhere in the line; a line all of them match becomes an entry of this rule.
struct QelLogRule
{
    enum class Field { time, level, source, message };
    static constexpr std::array allFields{Field::time, Field::level, Field::source, Field::message};
    static QString title(Field field); // "Time", "Level", "Source", "Message"

    QUuid id = QUuid::createUuid();
    QString name = QStringLiteral("New rule");
    QString sample;
    bool isEnabled = true;
    QString time;
    QString level;
    QString source;
    QString message;
    QelLogTimeFormat timeFormat = QelLogTimeFormat::automatic;

    const QString &pattern(Field field) const;
    QString &pattern(Field field);
    bool hasPattern() const;

    using Captures = QMap<Field, QString>;

    using Compiled = QelLogRuleCompiled;

    // Absent for a disabled rule, one without a pattern, or one whose pattern fails.
    std::optional<Compiled> compile() const;
    // The (time shown, timestamp) pair of a captured time text.
    static std::pair<QString, QString> parseTime(QStringView text, QelLogTimeFormat format);
    // The editor's preview of what `field` captures in `sample`.
    QString previewCapture(Field field, QStringView sample) const;

    // Stored as the UTF-8 JSON text of an array under "logViewer.rules". Objects that fail
    // to decode are skipped, so one damaged rule does not cost the others.
    static QList<QelLogRule> loadAll(const HostPlatform::UserDefaults &defaults);
    static QList<QelLogRule> decodeAll(QByteArrayView json);
    static void saveAll(const QList<QelLogRule> &rules, HostPlatform::UserDefaults &defaults);
    static QByteArray encodeAll(const QList<QelLogRule> &rules);

    friend bool operator==(const QelLogRule &, const QelLogRule &) = default;
};

// A rule ready for matching.
class QelLogRuleCompiled
{
public:
    const QelLogRule &rule() const { return m_rule; }
    // Absent unless every pattern matches. A match that runs past its time limit counts
    // as no match, so one backtracking pattern cannot hang a parse.
    std::optional<QelLogRule::Captures> captures(QStringView line) const;
    QelLogLine makeLine(const QelLogRule::Captures &captures, const QString &raw, int id) const;

private:
    friend struct QelLogRule;
    QelLogRule m_rule;
    QList<std::pair<QelLogRule::Field, HostPlatform::Regex>> m_regexes;
};

// How long one user pattern may take on one line.
inline constexpr int kQelLogRuleMatchLimitMs = 50;

size_t qHash(const QelLogRule &rule, size_t seed = 0);

// A level capture as stored in the entry ("[warn]" gives "WARN", the empty text "INFO").
QString normalizeLogLevel(QStringView text);

} // namespace DesktopWorkspace
