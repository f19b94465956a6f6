// The UUID report: version, variant, the creation time of versions 1 and 7, and the
// usual ways of writing the identifier.
#include "Engines/Paste/PasteAnalyzer.h"

#include "Engines/Time/PasteDateFormatter.h"
#include "Engines/Paste/PasteFormat.h"

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PasteAnalyzer {

namespace {

// 100-nanosecond intervals from 1582-10-15T00:00:00Z to the Unix epoch.
constexpr quint64 kGregorianOffset = 122192928000000000ULL;

// A plain row: no note, default tones and no action.
PasteRow formRow(const QString &key, const QString &value)
{
    return PasteRow{key, value, QString(), PasteTone::fg, PasteTone::dim, false, std::nullopt};
}

} // namespace

std::expected<PasteReport, PasteError> uuidReport(const QString &text, const QDateTime &now)
{
    // Hyphens are removed wherever they stand, so the compact form passes and the grouping is not
    // checked. Braces or a "urn:uuid:" prefix make the length differ from 32 and are refused.
    const QString digits = QString(text).remove(u'-').toLower();
    if (digits.size() != 32 || !matches(digits, uR"(^[0-9a-f]+$)"_s))
        return std::unexpected(PasteError{u"not a UUID"_s});
    // Digit n of the description is index n - 1 here.
    const QStringView d(digits);
    // In "550e8400-e29b-41d4-a716-446655440000" index 12 without hyphens is "4", the version, and
    // index 16 is "a", that is 10, which falls in the RFC 4122 range.
    const int version = d.sliced(12, 1).toInt(nullptr, 16);
    const int variantDigit = d.sliced(16, 1).toInt(nullptr, 16);
    // The variant is held in the digit's leading bits, so the ranges follow them: 0xxx is 0 to 7,
    // 10xx is 8 to 11, 110x is 12 and 13, 111x is 14 and 15.
    const QString variant = variantDigit <= 7    ? u"NCS"_s
                            : variantDigit <= 11 ? u"RFC 4122"_s
                            : variantDigit <= 13 ? u"Microsoft"_s
                                                 : u"reserved"_s;
    static const QHash<int, QString> names = {{1, u"time-based"_s},     {3, u"MD5 name-based"_s},
                                              {4, u"random"_s},         {5, u"SHA-1 name-based"_s},
                                              {6, u"reordered time"_s}, {7, u"unix-time ordered"_s}};

    PasteReport report;
    report.label = u"UUID"_s;
    report.tone = PasteTone::boolean;
    report.summary = names.value(version, u"unknown"_s);
    report.highlights = {
        PasteHighlight{u"Version"_s, u"v"_s + QString::number(version), PasteTone::fg},
        PasteHighlight{u"Variant"_s, variant, PasteTone::fg},
    };

    // Stays unset for versions that are not read for a time here, version 6 among them.
    std::optional<quint64> milliseconds;
    if (version == 1) {
        // Version 1 stores its 60-bit count with the low part first, so the pieces are joined in
        // reverse and the version digit is left out: "c232ab00-9414-11ec-…" gives 1ec9414c232ab00.
        const QString count = d.sliced(13, 3).toString() + d.sliced(8, 4).toString() + d.sliced(0, 8).toString();
        const quint64 intervals = count.toULongLong(nullptr, 16);
        // The values are unsigned, so a count before 1970 must be kept from the subtraction, which
        // would wrap round to a huge number. 10000 intervals of 100 ns make one millisecond.
        if (intervals > kGregorianOffset)
            milliseconds = (intervals - kGregorianOffset) / 10000;
    } else if (version == 7) {
        // The first 12 digits are 48 bits of Unix milliseconds: 017f22e279b0 is 1645557742000, in
        // February 2022.
        milliseconds = d.sliced(0, 12).toULongLong(nullptr, 16);
    }
    // Zero is treated as no creation time, so a version 7 identifier with an empty time field is
    // not dated 1970.
    if (milliseconds && *milliseconds != 0) {
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(qint64(*milliseconds), Qt::UTC);
        report.highlights.append(PasteHighlight{u"Created"_s, PasteFormat::relativeTime(date, now), PasteTone::fg});
        report.highlights.append(PasteHighlight{u"At"_s, PasteDateFormatter::iso8601(date), PasteTone::fg});
    }

    // Regrouped as 8-4-4-4-12 from the bare lower-case digits, whatever hyphens the paste had. The
    // "upper" form below is made from the pasted text instead and keeps its hyphens as they were.
    const QString canonical = digits.sliced(0, 8) + u'-' + digits.sliced(8, 4) + u'-' + digits.sliced(12, 4) + u'-'
                              + digits.sliced(16, 4) + u'-' + digits.sliced(20, 12);
    report.sections = {
        PasteSection{u"UUID"_s, PasteSection::Text{text, false}, std::nullopt, false, std::nullopt},
        PasteSection{u"Forms"_s,
                     PasteSection::Rows{{formRow(u"canonical"_s, canonical), formRow(u"compact"_s, digits),
                                         formRow(u"upper"_s, text.toUpper()),
                                         formRow(u"urn"_s, u"urn:uuid:"_s + canonical)}},
                     std::nullopt, false, std::nullopt},
    };
    return report;
}

} // namespace WorkspaceFeature::PasteAnalyzer
