/*
 * Judges how well text reads as JSON records, for single lines and for a whole result. score sorts
 * a text into tiers by trying a strict parse, then a loose one, and falls back to the bare
 * likeness. acceptsRecords runs the repair over all lines and then demands strict objects with
 * equal field names. Both work on repaired copies and leave the caller's text unchanged.
 */
#include "Engines/Recognition/OCRFusion.h"

#include "Engines/Paste/OCRRepair.h"
#include "Engines/Recognition/VisionImageOCRLayout.h"
#include "Engines/Recognition/VisionImageOCRPaths.h"

#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/Text.h"

#include <algorithm>

namespace WorkspaceFeature::OCRFusion {

namespace {

std::optional<HostPlatform::JsonValue::Object> strictObject(QStringView text)
{
    std::expected<HostPlatform::JsonValue, HostPlatform::JsonError> value =
        HostPlatform::JsonSerialization::read(QByteArrayView(text.toUtf8()));
    if (!value || !value->isObject())
        return std::nullopt;
    return value->toObject();
}

} // namespace

int score(const QString &text)
{
    const int likeness = VisionImageOCR::jsonLikeness(text);
    const QString t = OCRRepair::fixRecordLines(OCRRepair::fixRecordBrackets(HostPlatform::Text::trimmedSpacesAndTabs(text)));
    if (!t.startsWith(u'{'))
        return likeness;
    // The field count weighs most: a strict record of three fields scores 1350 to 1399, a loose
    // one of three starts from 1300, and a loose one of four from 1400.
    if (const std::optional<HostPlatform::JsonValue::Object> object = strictObject(t))
        return 100 * int(object->size()) + 1050 + std::clamp(likeness, 0, 49);
    if (const std::optional<OCRRepair::Record> record = OCRRepair::parseLooseRecord(t))
        return 100 * int(record->size()) + 1000 + likeness / 10;
    return likeness;
}

bool acceptsRecords(const QList<VisionImageOCR::Line> &lines)
{
    const QString text = VisionImageOCR::text(lines, false);
    // Taken from the text before repair, because the later step across records is given these
    // values alongside the already repaired text.
    const QSet<QString> unclosed = OCRRepair::unclosedQuoteValues(text);
    QList<OCRNote> notes;
    const QString repaired = OCRRepair::repair(text, notes);
    const OCRRepair::AcrossRecords across = OCRRepair::repairAcrossRecords(repaired, unclosed, {});
    notes += across.notes;
    if (std::ranges::any_of(notes, [](const OCRNote &note) { return note.kind == OCRNote::Kind::uncertain; }))
        return false;

    QList<QSet<QString>> names;
    for (QStringView piece : QStringView(across.text).split(u'\n')) {
        const QStringView line = HostPlatform::Text::trimmedSpacesAndTabs(piece);
        if (!line.startsWith(u'{'))
            continue;
        const std::optional<HostPlatform::JsonValue::Object> object = strictObject(line);
        if (!object)
            return false;
        // A set ignores field order, so {"a":1,"b":2} and {"b":3,"a":4} agree, while {"a":1}
        // beside either makes the answer false.
        QSet<QString> keys;
        for (const auto &member : *object)
            keys.insert(member.key);
        names.append(keys);
    }
    if (names.size() < 2)
        return false;
    return std::ranges::all_of(names, [&](const QSet<QString> &keys) { return keys == names.first(); });
}

} // namespace WorkspaceFeature::OCRFusion
