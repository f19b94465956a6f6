// The environment-variables page: KEY=value lines listed, converted and masked. Its
// reading rules are its own; the .env checker reads with different ones.

#include "Engines/Env/QelEnvCompute.h"
#include "Engines/JSON/QelJSON.h"
#include "Engines/YAML/QelYAML.h"
#include "Engines/Secrets/QelSecretFinder.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityPages_p.h"
#include "HostPlatform/Text.h"

namespace DesktopWorkspace {

namespace {

using Qel::craftelDynamic;

constexpr auto valueText = craftelDynamic(0x1D1D1F, 0xF2F2F5);
constexpr auto emptyText = craftelDynamic(0xB0B0B5, 0x6E6E76);
// Text and fill of one name are used together on tags: danger for duplicate and invalid, secret
// for secret-looking keys, warning for empty values. The danger text also colours the value of an
// invalid line, and the warning text colours the meta line.
constexpr auto dangerText = craftelDynamic(0xD70015, 0xFB9890);
constexpr auto dangerFill = craftelDynamic(0xFFEBE8, 0x47211E);
constexpr auto secretText = craftelDynamic(0x7A3FC2, 0xC4A4FE);
constexpr auto secretFill = craftelDynamic(0xF1EBFB, 0x2F2740);
constexpr auto warningText = craftelDynamic(0xF08A00, 0xFF9F0A);
constexpr auto warningFill = craftelDynamic(0xFFF0D4, 0x403012);

// One reading of the input in two shapes. A=1, B=2, A=3 gives three assignments for the Table,
// while keys holds A, B and values holds A=3 for the other formats; counts has A at 2.
struct EnvReading
{
    QList<std::pair<QString, QString>> assignments;
    QHash<QString, int> counts;
    QList<std::pair<int, QString>> invalid; // line number, trimmed text
    QStringList keys;                        // distinct, in order of first appearance
    QHash<QString, QString> values;          // the last assignment of each key
};

// The lines are read by the environment engine's one reader, so quotes, escapes, values
// over several lines and `export -p` output read the same on every page.
EnvReading readEnv(const QString &input)
{
    EnvReading reading;
    const QelEnvCompute::Parsed parsed = QelEnvCompute::parse(input);
    for (const QelEnvCompute::InvalidLine &line : parsed.invalid)
        reading.invalid.append({line.line, line.text});
    for (const QelEnvCompute::Variable &variable : parsed.variables) {
        ++reading.counts[variable.key];
        reading.assignments.append({variable.key, variable.value});
        // This check has to run before the insert below; after it the key would always be found
        // and keys would stay empty.
        if (!reading.values.contains(variable.key))
            reading.keys.append(variable.key);
        // Inserting overwrites, so the last assignment wins while the key keeps its first position
        // in keys.
        reading.values.insert(variable.key, variable.value);
    }
    return reading;
}

// Judges by the name alone, never by the value. Masking, the "secret" tag and the secrets count
// all ask here, so they agree on which keys qualify.
bool looksSecret(const QString &key)
{
    return QelSecretFinder::isSensitiveName(key);
}

// Between single quotes a shell takes every character literally, line breaks included, so only the
// single quote needs care: it closes the string, adds an escaped quote and opens a new string.
// it's becomes 'it'\''s'.
QString shellQuoted(const QString &text)
{
    QString inner = text;
    return u'\'' + inner.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

QelOutputRow textRow(const QString &label, const QString &text)
{
    QelOutputRow row = utilityRow(0, label, text);
    row.valueColor = valueText;
    return row;
}

} // namespace

// Shows bullets followed by the last four characters. Ten characters give six bullets and the last
// four; forty give twelve bullets, so above sixteen characters the bullets no longer tell the
// length.
QString UtilityPages::maskedEnvValue(const QString &key, const QString &value) const
{
    if (!model.m_envMask || value.isEmpty() || !looksSecret(key))
        return value;
    // Length is counted in graphemes, so a character built from several code units counts once and
    // is not cut in half.
    const qsizetype length = HostPlatform::Text::graphemeCount(value);
    const QString bullets(std::clamp<qsizetype>(length - 4, 4, 12), u'\u2022');
    // A value of four characters or fewer would show whole after its bullets.
    if (length <= 4)
        return bullets;
    // With both ends of the text among the bounds, ten graphemes have eleven, and index 11 - 5 = 6
    // is where the last four start. The return above keeps this index from going negative.
    const QList<qsizetype> bounds = HostPlatform::Text::graphemeBoundaries(value);
    return bullets + value.sliced(bounds[bounds.size() - 5]);
}

QelOutputRow UtilityPages::envRow(int position, const QString &key, const QString &value,
                                  const QHash<QString, int> &counts) const
{
    QelOutputRow row = utilityRow(position, key, value.isEmpty() ? QStringLiteral("(empty)") : maskedEnvValue(key, value));
    // raw keeps the value as it was read, even where the row displays bullets or "(empty)".
    row.raw = value;
    row.valueColor = value.isEmpty() ? emptyText : valueText;
    // A row carries one tag, and the order decides which: duplicate wins over secret, and secret
    // over empty. Every assignment of a repeated key is tagged, not just the later ones. A
    // secret-looking key without a value is tagged "empty".
    if (counts.value(key) > 1)
        row.tag = QelOutputRow::Tag{QStringLiteral("duplicate"), dangerText, dangerFill};
    else if (!value.isEmpty() && looksSecret(key))
        row.tag = QelOutputRow::Tag{QStringLiteral("secret"), secretText, secretFill};
    else if (value.isEmpty())
        row.tag = QelOutputRow::Tag{QStringLiteral("empty"), warningText, warningFill};
    return row;
}

// Adds the controls, reads the input, makes the rows for the chosen format and sums up in the meta
// line. Nothing is cached here: the input is parsed again on each call, on the calling thread.
void UtilityPages::environment(const QString &input, QelUtilityContent &page) const
{
    page.controls.append(segmented(QStringLiteral("Output"),
                                   {QStringLiteral("Table"), QStringLiteral("JSON"), QStringLiteral("Shell"),
                                    QStringLiteral("Docker"), QStringLiteral("K8s YAML")},
                                   model.m_envFormat, &QelUtilityModel::setEnvFormat));
    // The toggle's callback is kept with the page and may run after the model is gone; the weak
    // pointer is null by then. It flips the mask as it stands at the click, not as it stood when
    // the page was built.
    QPointer<QelUtilityModel> weak(&model);
    page.controls.append({QelControl::Toggle{QStringLiteral("Mask secrets"), model.m_envMask, [weak] {
                                                 if (weak)
                                                     weak->setEnvMask(!weak->envMask());
                                             }}});
    page.inputLabel = QStringLiteral(".env");
    page.placeholder = QStringLiteral("KEY=value\n# comments and export prefixes are fine");

    const EnvReading env = readEnv(input);
    // Every format but the Table goes through this: it takes the key's last value and masks it, so
    // with the mask on the generated text holds bullets too.
    const auto shown = [&](const QString &key) { return maskedEnvValue(key, env.values.value(key)); };
    switch (model.m_envFormat) {
    case 1: {
        QelJSON::Object members;
        for (const QString &key : env.keys)
            members.append({key, QelJSON(shown(key))});
        QString json;
        QelJSON::write(QelJSON(QelJSON::orderMembers(std::move(members))), json, QStringView(u"  "));
        page.rows = {textRow(QStringLiteral("JSON"), json)};
        page.single = true;
        break;
    }
    case 2:
    case 3: {
        // Shell and Docker differ only in prefix and joiner. Shell gives one export per line;
        // Docker ends each piece but the last with a backslash, so the -e options stay one
        // command.
        const bool docker = model.m_envFormat == 3;
        QStringList pieces;
        for (const QString &key : env.keys)
            pieces.append((docker ? QStringLiteral("-e ") : QStringLiteral("export ")) + key + u'='
                          + shellQuoted(shown(key)));
        page.rows = {textRow(docker ? QStringLiteral("Docker") : QStringLiteral("Shell"),
                             pieces.join(docker ? QStringLiteral(" \\\n") : QStringLiteral("\n")))};
        page.single = true;
        break;
    }
    case 4: {
        QStringList entries;
        // The value is always quoted, so YAML reads PORT=8080 as the string "8080" and not as a
        // number.
        for (const QString &key : env.keys)
            entries.append(QStringLiteral("  - name: ") + QelYAML::string(key) + QStringLiteral("\n    value: ") + QelJSON::quote(shown(key)));
        page.rows = {textRow(QStringLiteral("K8s YAML"), QStringLiteral("env:\n") + entries.join(u'\n'))};
        page.single = true;
        break;
    }
    default:
        for (qsizetype i = 0; i < env.assignments.size(); ++i)
            page.rows.append(envRow(int(i), env.assignments[i].first, env.assignments[i].second, env.counts));
        // Invalid lines follow all assignments and continue their ids: after three assignments
        // with ids 0 to 2, the first invalid line gets 3.
        for (const auto &[line, text] : env.invalid) {
            QelOutputRow row = utilityRow(int(page.rows.size()), QStringLiteral("Line %1").arg(line), text);
            row.valueColor = dangerText;
            row.tag = QelOutputRow::Tag{QStringLiteral("invalid"), dangerText, dangerFill};
            page.rows.append(row);
        }
        break;
    }

    // Counts distinct keys, whatever the mask setting and even when the value is empty.
    const qsizetype secrets = std::count_if(env.keys.begin(), env.keys.end(), looksSecret);
    // Counts repeated keys, not surplus lines: A three times and B twice gives 2.
    const qsizetype duplicated = std::count_if(env.counts.begin(), env.counts.end(), [](int n) { return n > 1; });
    page.meta = QStringLiteral("%1 vars \u00B7 %2 secrets").arg(env.keys.size()).arg(secrets);
    if (duplicated > 0)
        page.meta += QStringLiteral(" \u00B7 %1 duplicated").arg(duplicated);
    if (!env.invalid.isEmpty())
        page.meta += QStringLiteral(" \u00B7 %1 invalid").arg(env.invalid.size());
    if (duplicated > 0 || !env.invalid.isEmpty())
        page.metaColor = warningText;
}

} // namespace DesktopWorkspace
