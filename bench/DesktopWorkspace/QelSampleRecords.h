/*
 * A number sequence with a fixed seed fills one template per record, so the same count gives the
 * same bytes on every call. The array is built anew each time; a count of 0 gives [].
 */
#pragma once

// The sample the JSON benchmarks share: an array of small customer records (200,000 of them
// make about 46.7 MB), the size of a large paste or an API dump.

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>

namespace DesktopWorkspace::QelSampleRecords {

inline QByteArray make(int count)
{
    static const char *const cities[] = {"Springfield", "Riverside", "Fairview", "Franklin",
                                         "Greenville", "Bristol", "Clinton", "Georgetown"};
    static const char *const tags[] = {"alpha", "beta", "gamma", "delta", "omega"};
    QByteArray out;
    out.reserve(qsizetype(count) * 236);
    out.append('[');
    quint32 seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    char buffer[512];
    for (int i = 0; i < count; ++i) {
        // Separate declarations fix the order of the draws; as arguments of one call their order
        // would be unspecified.
        const quint32 a = next(), b = next(), c = next(), d = next();
        // c is widened before the shift, so the last guid group has at most 48 bits and fits its
        // 12 hex digits. A record must stay under 512 characters, since append copies the full
        // length snprintf reports.
        const int n = std::snprintf(buffer, sizeof buffer,
            "%s{\"id\":%d,\"guid\":\"%08x-%04x-4%03x-a%03x-%012llx\",\"name\":\"Customer %d\","
            "\"email\":\"customer.%d@example.com\",\"active\":%s,\"balance\":%u.%02u,\"age\":%u,"
            "\"tags\":[\"%s\",\"%s\"],\"address\":{\"city\":\"%s\","
            "\"zip\":\"%05u\"}}",
            i ? "," : "", 100000 + i, a, b & 0xFFFF, c & 0xFFF, d & 0xFFF,
            (unsigned long long)(a ^ (quint64(c) << 16)), 100000 + i, 100000 + i,
            (a & 1) ? "true" : "false", b % 10000, c % 100, 18 + d % 70, tags[a % 5],
            tags[b % 5], cities[d % 8], a % 100000);
        out.append(buffer, n);
    }
    out.append(']');
    return out;
}

} // namespace DesktopWorkspace::QelSampleRecords
