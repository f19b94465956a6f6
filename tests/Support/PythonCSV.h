#pragma once

#include "PeerProgram.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Python's csv module as the peer of the CSV readers: the records csv.reader reads from a
// text (opened with newline="", a byte order mark dropped as utf-8-sig drops it), and the
// delimiter csv.Sniffer guesses among comma, tab, semicolon and pipe. None without Python;
// an empty delimiter where the sniffer gives up.
inline std::optional<QList<QStringList>> pythonCSVRecords(const QString &text, QChar delimiter)
{
    const QString script = QStringLiteral("import csv, io, json, sys\n"
                                          "text = sys.stdin.buffer.read().decode('utf-8-sig')\n"
                                          "print(json.dumps(list(csv.reader(io.StringIO(text, newline=''), "
                                          "delimiter=sys.argv[1]))))");
    const auto printed = peerOutput(QStringLiteral("python3"), {QStringLiteral("-c"), script, QString(delimiter)}, text);
    if (!printed)
        return std::nullopt;
    QList<QStringList> records;
    for (const QJsonValue &record : QJsonDocument::fromJson(printed->toUtf8()).array()) {
        QStringList fields;
        for (const QJsonValue &field : record.toArray())
            fields.append(field.toString());
        records.append(fields);
    }
    return records;
}

inline std::optional<QString> pythonSniffedDelimiter(const QString &text)
{
    const QString script = QStringLiteral("import csv, sys\n"
                                          "text = sys.stdin.buffer.read().decode('utf-8-sig')\n"
                                          "try:\n"
                                          "    print(csv.Sniffer().sniff(text, delimiters=',\\t;|').delimiter, end='')\n"
                                          "except csv.Error:\n"
                                          "    pass\n");
    return peerOutput(QStringLiteral("python3"), {QStringLiteral("-c"), script}, text);
}
