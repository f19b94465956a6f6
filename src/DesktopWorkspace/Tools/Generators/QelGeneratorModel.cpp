/*
 * Builds what the selected generator shows and copies, and remembers it at two levels. A change to
 * the model drops the finished output, and the next output() call builds it again through the
 * function for the current kind. The random values live longer: cached() redraws them only when
 * regenerationKey() differs from the key they were drawn under, so a change of copy format keeps
 * the same rows. Controls placed in an output write back through set(), which starts the cycle
 * again. HMAC is the one kind that draws nothing and works from the key and input alone.
 */
#include "DesktopWorkspace/Tools/Generators/QelGeneratorModel.h"

#include "Engines/Text/QelCountedNoun.h"
#include "Engines/Security/QelStreamingHash.h"
#include "ScreenKit/QelColors.h"
#include "HostPlatform/PlatformWords.h"

#include <QPointer>
#include <QSet>

namespace DesktopWorkspace {

namespace {

using Kind = QelGeneratorModel::Kind;
using Output = QelGeneratorModel::Output;
using Tone = QelGeneratorModel::Tone;
using namespace QelGenerators;

const QString sourceFailed = QStringLiteral("The system's secure random source failed, so nothing was generated");

// The entry at `index`, or the list's default entry for an index from elsewhere.
int entry(const QList<int> &list, int index, int fallback)
{
    // A negative index falls back as well. The fallback is looked up on each call, so it must
    // itself be a valid position: index 7 in 10, 21, 32 with fallback 1 gives 21.
    return list.value(index, list.at(fallback));
}

QString label(const QStringList &list, int index, int fallback)
{
    return list.value(index, list.at(fallback));
}

// The list is set but empty, so copyText() takes its list branch and yields an empty text. Passing
// the controls along keeps them on screen, where the user can correct the option that failed.
Output failure(const QString &meta, QList<QelControl> controls = {})
{
    Output output;
    output.controls = std::move(controls);
    output.list = QStringList();
    output.meta = meta;
    output.tone = Tone::error;
    return output;
}

Output listed(QStringList values, const QString &meta, Tone tone, QList<QelControl> controls = {})
{
    Output output;
    output.controls = std::move(controls);
    output.list = std::move(values);
    output.meta = meta;
    output.tone = tone;
    return output;
}

// An option stores a position in these lists, so their order is part of the logic: the output
// functions test for positions such as 1 for UPPER or 3 for Custom. Reordering a list means
// changing those tests too.
const QStringList uuidVersions{QStringLiteral("v4"), QStringLiteral("v7"), QStringLiteral("NIL")};
const QStringList uuidCases{QStringLiteral("lower"), QStringLiteral("UPPER")};
const QStringList uuidDescriptions{QStringLiteral("UUID v4 · random"), QStringLiteral("UUID v7 · time-ordered"),
                                   QStringLiteral("NIL UUID · all zeros")};
const QStringList idKinds{QStringLiteral("ULID"), QStringLiteral("NanoID")};
// Labels and values are matched by position, here and in the two pairs below, so an entry added to
// one list needs its partner at the same place in the other.
const QList<int> nanoLengths{10, 21, 32};
const QStringList nanoLabels{QStringLiteral("10"), QStringLiteral("21"), QStringLiteral("32")};
const QStringList stringSets{QStringLiteral("Alphanumeric"), QStringLiteral("Hex"), QStringLiteral("Letters"),
                             QStringLiteral("Custom")};
const QList<int> stringLengths{8, 16, 32, 64, 128};
const QStringList stringLengthLabels{QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("32"),
                                     QStringLiteral("64"), QStringLiteral("128")};
const QList<int> secretSizes{128, 256, 512};
const QStringList secretStrengths{QStringLiteral("128-bit"), QStringLiteral("256-bit"), QStringLiteral("512-bit")};
const QStringList secretFormats{QStringLiteral("Hex"), QStringLiteral("Base64URL"), QStringLiteral("API token")};

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// Each kind needs a distinct name, since it opens the regeneration key and keeps one kind's values
// from being shown for another.
QString QelGeneratorModel::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::password: return QStringLiteral("pwd");
    case Kind::lorem: return QStringLiteral("lorem");
    case Kind::fakeData: return QStringLiteral("fake");
    case Kind::numbers: return QStringLiteral("num");
    case Kind::uuid: return QStringLiteral("uuid");
    case Kind::ulid: return QStringLiteral("ulid");
    case Kind::string: return QStringLiteral("str");
    case Kind::secret: return QStringLiteral("secret");
    case Kind::hmac: return QStringLiteral("hmac");
    }
    return {};
}

DesignSystem::CraftelDynamicColor QelGeneratorModel::Output::metaColor() const
{
    switch (tone) {
    case Tone::success: return toneColor(QelTone::Green);
    case Tone::error: return toneColor(QelTone::Red);
    case Tone::warning: return Qel::warning;
    case Tone::neutral: break;
    }
    return toneColor(QelTone::Dim);
}

QelGeneratorModel::QelGeneratorModel(QObject *parent, QelRandomSource source)
    : QelModel(parent)
    , m_source(std::move(source))
    , m_copyFlash(this)
{
}

// Runs parallel to the numbers in countValue(); both must change together.
const QStringList &QelGeneratorModel::countLabels()
{
    static const QStringList labels{QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("10"),
                                    QStringLiteral("25"), QStringLiteral("100")};
    return labels;
}

const QStringList &QelGeneratorModel::fakeFormatLabels()
{
    static const QStringList labels{QStringLiteral("CSV"), QStringLiteral("JSON"), QStringLiteral("SQL")};
    return labels;
}

const QStringList &QelGeneratorModel::hmacAlgorithms()
{
    static const QStringList names{QStringLiteral("SHA-256"), QStringLiteral("SHA-384"), QStringLiteral("SHA-512")};
    return names;
}

int QelGeneratorModel::countValue(int index)
{
    // The option holds an index, not the count: index 3 means 25, and an index outside the list
    // means 5.
    return entry({1, 5, 10, 25, 100}, index, 1);
}

void QelGeneratorModel::setInput(const QString &text)
{
    HostPlatform::assertMainThread();
    // Inputs are kept per kind, so switching kinds and back finds the text again.
    m_inputs.insert(m_type, text);
    // The old output has to go before the signal, because observers may call output() from inside
    // it. The random values stay, as the input is not part of their key.
    m_output.reset();
    Q_EMIT changed();
}

// The time matters only when this call has to build; otherwise the stored output comes back
// whatever `now` says. The reference points into m_output, so it must not be kept past the next
// change of the model.
const Output &QelGeneratorModel::output(const QDateTime &now)
{
    if (!m_output)
        m_output = build(now);
    return *m_output;
}

QString QelGeneratorModel::copyText(const QDateTime &now)
{
    const Output &out = output(now);
    if (out.table)
        return tableText(*out.table);
    if (out.list)
        return out.list->join(m_type == Kind::lorem ? u"\n\n"_qs : u"\n"_qs);
    // Reached only by outputs without a table or a list, which here means HMAC. Its row is copied
    // with its name in front, as in "HMAC-SHA256: " and then the digest.
    QStringList lines;
    for (const auto &[rowLabel, value] : out.labeled)
        lines.append(rowLabel + u": "_qs + value);
    return lines.join(u'\n');
}

QString QelGeneratorModel::copyTitle(const QDateTime &now)
{
    const Output &out = output(now);
    const qsizetype entries = out.list ? out.list->size() : out.labeled.size();
    return entries < 2 ? QStringLiteral("Copy") : QStringLiteral("Copy all");
}

// Lists the options that call for new values when they change; with the defaults it begins
// pwd|0|1|0|true. The copy format, the HMAC algorithm and the HMAC output format are left out
// because they only affect how existing data is presented or computed. An option that starts to
// influence a draw must be added here, or the old values would stay on screen. Options go in as
// stored, before clamping, and whatever the selected kind, so a password length raised from 200 to
// 300 redraws although both are used as 128.
QString QelGeneratorModel::regenerationKey() const
{
    const QelGeneratorOptions &o = m_options;
    const QStringList parts{rawValue(m_type),
                            QString::number(o.uuidVersion),
                            QString::number(o.count),
                            QString::number(o.uuidUppercase),
                            boolText(o.uuidHyphens),
                            QString::number(o.idKind),
                            QString::number(o.nanoLength),
                            QString::number(o.stringSet),
                            QString::number(o.stringLength),
                            o.stringCustom,
                            boolText(o.passwordUpper),
                            boolText(o.passwordLower),
                            boolText(o.passwordDigits),
                            boolText(o.passwordSymbols),
                            boolText(o.passwordNoLookAlikes),
                            QString::number(o.secretBits),
                            QString::number(o.secretFormat),
                            QString::number(o.passwordChars),
                            QString::number(o.loremParagraphs),
                            QString::number(o.fakeRows),
                            o.numberMin,
                            o.numberMax,
                            boolText(o.numberUnique),
                            QString::number(o.nonce)};
    return parts.join(u'|');
}

// Works from the options, not from the drawn password, so asking for it neither builds an output
// nor draws anything.
std::optional<Strength> QelGeneratorModel::passwordStrength() const
{
    const QelGeneratorOptions &o = m_options;
    // The namespace has to be spelled out, since the member of the same name hides the free
    // function.
    return QelGenerators::passwordStrength(
        passwordSets(o.passwordUpper, o.passwordLower, o.passwordDigits, o.passwordSymbols, o.passwordNoLookAlikes),
        o.passwordChars);
}

QString QelGeneratorModel::tableText(const QList<QStringList> &rows) const
{
    return QelGenerators::tableText(rows, m_options.fakeFormat);
}

// Only one set of values is remembered for all kinds. Going from passwords to UUIDs and back
// therefore draws a new password.
template<typename Draw>
std::optional<QStringList> QelGeneratorModel::cached(Draw &&drawValues)
{
    const QString key = regenerationKey();
    if (m_randomKey == key)
        return m_randomValues;
    QelRandomDraw draw(m_source);
    QStringList values = drawValues(draw);
    // Failure is checked once for the whole batch, so a partly drawn list never gets out. Draw
    // functions need not check each value unless they loop until a certain value turns up, as
    // numbersOutput() does.
    if (draw.failed()) {
        // Nothing drawn from a failing source is kept or shown; the next build tries again.
        m_randomKey.reset();
        m_randomValues.clear();
        return std::nullopt;
    }
    m_randomKey = key;
    m_randomValues = values;
    return values;
}

// The time goes only to the two kinds that can put it into identifiers. It is not part of the
// regeneration key, so a later time alone does not replace values already drawn.
Output QelGeneratorModel::build(const QDateTime &now)
{
    switch (m_type) {
    case Kind::password: return passwordOutput();
    case Kind::lorem: return loremOutput();
    case Kind::fakeData: return fakeDataOutput();
    case Kind::numbers: return numbersOutput();
    case Kind::uuid: return uuidOutput(now);
    case Kind::ulid: return ulidOutput(now);
    case Kind::string: return stringOutput();
    case Kind::secret: return secretOutput();
    case Kind::hmac: return hmacOutput();
    }
    return {};
}

// The member pointer names the option once for both directions: its current value marks the
// selected segment, and the callback writes the chosen index to the same field.
QelControl QelGeneratorModel::segmented(const QString &name, const QStringList &labels,
                                        int QelGeneratorOptions::*field)
{
    // The callback travels with copies of the control and can outlive the model. The QPointer
    // becomes null when the model is destroyed, and a late click then does nothing.
    QPointer<QelGeneratorModel> self(this);
    return {QelControl::Segmented{name, labels, m_options.*field, [self, field](int index) {
                                      if (self)
                                          self->set(field, index);
                                  }}};
}

QelControl QelGeneratorModel::countControl()
{
    return segmented(QStringLiteral("Count"), countLabels(), &QelGeneratorOptions::count);
}

Output QelGeneratorModel::passwordOutput()
{
    const QelGeneratorOptions &o = m_options;
    const QList<QStringList> sets =
        passwordSets(o.passwordUpper, o.passwordLower, o.passwordDigits, o.passwordSymbols, o.passwordNoLookAlikes);
    // Checked before the draw, because without a set there is no character to pick.
    if (sets.isEmpty())
        return failure(QStringLiteral("Pick at least one character set"));
    // A stored length of 2 is used as 4, and 200 as 128; the option itself is left as it is.
    const int length = std::clamp(o.passwordChars, 4, 128);
    // Passwords come one at a time, so the list has a single entry and the count option plays no
    // part.
    const std::optional<QStringList> values =
        cached([&](QelRandomDraw &draw) { return QStringList{drawPassword(sets, length, draw)}; });
    if (!values)
        return failure(sourceFailed);
    return listed(*values, HostPlatform::PlatformWords::adapt(QStringLiteral("Generated on this Mac")), Tone::success);
}

Output QelGeneratorModel::numbersOutput()
{
    const QelGeneratorOptions &o = m_options;
    const std::optional<qint64> minimum = readBound(o.numberMin);
    const std::optional<qint64> maximum = readBound(o.numberMax);
    // Equal bounds pass and give a range of one number.
    if (!minimum || !maximum || *maximum < *minimum)
        return failure(QStringLiteral("Enter a minimum below the maximum"));
    const int n = countValue(o.count);
    // 0 stands for the whole 64-bit range, which holds any count.
    const quint64 span = quint64(*maximum) - quint64(*minimum) + 1;
    const QString range = QString::number(*minimum) + u'–' + QString::number(*maximum);
    // Without this test the loop below could never collect enough distinct values. With a count of
    // 5, the range 1 to 3 has a span of 3 and is refused, while 1 to 5 just fits. The subtraction
    // is done unsigned, so bounds far apart cannot overflow: -5 to 5 gives 11.
    if (o.numberUnique && span != 0 && span < quint64(n))
        return failure(u"Only "_qs + QString::number(span) + u" different numbers fit in "_qs + range);
    const std::optional<QStringList> values = cached([&](QelRandomDraw &draw) {
        QStringList drawn;
        QSet<qint64> seen;
        // A repeated value is skipped and drawn again, so a tight range costs extra draws:
        // collecting all of 1 to 100 takes about 519 on average if each number is equally likely.
        // The failure test is needed because a failed source could go on returning a number
        // already seen, and the loop would not end.
        while (drawn.size() < n && !draw.failed()) {
            const qint64 value = drawInRange(*minimum, *maximum, draw);
            if (o.numberUnique) {
                if (seen.contains(value))
                    continue;
                seen.insert(value);
            }
            drawn.append(QString::number(value));
        }
        return drawn;
    });
    if (!values)
        return failure(sourceFailed);
    Output output = listed(*values, pluralizedCount(n, std::nullopt, QStringLiteral("number")), Tone::success);
    output.facts.append(range);
    if (o.numberUnique)
        output.facts.append(QStringLiteral("Unique"));
    return output;
}

Output QelGeneratorModel::stringOutput()
{
    const QelGeneratorOptions &o = m_options;
    QList<QelControl> controls{segmented(QStringLiteral("Charset"), stringSets, &QelGeneratorOptions::stringSet)};
    // 3 is the position of Custom, the one charset with a text field of its own. It is appended
    // here so that it lands between Charset and Length.
    if (o.stringSet == 3) {
        QPointer<QelGeneratorModel> self(this);
        controls.append({QelControl::Field{QStringLiteral("Chars"),
                                           {[self] { return self ? self->options().stringCustom : QString(); },
                                            [self](const QString &text) {
                                                if (self)
                                                    self->set(&QelGeneratorOptions::stringCustom, text);
                                            }},
                                           200,
                                           QString()}});
    }
    controls.append(segmented(QStringLiteral("Length"), stringLengthLabels, &QelGeneratorOptions::stringLength));
    controls.append(countControl());

    QStringList set;
    switch (o.stringSet) {
    case 1: set = distinctCharacters(hexDigits); break;
    // Takes the first 52 characters as Letters, which relies on the alphabet listing its letters
    // ahead of its digits.
    case 2: set = base62Alphabet().mid(0, 52); break;
    case 3: set = distinctCharacters(o.stringCustom); break;
    default: set = base62Alphabet(); break;
    }
    // An empty custom text ends up here. The controls go along so that the Chars field stays
    // available for typing.
    if (set.isEmpty())
        return failure(QStringLiteral("Add at least one character"), controls);
    const int length = entry(stringLengths, o.stringLength, 2);
    const int n = countValue(o.count);
    const std::optional<QStringList> values = cached([&](QelRandomDraw &draw) {
        QStringList drawn;
        for (int i = 0; i < n; ++i)
            drawn.append(draw.string(set, length));
        return drawn;
    });
    if (!values)
        return failure(sourceFailed, controls);
    // The estimate depends on the size of the set and the length alone, so it holds for each
    // string of the list, not for the list as a whole.
    return listed(*values, u"≈ "_qs + QString::number(entropyBits(set.size(), length)) + u" bits of entropy"_qs,
                  Tone::neutral, controls);
}

// Nothing here is random, so cached() is not used: the digest is computed anew at each build from
// the key, the input and the algorithm.
Output QelGeneratorModel::hmacOutput()
{
    const QString algorithm = label(hmacAlgorithms(), m_options.hmacAlgorithm, 0);
    const QByteArray key = m_hmacKey.toUtf8();
    const QByteArray digest = hmacBytes(algorithm, key, input().toUtf8());
    Output output;
    // The copy is needed because remove() edits in place. "SHA-256" becomes "SHA256", which makes
    // the row's name "HMAC-SHA256".
    output.labeled.append({u"HMAC-"_qs + QString(algorithm).remove(u'-'),
                           m_options.hashFormat == 1 ? QString::fromLatin1(digest.toBase64()) : hexString(digest)});
    // An empty key still produces a digest; the warning tone only points it out.
    if (key.isEmpty()) {
        output.meta = QStringLiteral("Empty key");
        output.tone = Tone::warning;
    } else {
        // Counts UTF-8 bytes, not characters, so a key of one "é" reads 2 bytes.
        output.meta = u"Key "_qs + QString::number(key.size()) + u" bytes"_qs;
    }
    return output;
}

Output QelGeneratorModel::loremOutput()
{
    const int paragraphs = std::clamp(m_options.loremParagraphs, 1, 20);
    const std::optional<QStringList> values = cached([&](QelRandomDraw &draw) {
        QStringList drawn;
        // The flag passed to loremParagraph() is true for the first paragraph only.
        for (int i = 0; i < paragraphs; ++i)
            drawn.append(loremParagraph(i == 0, draw));
        return drawn;
    });
    if (!values)
        return failure(sourceFailed);
    Output output = listed(*values, pluralizedCount(paragraphs, std::nullopt, QStringLiteral("paragraph")), Tone::success);
    // Words are counted in the drawn text, since the paragraph count does not determine them.
    output.facts.append(pluralizedCount(wordTotal(*values), std::nullopt, QStringLiteral("word")));
    return output;
}

Output QelGeneratorModel::fakeDataOutput()
{
    const int rows = std::clamp(m_options.fakeRows, 1, 100);
    const std::optional<QStringList> values = cached([&](QelRandomDraw &draw) {
        QStringList drawn;
        // The cache holds plain strings, so each row is packed into one, with the control
        // character 0x1F between its cells, and split again below. No cell may contain that
        // character, or its row would gain a column. Empty cells survive, as split() keeps empty
        // parts by default.
        for (int i = 0; i < rows; ++i)
            drawn.append(fakePersonRow(draw).join(QChar(0x1F)));
        return drawn;
    });
    if (!values)
        return failure(sourceFailed);
    Output output;
    QList<QStringList> table;
    for (const QString &row : *values)
        table.append(row.split(QChar(0x1F)));
    output.table = std::move(table);
    output.meta = pluralizedCount(rows, std::nullopt, QStringLiteral("row"));
    output.tone = Tone::success;
    // The format is read on each build and is not in the key, so going from CSV to SQL changes
    // this line and leaves the rows alone.
    output.facts.append(u"Copy as "_qs + fakeFormatLabels().value(m_options.fakeFormat));
    return output;
}

Output QelGeneratorModel::uuidOutput(const QDateTime &now)
{
    const QelGeneratorOptions &o = m_options;
    QPointer<QelGeneratorModel> self(this);
    const QList<QelControl> controls{
        segmented(QStringLiteral("Version"), uuidVersions, &QelGeneratorOptions::uuidVersion),
        countControl(),
        segmented(QStringLiteral("Case"), uuidCases, &QelGeneratorOptions::uuidUppercase),
        {QelControl::Toggle{QStringLiteral("Hyphens"), o.uuidHyphens,
                            [self] {
                                // The option is read at the moment of the click, not captured when
                                // the control was built, so the toggle flips the current state.
                                if (self)
                                    self->set(&QelGeneratorOptions::uuidHyphens, !self->options().uuidHyphens);
                            }}},
    };
    // The version also indexes uuidDescriptions with at(), which does not accept a position
    // outside the list, so a stray value becomes 0, v4.
    const int version = o.uuidVersion >= 0 && o.uuidVersion <= 2 ? o.uuidVersion : 0;
    const int n = countValue(o.count);
    const std::optional<QStringList> values = cached(
        [&](QelRandomDraw &draw) { return makeUUIDs(version, n, o.uuidHyphens, o.uuidUppercase == 1, now, draw); });
    if (!values)
        return failure(sourceFailed, controls);
    return listed(*values, uuidDescriptions.at(version), Tone::neutral, controls);
}

Output QelGeneratorModel::ulidOutput(const QDateTime &now)
{
    const QelGeneratorOptions &o = m_options;
    const bool nano = o.idKind == 1;
    QList<QelControl> controls{segmented(QStringLiteral("Type"), idKinds, &QelGeneratorOptions::idKind)};
    // Length applies to NanoID only; the ULID branch below never uses it.
    if (nano)
        controls.append(segmented(QStringLiteral("Length"), nanoLabels, &QelGeneratorOptions::nanoLength));
    controls.append(countControl());
    const int length = entry(nanoLengths, o.nanoLength, 1);
    const int n = countValue(o.count);
    const std::optional<QStringList> values = cached([&](QelRandomDraw &draw) {
        // The batch is made in one call with one time, whereas NanoIDs are drawn one by one and
        // take no time at all.
        if (!nano)
            return makeULIDs(n, now, draw);
        QStringList drawn;
        for (int i = 0; i < n; ++i)
            drawn.append(makeNanoID(length, draw));
        return drawn;
    });
    if (!values)
        return failure(sourceFailed, controls);
    const QString meta = nano ? u"NanoID · URL-safe · "_qs + QString::number(length) + u" chars"_qs
                              : QStringLiteral("ULID · 48-bit time + 80-bit random");
    return listed(*values, meta, Tone::neutral, controls);
}

Output QelGeneratorModel::secretOutput()
{
    const QelGeneratorOptions &o = m_options;
    const QList<QelControl> controls{
        segmented(QStringLiteral("Strength"), secretStrengths, &QelGeneratorOptions::secretBits),
        segmented(QStringLiteral("Format"), secretFormats, &QelGeneratorOptions::secretFormat),
        countControl(),
    };
    const int bits = entry(secretSizes, o.secretBits, 1);
    // A stray format becomes 2, the API token, which is also the option's default.
    const int format = o.secretFormat >= 0 && o.secretFormat <= 2 ? o.secretFormat : 2;
    const int n = countValue(o.count);
    const std::optional<QStringList> values = cached([&](QelRandomDraw &draw) {
        QStringList drawn;
        for (int i = 0; i < n; ++i)
            drawn.append(makeSecretKey(bits, format, draw));
        return drawn;
    });
    if (!values)
        return failure(sourceFailed, controls);
    // A hex digit carries 4 bits, so 256 bits make 64 characters and 512 make 128.
    const QString description = format == 0   ? u"hex, "_qs + QString::number(bits / 4) + u" chars"_qs
                                : format == 1 ? QStringLiteral("Base64URL, no padding")
                                              : QStringLiteral("prefixed, base62");
    return listed(*values, QString::number(bits) + u"-bit · "_qs + description, Tone::neutral, controls);
}

} // namespace DesktopWorkspace
