#include "Engines/Log/LogSharedTexts_p.h"

namespace LogFeature {

QString LogSharedTexts::sourceOf(const QList<LogRow> &rows)
{
    // Rows keep the order of the log, so the first and the last raw text in its buffer
    // bound the others.
    qsizetype first = 0;
    while (first < rows.size() && !LogText::bufferOf(rows[first].raw))
        ++first;
    if (first == rows.size())
        return QString();
    QTypedArrayData<char16_t> *const buffer = LogText::bufferOf(rows[first].raw);
    qsizetype last = rows.size() - 1;
    while (LogText::bufferOf(rows[last].raw) != buffer)
        --last;
    const QChar *begin = rows[first].raw.constData();
    const QChar *end = rows[last].raw.constData() + rows[last].raw.size();
    if (end <= begin)
        return QString();
    buffer->ref();
    return QString(QString::DataPointer(buffer, const_cast<char16_t *>(reinterpret_cast<const char16_t *>(begin)),
                                        end - begin));
}

LogSharedTexts::LogSharedTexts(const QString &source)
    : m_scope(source)
{
    if (LogText::bufferOf(source)) {
        m_begin = source.constData();
        m_end = m_begin + source.size();
    }
}

LogField LogSharedTexts::field(const LogField &field) const
{
    // A field whose value lies in the log holds its name there too, or as a common text,
    // so building it again from the two texts takes no new buffer.
    if (holds(field.valueView()))
        return LogField(field.nameView(), field.valueView(), field.valueType());
    return field;
}

} // namespace LogFeature
