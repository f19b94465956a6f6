#include "LogFeature/Engine/LogText.h"

#include <QSet>

namespace LogFeature::LogText {

namespace {
thread_local QSet<QString> *currentPool = nullptr;
thread_local int poolDepth = 0;
} // namespace

InternScope::InternScope()
{
    if (poolDepth++ == 0)
        currentPool = new QSet<QString>();
}

InternScope::~InternScope()
{
    if (--poolDepth == 0) {
        delete currentPool;
        currentPool = nullptr;
    }
}

QString interned(const QString &text)
{
    if (!currentPool || text.size() > 16)
        return text;
    auto found = currentPool->constFind(text);
    if (found != currentPool->cend())
        return *found;
    // bounded, so a log of unique short values does not grow the pool without end
    if (currentPool->size() < 4096)
        currentPool->insert(text);
    return text;
}

int compareScalars(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y)
            continue;
        // A surrogate stands for a scalar above U+FFFF, so it sorts after every BMP unit.
        const bool xs = x >= 0xD800 && x <= 0xDFFF;
        const bool ys = y >= 0xD800 && y <= 0xDFFF;
        if (xs != ys)
            return xs ? 1 : -1;
        return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace LogFeature::LogText
