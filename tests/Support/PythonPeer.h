#pragma once

#include "PeerProgram.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <QStringList>

#include <optional>

// Python as the peer of a test: the first python3 that imports every module asked for (the
// first on the path may be one of its own without the system's packages, such as lxml), and a
// script run once over a whole table of generated cases.

// A python3 that imports each of `modules`; none when no python3 on the machine does.
inline std::optional<QString> pythonWith(const QStringList &modules)
{
    const QString probe = QStringLiteral("import ") + modules.join(u", ") + QStringLiteral("; print('yes', end='')");
    for (const QString &python : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
        if (peerOutput(python, {QStringLiteral("-c"), probe}) == QStringLiteral("yes"))
            return python;
    }
    return std::nullopt;
}

// What `script` prints as JSON, reading the JSON of `cases` from its standard input (the
// script does `json.load(sys.stdin)`); an empty array when it fails or prints no JSON array.
// Texts go both ways as JSON strings, so no number is read by the test's own JSON reader.
inline QJsonArray pythonAnswers(const QString &python, const QString &script, const QJsonArray &cases)
{
    const auto printed = peerOutput(python, {QStringLiteral("-c"), script}, QString::fromUtf8(QJsonDocument(cases).toJson()));
    if (!printed)
        return {};
    return QJsonDocument::fromJson(printed->toUtf8()).array();
}
