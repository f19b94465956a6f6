/*
 * Builds log text from counters alone, with no randomness or clock, so runs with the same
 * arguments parse identical bytes. The generator composes each entry around filler words sized to
 * meet a fixed line length, while the memory helpers read and reset the process's own counters
 * under /proc. To measure a stretch of work, reset the peak first, read VmRSS, do the work, then
 * read VmHWM; the difference is what the work added.
 */
#pragma once

// The generated logs and memory readings the log benchmarks share.

#include <QByteArray>

#include <algorithm>
#include <fstream>
#include <string>

namespace LogBench {

inline constexpr int kLines = 1'000'000;
inline constexpr qsizetype kTargetBytes = 200LL * 1000 * 1000;

// Filler words so every line carries a realistic message length.
inline QByteArray filler(int seed, int length)
{
    static const char *words[] = {"request", "cache", "user", "session", "handler", "retry", "upstream",
                                  "payload", "queue", "worker", "timeout", "commit", "index", "shard"};
    QByteArray text;
    int i = seed;
    while (text.size() < length) {
        if (!text.isEmpty())
            text += ' ';
        text += words[(i * 7 + 3) % 14];
        ++i;
    }
    // The last word may be cut short: callers subtract their fixed parts from the line length and
    // need exactly this many bytes back.
    text.truncate(length);
    return text;
}

// `only` picks one kind of line (0 JSON, 1 logfmt, 2 access log, 3 error entry), -1 mixes them.
inline QByteArray generate(int lineCount = kLines, int only = -1)
{
    QByteArray log;
    log.reserve(qsizetype(double(kTargetBytes) * lineCount / kLines) + 1024 * 1024);
    int line = 0;
    int n = 0;
    // the six-line error entries are shorter, so the other lines carry a little more
    const int lineBytes = int(kTargetBytes / kLines) + 40;
    // The first n % 20 of each kind; in a mix, 20 entries hold 8 JSON, 6 logfmt, 5 access-log and
    // 1 error, which makes 19 + 6 = 25 lines.
    static constexpr int firstOfKind[] = {0, 8, 14, 19};
    while (line < lineCount) {
        const int kind = only < 0 ? n % 20 : firstOfKind[only];
        QByteArray text;
        if (kind < 8) {
            text = "{\"ts\":\"2024-05-01T12:00:" + QByteArray::number(10 + n % 50) + ".123Z\",\"level\":\""
                + (n % 7 == 0 ? "error" : "info") + "\",\"msg\":\"";
            QByteArray tail = "\",\"status\":" + QByteArray::number(200 + n % 5) + ",\"duration_ms\":"
                + QByteArray::number(n % 900) + ",\"user\":{\"id\":" + QByteArray::number(n % 1000) + "}}";
            // Head, filler, tail and the newline (the 1) add up to lineBytes, 200 + 40 = 240.
            text += filler(n, lineBytes - int(text.size()) - int(tail.size()) - 1) + tail;
        } else if (kind < 14) {
            text = "time=2024-05-01T12:00:00Z level=" + QByteArray(n % 5 == 0 ? "warn" : "info")
                + " caller=svc/handler.go:" + QByteArray::number(n % 300) + " status=200 msg=\"";
            QByteArray tail = "\" latency_ms=" + QByteArray::number(n % 400);
            text += filler(n, lineBytes - int(text.size()) - int(tail.size()) - 1) + tail;
        } else if (kind < 19) {
            text = "10.0." + QByteArray::number(n % 255) + ".7 - - [10/Oct/2024:13:55:36 +0000] \"GET /api/items/"
                + QByteArray::number(n) + "?q=";
            QByteArray tail = " HTTP/1.1\" " + QByteArray::number(n % 13 == 0 ? 500 : 200) + " 2326 \"-\" \"bench/1.0\" 0.042";
            // Plus signs keep the query free of spaces, so the request still splits into method,
            // path and protocol, at the same length.
            text += filler(n, lineBytes - int(text.size()) - int(tail.size()) - 1).replace(' ', '+') + tail;
        } else {
            // an error entry with its trace: six lines
            text = "2024-05-01 12:00:00,123 - app.worker - ERROR - job failed: "
                + filler(n, 90) + "\njava.lang.IllegalStateException: boom\n"
                "\tat com.example.Worker.run(Worker.java:42)\n"
                "\tat com.example.Pool.lambda$submit$0(Pool.java:88)\n"
                "\tat java.base/java.util.concurrent.ThreadPoolExecutor.runWorker(ThreadPoolExecutor.java:1136)\n"
                "\tat java.base/java.lang.Thread.run(Thread.java:833)";
            // A trace that no longer fits becomes a one-line entry, so the log ends at exactly
            // lineCount lines.
            if (line + 6 > lineCount)
                text = "level=info msg=tail";
            // Counts the five inner newlines; the increment below adds the sixth line.
            line += int(text.count('\n'));
        }
        log += text;
        log += '\n';
        ++line;
        ++n;
    }
    return log;
}

inline long rssKilobytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        // The colon in the prefix rules out longer field names; stol skips the padding and stops
        // before the unit.
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return 0;
}

inline void resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    // Writing 5 lowers VmHWM to the current resident size; otherwise an earlier, higher peak would
    // hide the measured one.
    clear << "5";
}

// The 20 MB mixed log of the card's log views (about 100,000 entries), cut at a line end.
inline QByteArray twentyMegabyteLog()
{
    QByteArray log = generate(kLines / 10);
    log.truncate(std::min<qsizetype>(log.size(), 20'000'000));
    return log.first(log.lastIndexOf('\n') + 1);
}

} // namespace LogBench
