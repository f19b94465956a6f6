#pragma once

// The CSV tool's benchmark text: 20 MB of CSV, 300,000 rows of six columns, two of them
// quoted and holding commas, kept in memory and in a file for the peer commands.

#include "SampleFile.h"

#include <cstdio>

namespace QuillboxBench {

inline const SampleFile &csvToolSample()
{
    static const SampleFile made = [] {
        QByteArray out("id,name,city,amount,sku,note\n");
        out.reserve(21'000'000);
        char buffer[256];
        for (int i = 0; i < 300'000; ++i) {
            const int n = std::snprintf(buffer, sizeof buffer,
                                        "%d,\"Item %d, large\",Oslo,%d.%02d,SKU-%07d,\"boxed, sent\"\n",
                                        i, i, int((qint64(i) * 7919) % 100'000), i % 100, i);
            out.append(buffer, n);
        }
        return saveSample(out, QStringLiteral("csvtool.csv"));
    }();
    return made;
}

} // namespace QuillboxBench
