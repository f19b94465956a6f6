#pragma once

#include "Engines/JSON/QelJSON.h"

#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QSharedData>
#include <QString>
#include <QUuid>

#include <optional>

namespace DesktopWorkspace {

// What a user rule adds to the entry it makes. Few entries come from a rule, so an entry
// holds this behind one pointer rather than in its own bytes.
struct QelLogRuleOrigin : QSharedData
{
    QString component; // captured by the rule
    QString rule;      // the rule's name
    QUuid ruleID;

    friend bool operator==(const QelLogRuleOrigin &a, const QelLogRuleOrigin &b)
    {
        return a.component == b.component && a.rule == b.rule && a.ruleID == b.ruleID;
    }
};

// An entry's rule origin, null for an entry no rule made; copies share it, and two are
// equal when they hold the same.
class QelLogRuleOriginRef
{
public:
    QelLogRuleOriginRef() = default;
    explicit QelLogRuleOriginRef(QelLogRuleOrigin origin) : m_origin(new QelLogRuleOrigin(std::move(origin))) {}

    explicit operator bool() const { return bool(m_origin); }
    const QelLogRuleOrigin *operator->() const { return m_origin.data(); }
    const QelLogRuleOrigin &operator*() const { return *m_origin; }

    friend bool operator==(const QelLogRuleOriginRef &a, const QelLogRuleOriginRef &b)
    {
        return a.m_origin == b.m_origin || (a.m_origin && b.m_origin && *a.m_origin == *b.m_origin);
    }

private:
    QExplicitlySharedDataPointer<const QelLogRuleOrigin> m_origin;
};

// The request texts of an entry, empty where the line names none.
struct QelLogRequestFields
{
    QString method;
    QString path;
    QString trace;

    bool isEmpty() const { return method.isEmpty() && path.isEmpty() && trace.isEmpty(); }
    friend bool operator==(const QelLogRequestFields &, const QelLogRequestFields &) = default;
};

// An entry's request texts. Few lines carry them, so an entry holds one pointer, null
// without any, rather than three strings of its own; copies share them, and two are equal
// when their texts are.
class QelLogRequestFieldsRef
{
public:
    const QelLogRequestFields &operator*() const { return m_request ? m_request->texts : none(); }
    const QelLogRequestFields *operator->() const { return &**this; }

    // Keeps no block for texts that are all empty.
    void set(QelLogRequestFields texts)
    {
        m_request.reset(texts.isEmpty() ? nullptr : new Shared{{}, std::move(texts)});
    }

    friend bool operator==(const QelLogRequestFieldsRef &a, const QelLogRequestFieldsRef &b)
    {
        return a.m_request == b.m_request || *a == *b;
    }

private:
    struct Shared : QSharedData
    {
        QelLogRequestFields texts;
    };
    static const QelLogRequestFields &none()
    {
        static const QelLogRequestFields empty;
        return empty;
    }

    QExplicitlySharedDataPointer<const Shared> m_request;
};

// One parsed log entry, the record every tool that reads logs shares.
struct QelLogLine
{
    int id = 0;          // position in the parsed list, counting entries
    bool isJSON = false;   // a JSON object or logfmt line
    bool recognized = false; // false only for the catch-all
    QString raw;         // as written, trimmed; continuation lines joined with line feeds
    QString time;        // short time for the time column, "—" without one
    QString timestamp;   // the time text as found, empty without one
    QString level;       // canonical upper case
    QString message;
    QString status;
    QString duration;    // with "ms" appended
    QelLogRequestFieldsRef request; // method, path and trace
    QelJSON::Object extra; // structured fields not taken above, in line order
    QString source;        // merged file the entry comes from
    QelLogRuleOriginRef origin; // the user rule that made it

    // The component, else the first plain service-like member of `extra`, else the file.
    QString displaySource() const;
    // The value of a named field (aliases and case resolved); absent when empty, except
    // for the level.
    std::optional<QString> fieldValue(QStringView name) const;
    // The same for a name already lower-cased and resolved through the alias table.
    std::optional<QString> fieldValue(const QString &lowerName, const QString &canonical) const;

    friend bool operator==(const QelLogLine &, const QelLogLine &) = default;
};

// Where one merged file starts in the log text: the 0-based index of its first line
// (the text split at line feeds) and its display name.
struct QelLogSourceMark
{
    int line = 0;
    QString name;

    friend bool operator==(const QelLogSourceMark &, const QelLogSourceMark &) = default;
};

} // namespace DesktopWorkspace

// Every member is relocatable, so lists of entries grow and join by moving bytes.
Q_DECLARE_TYPEINFO(DesktopWorkspace::QelLogLine, Q_RELOCATABLE_TYPE);
