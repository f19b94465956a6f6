#pragma once

#include "DesktopWorkspace/Engines/QelJSON.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace DesktopWorkspace {

// One parsed log entry, the record every tool that reads logs shares.
struct QelLogLine
{
    int id = 0;          // position in the parsed list, counting entries
    QString raw;         // as written, trimmed; continuation lines joined with line feeds
    QString time;        // short time for the time column, "—" without one
    QString timestamp;   // the time text as found, empty without one
    QString level;       // canonical upper case
    QString message;
    QString method;
    QString path;
    QString status;
    QString duration;    // with "ms" appended
    QString trace;
    QelJSON::Object extra; // structured fields not taken above, in line order
    bool isJSON = false;   // a JSON object or logfmt line
    QString source;        // merged file the entry comes from
    QString component;     // captured by a user rule
    QString rule;          // name of the user rule that made it
    std::optional<QUuid> ruleID;
    bool recognized = false; // false only for the catch-all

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
