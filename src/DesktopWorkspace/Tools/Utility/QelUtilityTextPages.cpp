// The text page, the encoding page and the controls every utility page shares.

#include "Engines/Encoding/QelBytes.h"
#include "Engines/Text/QelTextTools.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityPages_p.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QStringDecoder>

namespace DesktopWorkspace {

namespace {

using Computed = QelUtilityModel::Computed;

// A failed conversion is an ordinary result without rows, its message in red in the meta line, so
// it is cached and displayed like any other.
Computed failure(const QString &message)
{
    Computed result;
    result.meta = message;
    result.metaColor = utilityTone(QelTone::Red);
    return result;
}

// Returns nothing for bytes that are not valid UTF-8, where a plain conversion would put
// replacement characters into the text.
std::optional<QString> strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens on the conversion to QString, so the result has to be stored as one before
    // hasError is asked.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QelOutputRow utilityRow(int id, const QString &label, const QString &value)
{
    QelOutputRow row;
    row.id = id;
    row.label = label;
    row.value = value;
    row.valueColor = utilityTone(QelTone::Ink);
    return row;
}

// The chosen index goes to the setter unchanged, so the order of the options defines what the
// stored number means; reordering them changes the meaning of existing settings.
QelControl UtilityPages::segmented(const QString &label, const QStringList &options, int selected,
                                   void (QelUtilityModel::*setter)(int)) const
{
    QPointer<QelUtilityModel> weak(&model);
    return {QelControl::Segmented{label, options, selected, [weak, setter](int index) {
                                      if (weak)
                                          (weak.data()->*setter)(index);
                                  }}};
}

QelControl UtilityPages::menu(const QString &label, const QStringList &options, int selected,
                              void (QelUtilityModel::*setter)(int)) const
{
    QPointer<QelUtilityModel> weak(&model);
    // The callback holds the setter and a weak pointer, so a choice made after the model is gone
    // does nothing.
    return {QelControl::Menu{label, options, selected, [weak, setter](int index) {
                                 if (weak)
                                     (weak.data()->*setter)(index);
                             }}};
}

// ---- Text page -----------------------------------------------------------------------

void UtilityPages::text(const QString &input, QelUtilityContent &page) const
{
    page.inputLabel = QStringLiteral("Text");
    page.placeholder = QStringLiteral("Paste any text to count it and convert its case");
    // Tests the text untrimmed: spaces alone are still counted and converted.
    if (input.isEmpty())
        return;
    // The result depends on the text alone, so the options are empty and the revision by itself
    // tells results apart.
    QelUtilityModel::applyComputed(model.cachedComputed(ToolKind::text, {}, input, &QelUtilityModel::textResult),
                                   page);
}

// Builds up to three groups of rows: statistics, case conversions and line operations. It reads
// nothing from the model, since a large text is handled off the main thread.
Computed QelUtilityModel::textResult(const QString &text)
{
    Computed result;
    const auto addGroup = [&](const QList<QelTextTools::Row> &pairs, const QelOutputRow::Tag &tag) {
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            // Ids run on across the groups because each is the number of rows so far.
            QelOutputRow row = utilityRow(int(result.rows.size()), pairs[i].first, pairs[i].second);
            // Only the first row of a group carries the tag, which then serves as the group's
            // heading.
            if (i == 0)
                row.tag = tag;
            result.rows.append(row);
        }
    };
    const QelChromeColors chrome = QelChromeColors::current();
    // A superseded run of a large text stops between the groups.
    addGroup(QelTextTools::stats(text), {QStringLiteral("stats"), chrome.accent, chrome.accentSoft});
    HostPlatform::checkCancellation();
    addGroup(QelTextTools::convertCase(text),
             {QStringLiteral("case"), utilityTone(QelTone::Purple), dynamicColor(0xF1EBFB, 0x2F2740)});
    HostPlatform::checkCancellation();
    // Text without a line break gets no line group.
    if (text.contains(u'\n'))
        addGroup(QelTextTools::lineOperations(text),
                 {QStringLiteral("lines"), utilityTone(QelTone::Green), dynamicColor(0xE4F8E7, 0x1A3520)});
    result.meta = QStringLiteral("Click a row to copy it");
    result.metaColor = utilityTone(QelTone::Dim);
    return result;
}

// ---- Encoding page -------------------------------------------------------------------

const QStringList &QelUtilityModel::encodeFormats()
{
    // Built once, on the first call. A position in this list is the stored format number: 0 and 1
    // are the Base64 kinds, and escape format n sits at n + 2, which encodingResult undoes.
    static const QStringList formats = [] {
        QStringList built{QStringLiteral("Base64"), QStringLiteral("Base64URL")};
        for (int raw = 0; raw < QelTextTools::escapeFormatCount; ++raw)
            built.append(QelTextTools::escapeFormatLabel(QelTextTools::EscapeFormat(raw)));
        return built;
    }();
    return formats;
}

void UtilityPages::encoding(const QString &input, QelUtilityContent &page) const
{
    // Limits a stored number beyond the list to its last entry, so the menu and the computation
    // agree on one format.
    const int format = std::min<int>(model.m_encodeFormat, int(QelUtilityModel::encodeFormats().size()) - 1);
    const bool decode = model.m_base64Mode == 1;
    page.controls.append(segmented(QStringLiteral("Mode"), {QStringLiteral("Encode"), QStringLiteral("Decode")},
                                   model.m_base64Mode, &QelUtilityModel::setBase64Mode));
    page.controls.append(
        menu(QStringLiteral("Format"), QelUtilityModel::encodeFormats(), format, &QelUtilityModel::setEncodeFormat));
    // Hex bytes can be chosen only when encoding to Base64 or Base64URL; decoding and the escape
    // formats take text.
    if (!decode && format < 2)
        page.controls.append(segmented(QStringLiteral("Input"),
                                       {QStringLiteral("UTF-8 text"), QStringLiteral("Hex bytes")},
                                       model.m_base64Input, &QelUtilityModel::setBase64Input));
    // Escapes are tested before plain decoding, since the next branch would otherwise label them
    // as Base64.
    if (decode && format > 1) {
        page.inputLabel = QStringLiteral("Escaped");
        page.placeholder = QStringLiteral("\"Line one\\n\\\"Quoted\\\" \\u00e9\"");
    } else if (decode) {
        page.inputLabel = QStringLiteral("Base64");
        page.placeholder = QStringLiteral("Paste Base64 or Base64URL\u2026");
    } else if (model.m_base64Input == 1 && format < 2) {
        page.inputLabel = QStringLiteral("Hex bytes");
        page.placeholder = QStringLiteral("de ad be ef\u2026");
    } else {
        page.inputLabel = QStringLiteral("Text");
        page.placeholder = QStringLiteral("Text to encode or escape\u2026");
    }
    if (input.isEmpty())
        return;
    // The hex choice is passed on even while its control is hidden. That has no effect: decoding
    // does not look at it, and the escape formats are not given it.
    const bool hexInput = model.m_base64Input == 1;
    const QelUtilityModel::Computation computation = [decode, format, hexInput](const QString &text) {
        return QelUtilityModel::encodingResult(text, decode, format, hexInput);
    };
    // The key holds the limited format, the one the computation uses, together with the mode and
    // the input kind, so switching any of them gives a new result.
    QelUtilityModel::applyComputed(
        model.cachedComputed(ToolKind::base64, {model.m_base64Mode, format, model.m_base64Input}, input, computation),
        page);
}

Computed QelUtilityModel::encodingResult(const QString &text, bool decode, int format, bool hexInput)
{
    // Formats 0 and 1 go to Base64; 2 to 7 become escape formats 0 to 5. A number above 7 is
    // treated as 7.
    if (format <= 1)
        return base64Result(text, decode, format == 1, hexInput);
    return escapeResult(text, std::min(format, 7) - 2, decode);
}

Computed QelUtilityModel::base64Result(const QString &text, bool decode, bool urlSafe, bool hexInput)
{
    Computed result;
    result.metaColor = utilityTone(QelTone::Dim);
    if (decode) {
        // Drops the header of a pasted data URI, up to its first comma:
        // data:text/plain;base64,SGk= leaves SGk=. The text is trimmed first because the pattern
        // matches only at the very start.
        static const HostPlatform::Regex dataHeader(u"^data:[^,]*,");
        const QString trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(text).toString();
        const QString body = dataHeader.replaceAll(trimmed, u"");
        // urlSafe plays no part in decoding; both Base64 entries of the menu come through this one
        // call.
        const std::optional<QByteArray> bytes = decodeBase64Lenient(body);
        if (!bytes)
            return failure(QStringLiteral("Invalid Base64"));
        const std::optional<QString> utf8 = strictUtf8(*bytes);
        // The text row appears only for valid UTF-8. The rows after it take their ids from the row
        // count, so Hex is 1 after a text row and 0 without one.
        if (utf8)
            result.rows.append(utilityRow(0, QStringLiteral("UTF-8 text"), *utf8));
        result.rows.append(
            utilityRow(int(result.rows.size()), QStringLiteral("Hex"), hexString(*bytes, QStringLiteral(" "))));
        result.rows.append(utilityRow(int(result.rows.size()), QStringLiteral("Bytes"), QString::number(bytes->size())));
        result.meta = QString::number(bytes->size()) + QStringLiteral(" bytes")
            + (utf8 ? QStringLiteral(" \u00B7 valid UTF-8") : QStringLiteral(" \u00B7 binary"));
        return result;
    }
    // Only hex input can fail here; text always has a UTF-8 form.
    const std::optional<QByteArray> bytes = hexInput ? decodeHex(text) : std::optional(text.toUtf8());
    if (!bytes)
        return failure(QStringLiteral("Hex must be pairs of 0\u20139, a\u2013f"));
    // Kept apart from the encoded value because the Data URI row uses the standard alphabet and
    // padding, even when Base64URL is chosen.
    const QString standard = QString::fromLatin1(bytes->toBase64());
    QString encoded = standard;
    if (urlSafe) {
        // Base64URL swaps the two characters that have a meaning in URLs and drops the padding:
        // the single byte FB is +w== in standard form and -w here.
        encoded.replace(u'+', u'-').replace(u'/', u'_');
        while (encoded.endsWith(u'='))
            encoded.chop(1);
    }
    result.rows.append(utilityRow(0, urlSafe ? QStringLiteral("Base64URL") : QStringLiteral("Base64"), encoded));
    result.rows.append(utilityRow(1, QStringLiteral("Data URI"),
                                  QStringLiteral("data:")
                                      + (hexInput ? QStringLiteral("application/octet-stream")
                                                  : QStringLiteral("text/plain;charset=utf-8"))
                                      + QStringLiteral(";base64,") + standard));
    // Counts the characters of the first row, not of the data URI. "Hi" gives 2 bytes and 4 chars
    // as Base64, or 3 as Base64URL.
    result.meta = QString::number(bytes->size()) + QStringLiteral(" bytes \u2192 ") + QString::number(encoded.size())
        + QStringLiteral(" chars");
    return result;
}

Computed QelUtilityModel::escapeResult(const QString &text, int escapeFormat, bool decode)
{
    // Clamped before the cast, so a number outside the list still names an existing format.
    const auto format = QelTextTools::EscapeFormat(std::clamp(escapeFormat, 0, QelTextTools::escapeFormatCount - 1));
    QString output;
    if (decode) {
        // A refused text ends here with the decoder's own message; there is no partial output.
        auto decoded = QelTextTools::unescape(text, format);
        if (!decoded)
            return failure(decoded.error().message);
        output = std::move(*decoded);
    } else {
        output = QelTextTools::escape(text, format);
    }
    Computed result;
    result.rows.append(utilityRow(0, QelTextTools::escapeFormatLabel(format), output));
    // Both sides are counted in graphemes, so a letter with a combining accent counts as one
    // character.
    result.meta = QString::number(HostPlatform::Text::graphemeCount(text)) + QStringLiteral(" \u2192 ")
        + QString::number(HostPlatform::Text::graphemeCount(output)) + QStringLiteral(" characters");
    result.metaColor = utilityTone(QelTone::Dim);
    result.single = true;
    return result;
}

} // namespace DesktopWorkspace
