/*
 * Cuts strings out of a log without copying, by letting them share the source's buffer while a
 * SourceScope is current on the thread. The scope takes references from the buffer's atomic count
 * in batches, text() spends one per share, and the destructor returns the rest.
 */
#include "Engines/Log/LogText.h"

namespace LogFeature::LogText {

namespace {
constexpr int kCreditBatch = 1 << 16;
} // namespace

SourceScope::SourceScope(const QString &source)
    : m_header(bufferOf(source)), m_begin(source.constData()), m_end(source.constData() + source.size()),
      m_previous(t_current)
{
    // Scopes nest on a thread, so they must end in reverse order for the destructor to restore the
    // right one.
    t_current = this;
}

SourceScope::~SourceScope()
{
    t_current = m_previous;
    // Without this the count would never reach zero and the buffer would leak. The subtraction
    // itself frees nothing, so the source must outlive the scope.
    if (m_header && m_credit > 0)
        m_header->ref_.fetchAndSubRelaxed(m_credit);
}

void SourceScope::takeCredit()
{
    m_header->ref_.fetchAndAddRelaxed(kCreditBatch);
    m_credit = kCreditBatch;
}

qsizetype SourceScope::offsetOf(QStringView part) const
{
    return part.utf16() - QTypedArrayData<char16_t>::dataStart(m_header, alignof(QTypedArrayData<char16_t>::AlignmentDummy));
}

QString text(QStringView view)
{
    SourceScope *scope = SourceScope::t_current;
    if (!scope || !scope->m_header || view.isEmpty() || view.data() < scope->m_begin || view.data() >= scope->m_end)
        return view.toString();
    // adopts one of the references taken in advance
    auto *start = const_cast<char16_t *>(reinterpret_cast<const char16_t *>(view.data()));
    return QString(QString::DataPointer(scope->shareBuffer(), start, view.size()));
}

bool liesIn(QStringView part, QTypedArrayData<char16_t> *buffer)
{
    const SourceScope *scope = SourceScope::t_current;
    if (scope && scope->m_header == buffer)
        return part.data() >= scope->m_begin && part.data() + part.size() <= scope->m_end;
    const char16_t *start = QTypedArrayData<char16_t>::dataStart(buffer, alignof(QTypedArrayData<char16_t>::AlignmentDummy));
    // The bound is the buffer's whole allocation, not one string's length.
    return part.utf16() >= start && part.utf16() + part.size() <= start + buffer->alloc;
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
        // U+1F600 starts with 0xD83D, a smaller unit than 0xFF5E, yet sorts after U+FF5E: only xs
        // is true, giving 1.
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
