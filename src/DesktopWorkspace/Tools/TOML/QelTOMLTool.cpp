#include "DesktopWorkspace/Tools/TOML/QelTOMLTool.h"

#include "DesktopWorkspace/Engines/QelTOML.h"
#include "DesktopWorkspace/Tools/TOML/QelTOMLTool_p.h"
#include "HostPlatform/Text.h"

#include <algorithm>
#include <cmath>

namespace DesktopWorkspace {

namespace QelTOMLTool {

namespace {

using Failure = QelDataFormat::Failure;

// Small enough to sit on one line: at most four members, none of them an array or table.
bool isInlineCandidate(const QelJSON &value)
{
    if (value.size() > 4)
        return false;
    const auto members = value.members();
    return std::none_of(members.begin(), members.end(), [](const QelJSON::Member &member) {
        return member.value.isArray() || member.value.isObject();
    });
}

QString trimmedNewlines(const QString &text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && text[start] == u'\n')
        ++start;
    while (end > start && text[end - 1] == u'\n')
        --end;
    return text.mid(start, end - start);
}

} // namespace

Options writerOptions(const QelWorkbenchDraft &draft)
{
    Options options;
    options.sort = draft.flags.value(QStringLiteral("toml.sort"), false);
    options.align = draft.flags.value(QStringLiteral("toml.align"), false);
    options.inlineSmall = draft.flags.value(QStringLiteral("toml.inline"), true);
    return options;
}

const QList<QelDataFormat> &targets()
{
    static const QList<QelDataFormat> all{QelDataFormat::toml, QelDataFormat::json, QelDataFormat::yaml,
                                          QelDataFormat::xml};
    return all;
}

QelDataFormat target(const QelWorkbenchDraft &draft)
{
    if (draft.mode == 1)
        return QelDataFormat::json;
    if (draft.choice >= 0 && draft.choice < targets().size())
        return targets()[draft.choice];
    return QelDataFormat::toml;
}

QString numberText(double value, bool wholeFloat)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    if (wholeFloat) {
        if (value == 0)
            return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
        QString text = QelJSON::formatNumber(value);
        if (!text.contains(u'.') && !text.contains(u'e'))
            text += u".0"_qs;
        return text;
    }
    if (value == std::round(value) && std::fabs(value) < 9e15)
        return QString::number(qint64(value)); // negative zero reads 0 too
    return QelJSON::formatNumber(value);
}

QString headerText(const QStringList &path)
{
    QStringList segments;
    segments.reserve(path.size());
    for (const QString &segment : path)
        segments.append(QelTOMLWriter::key(segment));
    return segments.join(u'.');
}

QString byteCountText(qsizetype bytes)
{
    if (bytes > 1023)
        return QString::asprintf("%.1f KB", double(bytes) / 1024.0);
    return QString::number(bytes) + u" B"_qs;
}

std::expected<QString, Failure> writeValue(const QelJSON &value, const QStringList &path, const SourceInfo &info,
                                           const QString &location)
{
    const bool track = !info.wholeFloats.isEmpty();
    switch (value.kind()) {
    case QelJSON::Kind::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QelJSON::Kind::Number:
        return numberText(value.toNumber(), track && info.wholeFloats.contains(location));
    case QelJSON::Kind::String: {
        const QString text = value.toString();
        if (info.datetimes.contains(text))
            return text;
        return QelTOMLWriter::quote(text);
    }
    case QelJSON::Kind::Array: {
        QString text = u"["_qs;
        qsizetype index = 0;
        for (const QelJSON &item : value.items()) {
            auto written = writeValue(item, path, info, track ? location + QelTOMLReader::indexSegment(index) : QString());
            if (!written)
                return written;
            if (index++ > 0)
                text += u", "_qs;
            text += *written;
        }
        return text + u']';
    }
    case QelJSON::Kind::Object: {
        QString text = u"{ "_qs;
        bool first = true;
        for (const QelJSON::Member &member : value.members()) {
            QStringList childPath = path;
            childPath.append(member.key);
            auto written = writeValue(member.value, childPath, info,
                                      track ? location + QelTOMLReader::keySegment(member.key) : QString());
            if (!written)
                return written;
            if (!first)
                text += u", "_qs;
            first = false;
            text += QelTOMLWriter::key(member.key) + u" = "_qs + *written;
        }
        return text + u" }"_qs;
    }
    case QelJSON::Kind::Null:
        break;
    }
    return std::unexpected(Failure{u"TOML has no null (at "_qs + path.join(u'.') + u')'});
}

std::expected<QString, Failure> writeTable(const QelJSON::Object &members, const QStringList &path,
                                           const Options &options, const SourceInfo &info, const QString &location)
{
    const bool track = !info.wholeFloats.isEmpty();
    QList<std::pair<QString, QString>> plain;
    QString sections;
    for (const QelJSON::Member &member : members) {
        QStringList childPath = path;
        childPath.append(member.key);
        const QString childLocation = track ? location + QelTOMLReader::keySegment(member.key) : QString();
        const QelJSON &value = member.value;
        if (isArrayOfObjects(value)) {
            const QString header = u"\n[["_qs + headerText(childPath) + u"]]\n"_qs;
            qsizetype index = 0;
            for (const QelJSON &element : value.items()) {
                auto body = writeTable(element.toObject(), childPath, options, info,
                                       track ? childLocation + QelTOMLReader::indexSegment(index) : QString());
                if (!body)
                    return body;
                sections += header;
                sections += *body;
                ++index;
            }
            continue;
        }
        if (value.isObject()) {
            bool section = true;
            if (options.inlineSmall && !path.isEmpty())
                section = !isInlineCandidate(value) && isTableInSource(childPath, info);
            if (section) {
                auto body = writeTable(value.toObject(), childPath, options, info, childLocation);
                if (!body)
                    return body;
                sections += u"\n["_qs + headerText(childPath) + u"]\n"_qs;
                sections += *body;
                continue;
            }
        }
        auto written = writeValue(value, childPath, info, childLocation);
        if (!written)
            return written;
        plain.append({QelTOMLWriter::key(member.key), std::move(*written)});
    }
    qsizetype width = 0;
    if (options.align) {
        for (const auto &line : std::as_const(plain))
            width = std::max(width, line.first.size());
    }
    QString body;
    for (const auto &[key, text] : std::as_const(plain)) {
        body += key;
        if (key.size() < width)
            body += QString(width - key.size(), u' ');
        body += u" = "_qs + text + u'\n';
    }
    return body + sections;
}

Result run(const QelWorkbenchDraft &draft)
{
    Result result;
    if (draft.text.isEmpty())
        return result;
    result.inputBytes = HostPlatform::Text::utf8Length(draft.text);
    const bool fromJSON = draft.mode == 2;
    const QelDataFormat format = target(draft);
    result.format = format;

    std::expected<QelJSON, QString> read;
    if (fromJSON) {
        result.info.fromJSON = true;
        auto value = QelDataFormat::parse(draft.text, QelDataFormat::json);
        read = value ? std::expected<QelJSON, QString>(std::move(*value)) : std::unexpected(value.error().message);
    } else {
        result.info = sourceInfo(draft.text);
        QString unixText = draft.text;
        unixText.replace(u"\r\n"_qs, u"\n"_qs);
        auto value = QelTOMLReader::read(unixText, &result.info.wholeFloats);
        read = value ? std::expected<QelJSON, QString>(std::move(*value)) : std::unexpected(value.error().message);
    }
    if (!read) {
        rewriteError(read.error(), draft.text, fromJSON, result);
        return result;
    }
    const Options options = writerOptions(draft);
    QelJSON value = options.sort ? QelJSON::sortedKeys(*read) : std::move(*read);
    result.value = value;
    if (value.isObject())
        collectSourcePaths(value.toObject(), {}, result.info, result.tables, result.keys);

    std::expected<QString, Failure> written;
    if (format == QelDataFormat::toml) {
        if (!value.isObject()) {
            written = std::unexpected(Failure{QStringLiteral("TOML needs a table (an object) at the top level")});
        } else {
            written = writeTable(value.toObject(), {}, options, result.info);
            if (written)
                *written = trimmedNewlines(*written);
        }
    } else {
        written = QelDataFormat::render(value, format);
    }
    if (!written) {
        result.error = QelSourceError{1, std::nullopt, written.error().message};
        result.errorTitle = u"Can\u2019t convert"_qs;
        result.hint = upperFirst(written.error().message);
        return result;
    }
    result.text = std::move(*written);
    return result;
}

} // namespace QelTOMLTool

QelWorkbenchResult inspectTOML(const QelWorkbenchDraft &draft)
{
    QelTOMLTool::Result result = QelTOMLTool::run(draft);
    if (result.error)
        return std::unexpected(QelWorkbenchError{QStringLiteral("Line %1: ").arg(result.error->line) + result.error->message});
    QelWorkbenchOutput output;
    output.text = std::move(result.text);
    output.status = QStringLiteral("Valid TOML");
    return output;
}

} // namespace DesktopWorkspace
