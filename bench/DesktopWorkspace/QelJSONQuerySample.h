#pragma once

// The JSON query benchmarks' document: about 20 MB of orders, each with an id, a total, a
// status, a customer and two priced items, one order per line.

#include <QString>

namespace QuillboxBench {

inline const QString &ordersDocument()
{
    static const QString text = [] {
        QString out = u"{\n  \"orders\": [\n"_qs;
        for (int i = 0; out.size() < 20'000'000; ++i) {
            if (i > 0)
                out += u",\n"_qs;
            out += u"    {\"id\": \"o%1\", \"total\": %2, \"status\": \"%3\", \"customer\": {\"name\": \"Customer %4\", "
                   "\"city\": \"City %5\"}, \"items\": [{\"sku\": \"s%6\", \"price\": %7, \"qty\": 2}, "
                   "{\"sku\": \"t%6\", \"price\": %8, \"qty\": 1}]}"_qs
                       .arg(i)
                       .arg((i * 37) % 1000)
                       .arg(i % 3 ? u"paid"_qs : u"open"_qs)
                       .arg(i % 997)
                       .arg(i % 101)
                       .arg(i)
                       .arg(double((i * 13) % 500) / 4.0)
                       .arg((i * 7) % 90);
        }
        out += u"\n  ],\n  \"order_count\": 0\n}\n"_qs;
        return out;
    }();
    return text;
}

} // namespace QuillboxBench
