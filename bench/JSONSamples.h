#pragma once

// Large JSON inputs shared by the benchmarks.

#include <QByteArray>
#include <QString>

namespace QuillboxBench {

// A pretty-printed array of order records with a nested object and a list, `bytes` long
// at most.
inline QByteArray ordersJSON(qsizetype bytes)
{
    QByteArray text = "[\n";
    for (int i = 0; text.size() < bytes - 300; ++i) {
        if (i)
            text += ",\n";
        text += QStringLiteral("  {\"order\": \"ord_%1\", \"status\": \"%2\", \"total\": %3.50, \"currency\": \"EUR\", "
                               "\"customer\": {\"id\": \"cus_%4\", \"country\": \"DE\"}, \"lines\": [%5, %6]}")
                    .arg(i)
                    .arg(i % 4 ? QStringLiteral("paid") : QStringLiteral("open"))
                    .arg(i % 977)
                    .arg(i % 5003)
                    .arg(i % 13)
                    .arg(i % 7)
                    .toUtf8();
    }
    text += "\n]\n";
    return text;
}

} // namespace QuillboxBench
