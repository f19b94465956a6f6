/*
 * Matches single log lines by their text to find where a runtime's crash report begins and which
 * error line belongs to it. No state is kept between lines: continuesNodeCrash takes the entry's
 * first line from its caller and checks it again with startsCrashReport.
 */
#include "Engines/Log/LogCrashReports.h"

#include "HostPlatform/Regex.h"

#include <algorithm>

namespace LogFeature {

bool startsWithPanic(QStringView text)
{
    // asked of every line: most are turned away by their first unit
    if (text.isEmpty() || (text.front() != u'p' && text.front() != u'h'))
        return false;
    return text.startsWith(u"panic:") || text.startsWith(u"http: panic serving");
}

bool startsCrashReport(QStringView trimmed)
{
    if (trimmed.isEmpty())
        return false;
    switch (trimmed.front().unicode()) {
    // Stricter than startsWithPanic: a bare "panic:" with no space after it passes there but not
    // here.
    case u'p':
        return trimmed.startsWith(u"panic: ");
    case u'U':
        return trimmed.startsWith(u"Unhandled exception. ");
    case u't':
        // Rust's "thread 'main' panicked at src/main.rs:2:5:", "thread 'main' (8619) panicked at …"
        return trimmed.startsWith(u"thread '") && trimmed.contains(u" panicked at ");
    case u'/': {
        // "/app/server.js:12"
        const qsizetype colon = trimmed.lastIndexOf(u':');
        if (colon <= 0 || colon + 1 >= trimmed.size() || trimmed.contains(u' '))
            return false;
        const QStringView file = trimmed.first(colon);
        // Only digits may follow the last colon, so "/app/server.js:12" passes, while
        // "/app/server.js:12:5" fails because the part before that colon ends in ":12".
        return std::all_of(trimmed.begin() + colon + 1, trimmed.end(), [](QChar c) { return c.isDigit(); })
            && (file.endsWith(u".js") || file.endsWith(u".mjs") || file.endsWith(u".cjs") || file.endsWith(u".ts"));
    }
    default:
        return false;
    }
}

bool continuesNodeCrash(QStringView first, bool framesRead, QStringView trimmed)
{
    static const HostPlatform::Regex exceptionLine(u"^(?:Uncaught )?[\\w.$]*(?:Error|Exception)(?::|$)");
    // The slash test leaves out the panics and .NET exceptions startsCrashReport also accepts.
    return first.startsWith(u'/') && !framesRead && startsCrashReport(first)
        && exceptionLine.firstMatch(trimmed).has_value();
}

} // namespace LogFeature
