#pragma once

// Copies of the texts of parsed rows, made by threads that each work on a piece of the
// same log's rows at once.

#include "Engines/Log/LogRecords.h"
#include "Engines/Log/LogText.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace LogFeature {

// While it lives on a thread, the texts it copies that lie in the log's buffer share that
// buffer without touching its reference count, which the threads would all contend for
// (see LogText::SourceScope); any other text is copied as a string is.
class LogSharedTexts
{
public:
    // The stretch of the log's buffer that the rows' raw texts cover (null when they lie
    // in no buffer). Texts of the rows outside it are only copied the slower way.
    static QString sourceOf(const QList<LogRow> &rows);

    // `source` must outlive this.
    explicit LogSharedTexts(const QString &source);

    QString text(QStringView text) const { return LogText::text(text); }
    QString name(const LogField &field) const { return holds(field.nameView()) ? text(field.nameView()) : field.name(); }
    QString value(const LogField &field) const
    {
        return holds(field.valueView()) ? text(field.valueView()) : field.value();
    }
    QString raw(const LogRow &row) const { return holds(row.raw) ? text(row.raw) : row.raw; }
    // `part` of `field`'s value.
    QString valuePart(const LogField &field, QStringView part) const
    {
        return part.size() == field.valueView().size() ? value(field) : text(part);
    }
    LogField field(const LogField &field) const;

    // Whether `text` lies in the log.
    bool holds(QStringView text) const
    {
        return !text.isEmpty() && text.data() >= m_begin && text.data() + text.size() <= m_end;
    }

private:
    LogText::SourceScope m_scope;
    const QChar *m_begin = nullptr;
    const QChar *m_end = nullptr;
};

} // namespace LogFeature
