#pragma once

#include "Engines/Log/QelLogLine.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace DesktopWorkspace {

// A typed filter of the Logs tool such as status>=500, taken from the search text or held
// by the model.
struct QelLogFieldFilter
{
    enum class Operator { contains, equals, notEquals, greater, greaterOrEqual, less, lessOrEqual };
    static QString operatorText(Operator op); // ":", "=", "!=", ">", ">=", "<", "<="

    QString field; // as typed; case and aliases are resolved when an entry is tested
    Operator op = Operator::contains;
    QString value;

    // field, operator and value, the value quoted when it holds a space
    QString id() const;
    bool matches(const QelLogLine &line) const;

    struct Extracted
    {
        QList<QelLogFieldFilter> filters;
        QString freeText; // the other tokens joined by single spaces
    };
    static QStringList tokenize(QStringView text);
    // `known`: lower-case field names found in the log (with the standard ones).
    static Extracted extract(QStringView text, const QSet<QString> &known);
    static std::optional<double> numericValue(QStringView text);
    // The lower-cased name through the alias table ("msg" is "message").
    static QString canonicalName(QStringView name);

    // matches() with the field's name resolved and the value's number read once, for
    // testing many entries.
    class Test
    {
    public:
        explicit Test(const QelLogFieldFilter &filter);
        bool operator()(const QelLogLine &line) const;

    private:
        Operator m_op;
        QString m_value;
        QString m_name;      // the name lower-cased, for members of `extra`
        QString m_canonical; // through the alias table
        std::optional<double> m_number;
    };

    friend bool operator==(const QelLogFieldFilter &, const QelLogFieldFilter &) = default;
};

size_t qHash(const QelLogFieldFilter &filter, size_t seed = 0);

} // namespace DesktopWorkspace
