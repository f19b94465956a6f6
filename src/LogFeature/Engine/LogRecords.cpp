#include "LogFeature/Engine/LogRecords.h"

#include "LogFeature/Engine/LogParser.h"

namespace LogFeature {

namespace {

// Whether `name` lower-cased equals one of `lowerNames`; no allocation for ASCII names.
bool lowerNameIn(QStringView name, std::initializer_list<QStringView> lowerNames)
{
    bool ascii = true;
    for (const QChar c : name) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        for (const QStringView candidate : lowerNames) {
            if (candidate.size() != name.size())
                continue;
            qsizetype i = 0;
            for (; i < name.size(); ++i) {
                char16_t c = name[i].unicode();
                if (c >= u'A' && c <= u'Z')
                    c = char16_t(c + 32);
                if (c != candidate[i].unicode())
                    break;
            }
            if (i == name.size())
                return true;
        }
        return false;
    }
    const QString lower = name.toString().toLower();
    for (const QStringView candidate : lowerNames) {
        if (lower == candidate)
            return true;
    }
    return false;
}

} // namespace

QString LogInputFormats::rawValue(LogInputFormat format)
{
    switch (format) {
    case LogInputFormat::automatic: return u"Auto"_qs;
    case LogInputFormat::json: return u"JSON / NDJSON"_qs;
    case LogInputFormat::logfmt: return u"Logfmt"_qs;
    case LogInputFormat::text: return u"Text"_qs;
    }
    return {};
}

std::optional<LogInputFormat> LogInputFormats::fromRawValue(QStringView raw)
{
    for (const LogInputFormat format : allCases) {
        if (rawValue(format) == raw)
            return format;
    }
    return std::nullopt;
}

QString LogField::type() const
{
    static const QString words[] = {u"string"_qs, u"number"_qs, u"boolean"_qs, u"object"_qs,
                                    u"array"_qs,  u"null"_qs,   u"value"_qs};
    return words[int(valueType)];
}

QString LogField::formatted() const
{
    if (valueType != Type::object && valueType != Type::array)
        return value;
    if (auto parsed = LogParser::readJSONFragment(value))
        return LogParser::prettyJSON(*parsed);
    return value;
}

std::optional<LogStackTrace> LogRow::stackTraceOf(const QList<LogField> &fields, QStringView raw)
{
    // Most rows have a single such field, whose text is scanned in place.
    const QString *only = nullptr;
    QString joined;
    int count = 0;
    for (const LogField &field : fields) {
        if (!lowerNameIn(field.name, {u"stack", u"stacktrace", u"stack_trace", u"exception", u"error", u"err",
                                      u"message", u"msg", u"body"}))
            continue;
        if (count == 1)
            joined = *only;
        if (count >= 1) {
            joined += u'\n';
            joined += field.value;
        }
        only = &field.value;
        ++count;
    }
    if (auto trace = LogStackTrace::detect(count == 1 ? QStringView(*only) : QStringView(joined)))
        return trace;
    return LogStackTrace::detect(raw);
}

LogRow LogRow::make(qint64 id, QString format, QList<LogField> fields, QString raw, QString formatted,
                    bool wasRepaired)
{
    LogRow row;
    row.id = id;
    row.format = std::move(format);
    if (auto trace = stackTraceOf(fields, raw))
        row.stackTrace = std::make_shared<const LogStackTrace>(std::move(*trace));
    row.fields = std::move(fields);
    row.raw = std::move(raw);
    row.m_formatted = std::move(formatted);
    row.wasRepaired = wasRepaired;
    return row;
}

QString LogRow::formatted() const
{
    if (!m_prettyFromRaw)
        return m_formatted;
    if (auto reading = LogParser::readJSONValue(raw))
        return LogParser::prettyJSON(reading->value);
    return raw;
}

const QString *LogRow::levelText() const
{
    for (const LogField &field : fields) {
        if (lowerNameIn(field.name, {u"level", u"severity", u"severity_text", u"severitytext", u"log.level",
                                     u"loglevel", u"log_level"}))
            return &field.value;
    }
    return nullptr;
}

std::optional<QString> LogRow::level() const
{
    if (const QString *text = levelText())
        return text->toUpper();
    return std::nullopt;
}

QString LogRow::message() const
{
    for (const LogField &field : fields) {
        if (lowerNameIn(field.name, {u"msg", u"message", u"log", u"event", u"body"}))
            return field.value;
    }
    for (const LogField &field : fields) {
        if (lowerNameIn(field.name, {u"errorsummary", u"error_summary", u"error", u"exception"}))
            return field.value;
    }
    return raw;
}

std::optional<QString> LogRow::fieldValue(QStringView name) const
{
    for (const LogField &field : fields) {
        if (field.name == name)
            return field.value;
    }
    return std::nullopt;
}

} // namespace LogFeature
