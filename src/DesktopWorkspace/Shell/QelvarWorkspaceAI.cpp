/*
 * Builds the text and metadata the AI gets for the page on show, and signals when that input may
 * have changed. aiInput() picks the source by the current tool and reads that tool's model, giving
 * a description in place of keys and generated values. Token decoding runs ahead on the pool: a
 * change of the JWT model submits it, the finished value raises the signal, and
 * decodedTokenForAI() then finds the text ready or writes it itself. The signal is a hint;
 * aiInputRevision() settles whether the input really differs by comparing keys. The const methods
 * update cached members without a lock, so they belong on one thread.
 */
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"

#include "Engines/Conversion/ConverterFormats.h"
#include "Engines/JSON/QelJSON.h"
#include "DesktopWorkspace/Tools/Convert/QelTextConvertState.h"
#include "DesktopWorkspace/Tools/Convert/QelUnitCompute.h"
#include "DesktopWorkspace/Tools/Generators/QelGeneratorSegments.h"
#include "Engines/Secrets/QelSecretFinder.h"
#include "HostPlatform/Text.h"

#include <QTimeZone>

namespace DesktopWorkspace {

namespace {

using Role = QelAISource::Role;

QelAIInput single(const QString &kind, const QString &text, QMap<QString, QString> metadata = {})
{
    return QelAIInput{kind, {{Role::input, text}}, std::move(metadata)};
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Describes the setup without its data: key and nonce appear just as "true" or "false", never by
// content. Any mode other than 0 and 1 reads as Decrypt.
QString cryptoDescription(const QelCryptoModel &crypto)
{
    if (crypto.mode() == 0)
        return QStringLiteral("Mode: Hash\nAvailable algorithms: MD5, SHA-1, SHA-256, SHA-384, SHA-512. No source data supplied.");
    return QStringLiteral("Mode: ") + (crypto.mode() == 1 ? QStringLiteral("Encrypt") : QStringLiteral("Decrypt"))
           + QStringLiteral("\nAlgorithm: AES-256-GCM\nKey supplied: ") + yesNo(!crypto.key().isEmpty())
           + QStringLiteral("\nCustom nonce supplied: ") + yesNo(!crypto.nonce().isEmpty());
}

QString flagLetters(const QelRegexModel::Flags &flags)
{
    QStringList on;
    for (auto it = flags.cbegin(); it != flags.cend(); ++it) {
        if (it.value())
            on.append(QString(it.key()));
    }
    // Sorted so that the same set of flags gives the same text whatever order the map iterates in:
    // with s and i on and m off the result is "is". A stable text matters because this metadata is
    // compared for equality.
    on.sort();
    return on.join(QString());
}

QString cronZoneIdentifier(int index)
{
    const auto &zones = QelUtilityModel::cronZones();
    // An index out of range falls to the nearest entry, so -1 gives the first one. The list must
    // not be empty, or the upper bound would lie below the lower.
    const auto &[label, identifier] = zones[std::clamp<qsizetype>(index, 0, zones.size() - 1)];
    // The first entry stands for the zone of this computer.
    return identifier.isEmpty() ? QString::fromUtf8(QTimeZone::systemTimeZoneId()) : identifier;
}


} // namespace

namespace {

// Only the header and the claims: the signature is never handed over.
QString tokenTextForAI(const QelJWTModel::Decoded &decoded)
{
    // A failed decode gives a fixed sentence; neither the decoder's message nor the token itself
    // goes into it.
    return decoded.error.isEmpty() ? QelJSON(QelJSON::Object{{QStringLiteral("header"), decoded.header},
                                                            {QStringLiteral("claims"), decoded.payload}})
                                         .toJSONText()
                                   : QStringLiteral("JWT could not be decoded. No token, signature or key supplied.");
}

// Compares addresses, not characters, so the cost doesn't grow with the token. Qt's implicit
// sharing makes a copy match its source; equal text in another buffer counts as different, which
// costs a repeated decode but never a wrong result.
bool sameBuffer(const QString &a, const QString &b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

} // namespace

// Returns true when work was handed to the pool, in which case the caller leaves the announcement
// to the work's valueChanged. False means nothing was started: the token is the one submitted
// last, or it is empty.
bool QelvarWorkspace::writeTokenAheadForAI()
{
    const QString &token = m_jwt.token();
    if (sameBuffer(token, m_aiTokenSubmitted))
        return false;
    // Holding this copy keeps the buffer alive, so its address can't be reused by a later token
    // and pass for the same one in sameBuffer(). It is recorded before the empty check, so an
    // emptied token counts as seen too.
    m_aiTokenSubmitted = token;
    if (token.isEmpty())
        return false;
    // A new signature alone keeps the text written for the token before it; the pool tells.
    m_aiTokenWork.submit(true, [token, previous = m_aiTokenWork.value()]() -> std::optional<TokenForAI> {
        // Reuses the finished text but pairs it with the new token, because decodedTokenForAI()
        // accepts a result only for the buffer now in the model. The token and the previous value
        // were captured by copy, so the pool doesn't read the members.
        if (previous && QelJWTModel::decodesAlike(previous->token, token))
            return TokenForAI{token, previous->text};
        return TokenForAI{token, tokenTextForAI(QelJWTModel::decode(token))};
    });
    return true;
}

QString QelvarWorkspace::decodedTokenForAI() const
{
    // The pool's last value may belong to an earlier token, so it is used only when its token
    // shares the buffer of the current one.
    const std::optional<TokenForAI> &ahead = m_aiTokenWork.value();
    if (ahead && sameBuffer(ahead->token, m_jwt.token()))
        return ahead->text;
    // Asked before the pool is done: written here, with the same result.
    // Kept while the header and claims stay: a new signature alone writes nothing again.
    const quint64 revision = m_jwt.decodedRevision();
    // The memo holds one text with the decode revision it was written for; a different revision
    // replaces it.
    if (m_aiTokenMemo && m_aiTokenMemo->first == revision)
        return m_aiTokenMemo->second;
    const QString text = tokenTextForAI(m_jwt.decoded());
    // The old text is swapped out and handed to the pool before emplace() overwrites the memo, so
    // a large string need not be freed on this thread.
    if (m_aiTokenMemo)
        qelReleaseOnPool(std::exchange(m_aiTokenMemo->second, QString()));
    m_aiTokenMemo.emplace(revision, text);
    return text;
}

// Returns nothing for a blank paste page; the tools handled here give an input even when their
// text is empty, and the default branch passes on the workbench's answer. applyAIInput() calls
// this again and compares the result with the proposal's input, so the same state must give the
// same kind, roles, texts and metadata. Handing a model's string over unchanged keeps its buffer
// shared, which makes that comparison quick.
std::optional<QelAIInput> QelvarWorkspace::aiInput() const
{
    const std::optional<ToolKind> tool = currentTool();
    if (!tool) {
        const QString &text = m_paste.text();
        if (std::ranges::all_of(text, &HostPlatform::Text::isWhitespaceOrNewline))
            return std::nullopt;
        // Without a detection result the text still goes out, under the kind "Text"; once a result
        // is there, its title names the kind.
        const std::optional<QelPasteDetection> &detected = m_paste.work().value();
        return single(detected ? detected->target.title() : QStringLiteral("Text"), text);
    }
    switch (*tool) {
    case ToolKind::json:
        return single(QStringLiteral("JSON"), m_json.text());
    // YAML and XML are formatter pages here: their text is the formatter's, not a draft.
    case ToolKind::yaml:
        return single(QStringLiteral("YAML"), m_yaml.text());
    case ToolKind::xml:
        return single(QStringLiteral("XML"), m_xml.text());
    case ToolKind::jwt:
    case ToolKind::jwtBuilder:
        // Mode 1 gives the claims being signed, the one JWT input that acceptsRepair() lets back
        // into the page. Mode 0 gives the decoded token, and whatever is left, an empty token
        // included, gets the fixed sentence below.
        if (m_jwt.mode() == 1)
            return single(QStringLiteral("JWT"), m_jwt.claims(),
                          {{QStringLiteral("purpose"), QStringLiteral("JWT signing claims; keys are omitted")}});
        if (m_jwt.mode() == 0 && !m_jwt.token().isEmpty())
            return single(QStringLiteral("JWT"), decodedTokenForAI());
        return single(QStringLiteral("JWT"), QStringLiteral("No decoded claims supplied. Signing and verification keys are omitted."));
    case ToolKind::diff:
    case ToolKind::structuredDiff:
        // The roles tell the two sides apart when a repair is written back, so they must match
        // those applyAIInput() looks for. The regex input depends on its roles in the same way.
        return QelAIInput{QStringLiteral("Diff"), {{Role::before, m_diff.original()}, {Role::after, m_diff.modified()}}, {}};
    case ToolKind::openAPI:
        // When the page holds no specification text of its own, the sample stands in for it.
        return single(QStringLiteral("OpenAPI"), m_api.specText().value_or(QelAPIModel::sampleSpec()));
    case ToolKind::crypto:
        return single(QStringLiteral("Crypto"), cryptoDescription(m_crypto));
    case ToolKind::curl:
        return single(QStringLiteral("cURL"), m_curl.text());
    case ToolKind::logs:
        return single(QStringLiteral("Logs"), m_logs.text());
    case ToolKind::generators:
    case ToolKind::uuid:
        // Names the generator and the count as countValue() reads it from the options; the output
        // itself stays out.
        return single(QStringLiteral("Generators"),
                      QStringLiteral("Generator: ") + QelGeneratorSegments::face(m_generators.type()).name + QStringLiteral("\nRequested count: ")
                          + QString::number(QelGeneratorModel::countValue(m_generators.options().count))
                          + QStringLiteral("\nGenerated values and HMAC keys are omitted."));
    case ToolKind::regex:
        return QelAIInput{QStringLiteral("Regex"),
                          {{Role::pattern, m_regex.pattern()}, {Role::sample, m_regex.text()}},
                          {{QStringLiteral("flags"), flagLetters(m_regex.flags())}}};
    case ToolKind::certificate:
        return single(QStringLiteral("Certificate"), m_certificate.text());
    case ToolKind::base64: {
        const QString text = m_utility.input(ToolKind::base64);
        // Mode 0 escapes, and its format is the fixed "All escapes". When unescaping, the format
        // is worked out from the text itself.
        const bool escaping = m_escape.mode() == 0;
        const QString format = escaping ? QStringLiteral("All escapes")
                                        : QelEscape::title(m_escape.kind(text));
        return single(QStringLiteral("Encoding"), text,
                      {{QStringLiteral("format"), format},
                       {QStringLiteral("mode"), escaping ? QStringLiteral("Escape") : QStringLiteral("Unescape")}});
    }
    case ToolKind::url:
        return single(QStringLiteral("URL"), m_utility.input(ToolKind::url));
    case ToolKind::dateTime:
    case ToolKind::cron:
        // Both kinds share one model, so its time mode decides which text is sent, not the kind of
        // the page. applyAIInput() makes the same choice, and the two must stay in step.
        if (m_utility.timeMode() == 1)
            return single(QStringLiteral("Date & Time"), m_utility.cronText(),
                          {{QStringLiteral("mode"), QStringLiteral("Cron")},
                           {QStringLiteral("timezone"), cronZoneIdentifier(m_utility.cronZone())}});
        return single(QStringLiteral("Date & Time"), m_utility.input(ToolKind::dateTime),
                      {{QStringLiteral("mode"), QStringLiteral("Timestamp")},
                       {QStringLiteral("timezone"), QString::fromUtf8(QTimeZone::systemTimeZoneId())}});
    case ToolKind::color:
        return single(QStringLiteral("Color"), m_utility.input(ToolKind::color));
    case ToolKind::environment:
        return single(QStringLiteral(".env"), m_utility.input(ToolKind::environment));
    case ToolKind::units: {
        const QelTextConvertState &state = *m_utility.textConvert();
        const QList<QelUnitCompute::Category> &categories = QelUnitCompute::categories();
        // An index at or past the end of the list means the number-base page, handled after this
        // block; a negative one is raised to 0.
        if (state.unitCategory() < categories.size()) {
            const int index = std::max(0, state.unitCategory());
            const QList<QelUnitCompute::Unit> &units = categories[index].units;
            // A category with no stored choice starts at its first unit, and a stored index is
            // held within the list: 9 among 4 units becomes 3. This needs at least one unit in the
            // category, as the bounds would otherwise cross.
            const int from = std::clamp<int>(state.unitFrom().value(index, 0), 0, int(units.size()) - 1);
            return single(QStringLiteral("Units"), m_utility.unitValue(),
                          {{QStringLiteral("category"), categories[index].name}, {QStringLiteral("source_unit"), units[from].name}});
        }
        static constexpr int widths[] = {8, 16, 32, 64};
        // The width is stored as an index: 2 gives "32", and anything above 3 is held at "64".
        return single(QStringLiteral("Units"), m_utility.baseValue(),
                      {{QStringLiteral("category"), QStringLiteral("Number base")},
                       {QStringLiteral("bit_width"), QString::number(widths[std::clamp(m_utility.baseWidth(), 0, 3)])}});
    }
    case ToolKind::convert: {
        const QString text = m_utility.input(ToolKind::convert);
        // Code 0 means the format is to be detected, so the real formats are shifted by one: 3
        // here asks fromCode() for 2. The target below has no such entry and is passed unshifted.
        const std::optional<ConverterFormat> chosen =
            m_utility.convertFrom() != 0 ? ConverterFormat::fromCode(m_utility.convertFrom() - 1) : std::nullopt;
        // A code that names no format also ends in detection. It looks at no more than the first
        // 6000 UTF-16 units, which bounds its cost on a large text; the minimum is needed because
        // first() must not exceed the view's length.
        const ConverterFormat source = chosen.value_or(ConverterFormat::detect(QStringView(text).first(std::min<qsizetype>(text.size(), 6000))));
        const std::optional<ConverterFormat> target = ConverterFormat::fromCode(m_utility.convertTo());
        return single(QStringLiteral("Data Converter"), text,
                      {{QStringLiteral("source_format"), source.title()},
                       {QStringLiteral("target_format"), target ? target->title() : QStringLiteral("YAML")}});
    }
    case ToolKind::sql:
        return single(QStringLiteral("SQL"), m_utility.input(ToolKind::sql));
    case ToolKind::text:
        return single(QStringLiteral("Text Tools"), m_utility.input(ToolKind::text));
    case ToolKind::base64Inspector:
        return single(QStringLiteral("Encoding"), m_base64Inspector.input(),
                      {{QStringLiteral("format"), m_base64Inspector.urlSafe() ? QStringLiteral("Base64URL") : QStringLiteral("Base64")},
                       {QStringLiteral("mode"), m_base64Inspector.mode() != 0 ? QStringLiteral("Encode") : QStringLiteral("Decode")}});
    case ToolKind::ocr: {
        const QString text = m_ocr.plainText();
        // This placeholder is text as well, which is why aiInputHasText() asks the OCR model
        // directly.
        if (text.isEmpty())
            return single(QStringLiteral("Text"), QStringLiteral("No image has been read yet."));
        // Recognised characters may be misread, so the text is masked by the detector's stricter
        // rule for recognised text before the question and the suggestions are asked.
        const std::optional<QString> masked = QelSecretFinder::maskedRecognisedForAI(text);
        return single(QStringLiteral("Text"),
                      masked ? *masked
                             : QStringLiteral("The recognised text is withheld: its check for secrets did not finish in time."));
    }
    default:
        // The workbench decides what of its drafts the AI may see (never keys or raw bytes).
        return m_workbench.aiContext(*tool);
    }
}

// True when at least one source holds something besides whitespace, so a diff with one filled side
// counts. Tools that send a description count as having text even when the user has entered
// nothing.
bool QelvarWorkspace::aiInputHasText() const
{
    if (currentTool() == ToolKind::ocr)
        return !m_ocr.plainText().isEmpty();
    const std::optional<QelAIInput> input = aiInput();
    return input && std::ranges::any_of(input->sources, [](const QelAISource &source) {
               return !std::ranges::all_of(source.text, &HostPlatform::Text::isWhitespaceOrNewline);
           });
}

// For workbench kinds the key carries the draft and the last completed result, from which the
// context is drawn, instead of building that context. For the other pages it carries the whole
// input.
QelvarWorkspace::AIInputKey QelvarWorkspace::aiInputKey() const
{
    const std::optional<ToolKind> tool = currentTool();
    // YAML and XML are formatter pages (see aiInput); every other workbench kind takes the
    // workbench's AI context.
    if (tool && *tool != ToolKind::yaml && *tool != ToolKind::xml && QelWorkbenchModel::supportedKinds().contains(*tool)) {
        const auto completed = m_workbench.completed().constFind(*tool);
        QelWorkbenchDraft draft = m_workbench.draft(*tool);
        // Clearing it in this copy means typing in the filter doesn't raise the revision.
        draft.search.clear(); // the row filter is never part of the input
        // The completed result is part of the key, so a run that finishes with the draft unchanged
        // still counts as a change.
        return {tool, std::nullopt, std::move(draft),
                completed == m_workbench.completed().cend() ? std::nullopt : std::optional(*completed)};
    }
    return {tool, aiInput(), std::nullopt, std::nullopt};
}

// Goes up by one when the key differs from the one at the previous call, and at the first call,
// when there is none. Changes are noticed only on asking: text that goes from A to B and back to A
// between two calls keeps its number.
quint64 QelvarWorkspace::aiInputRevision() const
{
    AIInputKey key = aiInputKey();
    if (!m_aiInputKey || !(*m_aiInputKey == key)) {
        m_aiInputKey = std::move(key);
        ++m_aiInputRevision;
    }
    return m_aiInputRevision;
}

// To be called once per workspace: connections to lambdas can't be made unique, so a second call
// would double the signals.
void QelvarWorkspace::connectAIInputSignals()
{
    const auto notify = [this] { Q_EMIT aiInputMayHaveChanged(); };
    connect(this, &QelvarWorkspace::pageChanged, this, notify);
    // A new token's text for the AI is written on the pool; the page is told once it is there.
    connect(&m_jwt, &QelModel::changed, this, [this] {
        // With no work started no new value will arrive to raise the signal, so it is raised here.
        // This covers edits that leave the token as it is, such as claims or a mode switch.
        if (!writeTokenAheadForAI())
            Q_EMIT aiInputMayHaveChanged();
    });
    connect(&m_aiTokenWork, &QelLatestWorkBase::valueChanged, this, notify);
    // The JWT model is left out because its own handler above decides when to signal; listed here,
    // it would announce a new token before its text was written.
    for (QelModel *model : std::initializer_list<QelModel *>{
             &m_paste, &m_json, &m_yaml, &m_xml, &m_api, &m_curl, &m_logs, &m_diff, &m_generators, &m_regex,
             &m_utility, &m_workbench, &m_ocr, &m_crypto, &m_certificate, &m_escape, &m_base64Inspector,
             m_utility.textConvert()})
        connect(model, &QelModel::changed, this, notify);
    // Detection finishes apart from the edit that started it and can change the input's kind while
    // the text stays the same.
    connect(&m_paste.work(), &QelLatestWorkBase::valueChanged, this, notify);
}

} // namespace DesktopWorkspace
