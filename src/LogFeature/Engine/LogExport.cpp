#include "LogFeature/Engine/LogParser.h"
#include "LogFeature/Engine/LogSharedTexts_p.h"

#include "HostPlatform/ParallelPieces.h"
#include "StructuredData/JSONSyntaxRepair.h"

namespace LogFeature {

using HostPlatform::JsonMember;
using HostPlatform::JsonReadingOption;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;

namespace {

// Rows are exported in pieces of at least this many on threads of their own.
constexpr qsizetype rowsPerPiece = 8192;

// The texts of a piece of the export's rows that lie in the log, copied into one buffer of
// the piece's own: the piece takes one allocation for them rather than one each, and the
// writer's threads, which copy every string value, each touch the reference count of their
// own piece's buffer instead of all contending for the log's.
class PieceTexts
{
public:
    PieceTexts(const LogSharedTexts &log, const LogRow *rows, qsizetype count);

    QString name(const LogField &field)
    {
        return m_log.holds(field.nameView()) ? copied(field.nameView()) : field.name();
    }
    QString value(const LogField &field)
    {
        return m_log.holds(field.valueView()) ? copied(field.valueView()) : field.value();
    }

private:
    // A text of the log in the buffer.
    QString copied(QStringView text);
    static bool exportsFields(const LogRow &row) { return row.format != u"JSON"; }

    const LogSharedTexts &m_log;
    QString m_buffer;
    char16_t *m_free = nullptr; // the rest of the buffer, written through after its texts are shared
    qsizetype m_room = 0;
};

PieceTexts::PieceTexts(const LogSharedTexts &log, const LogRow *rows, qsizetype count)
    : m_log(log)
{
    // JSON rows are exported as read again from their raw text, mostly without their fields.
    for (qsizetype i = 0; i < count; ++i) {
        if (!exportsFields(rows[i]))
            continue;
        for (const LogField &field : rows[i].fields) {
            m_room += m_log.holds(field.nameView()) ? field.nameView().size() : 0;
            m_room += m_log.holds(field.valueView()) ? field.valueView().size() : 0;
        }
    }
    if (m_room > 0) {
        m_buffer = QString(m_room, Qt::Uninitialized);
        m_free = reinterpret_cast<char16_t *>(m_buffer.data());
    }
}

QString PieceTexts::copied(QStringView text)
{
    if (text.size() > m_room) // a JSON row exported from its fields after all
        return text.toString();
    std::copy(text.utf16(), text.utf16() + text.size(), m_free);
    QTypedArrayData<char16_t> *const buffer = LogText::bufferOf(m_buffer);
    buffer->ref();
    QString share(QString::DataPointer(buffer, m_free, text.size()));
    m_free += text.size();
    m_room -= text.size();
    return share;
}

// What the reader gives for a field value of plain digits, which mostly are status codes
// and sizes, without converting it for the reader: an integer (18 digits always fit).
// None for any other text.
std::optional<JsonValue> plainInteger(QStringView text)
{
    if (text.isEmpty() || text.size() > 18 || (text.size() > 1 && text.front() == u'0'))
        return std::nullopt;
    qint64 number = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        number = number * 10 + (c.unicode() - u'0');
    }
    return JsonValue(number);
}

JsonValue exportedValue(const LogRow &row, PieceTexts &texts)
{
    if (row.format == u"JSON") {
        const std::optional<QString> repaired = StructuredData::JSONSyntaxRepair::repair(row.raw);
        auto value = JsonSerialization::read(QStringView(repaired ? *repaired : row.raw),
                                             JsonReadingOption::fragmentsAllowed);
        if (value)
            return std::move(*value);
    }
    JsonValue::Object object;
    object.reserve(row.fields.size());
    for (const LogField &field : row.fields) {
        if (field.valueType() == LogField::Type::string) {
            object.append({texts.name(field), JsonValue(texts.value(field))});
            continue;
        }
        if (auto integer = plainInteger(field.valueView())) {
            object.append({texts.name(field), std::move(*integer)});
            continue;
        }
        auto value = JsonSerialization::read(field.valueView(), JsonReadingOption::fragmentsAllowed);
        object.append({texts.name(field), value ? std::move(*value) : JsonValue(texts.value(field))});
    }
    return JsonValue(std::move(object));
}

} // namespace

std::expected<std::optional<QString>, HostPlatform::JsonError> LogParser::exportJSON(const QList<LogRow> &rows)
{
    if (rows.isEmpty())
        return std::optional<QString>();
    const QString source = LogSharedTexts::sourceOf(rows);
    JsonValue value;
    if (rows.size() == 1) {
        const LogSharedTexts log(source);
        PieceTexts texts(log, rows.data(), 1);
        value = exportedValue(rows.front(), texts);
    } else {
        JsonValue::Array array(rows.size());
        JsonValue *const out = array.data(); // detached once, before the threads
        const qsizetype pieces = HostPlatform::pieceCount(rows.size(), rowsPerPiece);
        HostPlatform::runPieces(pieces, [&](qsizetype k) {
            const qsizetype from = rows.size() * k / pieces;
            const qsizetype to = rows.size() * (k + 1) / pieces;
            const LogSharedTexts log(source);
            PieceTexts texts(log, rows.data() + from, to - from);
            for (qsizetype i = from; i < to; ++i)
                out[i] = exportedValue(rows[i], texts);
        });
        value = JsonValue(std::move(array));
    }
    auto text = JsonSerialization::writeText(value, HostPlatform::JsonWritingOptions::fromInt(15));
    // A long export is freed by one thread of the pool while the caller goes on (the values
    // of a piece share one buffer, so freeing them on several threads would contend for it).
    if (rows.size() >= rowsPerPiece)
        HostPlatform::releaseInBackground(std::move(value));
    if (!text)
        return std::unexpected(text.error());
    return std::optional<QString>(std::move(*text));
}

} // namespace LogFeature
