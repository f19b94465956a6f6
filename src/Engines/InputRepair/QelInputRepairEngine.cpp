#include "Engines/InputRepair/QelInputRepairEngine.h"

#include "Engines/AI/QelAIContext.h"
#include "Engines/AI/QelAIRedaction.h"
#include "Engines/Secrets/QelSecretFinder.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/Regex.h"

namespace DesktopWorkspace {

namespace {

using Result = std::expected<QelInputRepairProposal, QelInputRepairError>;
using Validation = QelAIParsedSource::Validation;

const QString maskPlaceholder = QStringLiteral("[REDACTED");
const QString keepContentSuffix = QStringLiteral(" Keep every line and value of the input; fix only the syntax.");
constexpr int windowedLineCount = 40;
constexpr int windowLines = 12;
constexpr int noteDetailLength = 300;

bool rulesTake(const QString &kind)
{
    static const QSet<QString> kinds{QStringLiteral("JSON"),       QStringLiteral("JWT"),  QStringLiteral("OpenAPI"),
                                     QStringLiteral("Data Converter"), QStringLiteral("Diff"), QStringLiteral("Logs"),
                                     QStringLiteral("JSON Lines"), QStringLiteral("Text"), QStringLiteral("Text Tools")};
    return kinds.contains(kind);
}

QelInputRepairError asError(const QelJSONRepair::Error &error)
{
    if (const auto *failure = std::get_if<QelJSONRepair::Failure>(&error))
        return *failure;
    return std::get<QelJSONError>(error);
}

QelInputRepairError failure(QelJSONRepair::Failure::Case kind)
{
    return QelJSONRepair::Failure::of(kind);
}

// A candidate is kept only when its own context, built as every AI feature builds it, parses.
struct CandidateCheck
{
    bool valid = false;
    QString firstDiagnostic; // of the first invalid source; empty when none
};

CandidateCheck checkCandidate(const QString &format, const QString &candidate, const QMap<QString, QString> &metadata)
{
    const QelAIContext context(format, {QelAISource{QelAISource::Role::input, candidate}}, metadata);
    CandidateCheck check;
    check.valid = !context.hasInvalidSource() && !context.truncated;
    for (const QelAIParsedSource &source : context.sources) {
        if (source.validation == Validation::invalid) {
            check.firstDiagnostic = source.diagnostic;
            break;
        }
    }
    return check;
}

// Why a source may not go to the model: the first secret the detector finds in it ("a secret
// (Password, line 3)"), an empty reason when only the masking of its kind would change what the model
// sees (a .env file, a JSON member named as a secret), or none when it may go. The source text
// itself is scanned, not the context's content, which for a certificate is only its summary
// and would let a private key beside it through. A fix the model wrote around a placeholder
// would write the placeholder into the user's data.
std::optional<QString> secretHeldBy(const QelAISource &source, const QelAIParsedSource &parsed)
{
    if (std::optional<QString> held = QelSecretFinder::heldSecretDescription(source.text))
        return held;
    if (parsed.content.contains(maskPlaceholder) || redactForAI(source.text, parsed.kind).contains(maskPlaceholder))
        return QString();
    return std::nullopt;
}

} // namespace

namespace QelRepairText {

std::optional<Window> errorWindow(const QString &error, const QString &text)
{
    const QStringList lines = text.split(u'\n');
    const qsizetype count = lines.size();
    if (count <= windowedLineCount)
        return std::nullopt;
    static const HostPlatform::Regex linePattern(u"[Ll]ine:? (\\d+)");
    const std::optional<HostPlatform::RegexMatch> match = linePattern.firstMatch(error);
    if (!match)
        return std::nullopt;
    bool ok = false;
    const qlonglong line = match->captured(error, 1).toLongLong(&ok);
    if (!ok || line < 1 || line > count)
        return std::nullopt;
    const qsizetype start = line > windowLines + 1 ? line - windowLines - 1 : 0;
    const qsizetype end = std::min<qsizetype>(line + windowLines, count);
    Window window;
    for (qsizetype i = 0; i < start; ++i)
        window.head += lines[i] + u'\n';
    window.window = lines.mid(start, end - start).join(u'\n');
    if (line + windowLines < count)
        window.tail = u'\n' + lines.mid(end).join(u'\n');
    return window;
}

QString stripCodeFences(const QString &answer)
{
    QStringList lines = answer.trimmed().split(u'\n');
    if (!lines.isEmpty() && lines.front().startsWith(u"```"))
        lines.removeFirst();
    if (!lines.isEmpty() && lines.back().startsWith(u"```"))
        lines.removeLast();
    return lines.join(u'\n');
}

int nonBlankLineCount(const QString &text)
{
    int count = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        for (QChar c : line) {
            if (c != u' ' && c != u'\t') {
                ++count;
                break;
            }
        }
    }
    return count;
}

QSet<QString> contentWords(const QString &text)
{
    QSet<QString> words;
    qsizetype start = -1;
    const auto close = [&](qsizetype end) {
        if (start >= 0 && end - start > 2)
            words.insert(text.mid(start, end - start));
        start = -1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate pair is one letter or number; its halves are judged together.
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text[i + 1]);
        const bool wordy = code == U'_' || QChar::isLetterOrNumber(code);
        if (wordy && start < 0)
            start = i;
        else if (!wordy)
            close(i);
        if (code > 0xFFFF)
            ++i;
    }
    close(text.size());
    return words;
}

bool preservesContent(const QString &source, const QString &candidate)
{
    const int sourceLines = nonBlankLineCount(source);
    if (sourceLines >= 2 && nonBlankLineCount(candidate) < sourceLines)
        return false;
    const QSet<QString> words = contentWords(source);
    if (words.isEmpty())
        return true;
    const QSet<QString> kept = contentWords(candidate);
    qsizetype missing = 0;
    for (const QString &word : words) {
        if (kept.contains(word))
            continue;
        const bool extended = std::any_of(kept.cbegin(), kept.cend(), [&](const QString &other) {
            return other.startsWith(word) || word.startsWith(other);
        });
        if (!extended)
            ++missing;
    }
    const qsizetype allowed = words.size() < 5 ? 1 : words.size() / 5;
    return missing <= allowed;
}

} // namespace QelRepairText

Result ruleBasedInputRepair(const QelAIInput &input)
{
    if (!rulesTake(input.kind))
        return std::unexpected(failure(QelJSONRepair::Failure::Case::unsupported));
    if (input.kind == u"Data Converter" && !input.metadata.isEmpty()) {
        const auto format = input.metadata.constFind(QStringLiteral("source_format"));
        if (format != input.metadata.cend() && *format != u"JSON")
            return std::unexpected(failure(QelJSONRepair::Failure::Case::unsupported));
    }
    QelInputRepairProposal proposal;
    proposal.input = input;
    for (const QelAISource &source : input.sources) {
        const QString trimmed = source.text.trimmed();
        if (input.kind != u"JSON" && !trimmed.startsWith(u'{') && !trimmed.startsWith(u'['))
            continue;
        auto repaired = QelJSONRepair::repair(source.text);
        if (!repaired)
            return std::unexpected(asError(repaired.error()));
        if (repaired->text == source.text)
            continue;
        proposal.changes.append({source.role, source.text, std::move(repaired->text)});
        for (const QString &note : std::as_const(repaired->notes)) {
            if (!proposal.notes.contains(note))
                proposal.notes.append(note);
        }
    }
    if (proposal.changes.isEmpty())
        return std::unexpected(failure(QelJSONRepair::Failure::Case::unsupported));
    return proposal;
}

std::expected<QelModelRepair, QelInputRepairError> aiRepairSource(const QString &text, const QString &format,
                                                                   const QString &error,
                                                                   const QMap<QString, QString> &metadata,
                                                                   const QelRepairModelCall &fix)
{
    if (const auto window = QelRepairText::errorWindow(error, text)) {
        const auto answer = fix(format, window->window, error);
        if (!answer)
            return std::unexpected(answer.error());
        const QString candidate = window->head + QelRepairText::stripCodeFences(answer->answer) + window->tail;
        if (!candidate.contains(maskPlaceholder) && QelRepairText::preservesContent(text, candidate)
            && checkCandidate(format, candidate, metadata).valid)
            return QelModelRepair{candidate, answer->note, false};
    }

    QString sent = text;
    QString sentError = error;
    std::optional<QString> fallback;
    bool lostContent = false;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        HostPlatform::checkCancellation();
        const auto answer = fix(format, sent, sentError);
        if (!answer)
            return std::unexpected(answer.error());
        const QString note = answer->note.trimmed();
        const QString cleaned = QelRepairText::stripCodeFences(answer->answer);
        if (cleaned.trimmed().isEmpty() || cleaned.contains(maskPlaceholder))
            return std::unexpected(QelJSONRepair::Failure::noFix(note.left(noteDetailLength)));
        const bool preserved = QelRepairText::preservesContent(text, cleaned);
        const CandidateCheck check = checkCandidate(format, cleaned, metadata);
        if (preserved && check.valid)
            return QelModelRepair{cleaned, note, false};
        if (preserved) {
            if (attempt == 1) {
                sent = cleaned;
                sentError = check.firstDiagnostic.isEmpty() ? QStringLiteral("Still not valid.") : check.firstDiagnostic;
                continue;
            }
            if (fallback)
                return QelModelRepair{*fallback, note, true};
            return std::unexpected(failure(lostContent ? QelJSONRepair::Failure::Case::removedContent
                                                       : QelJSONRepair::Failure::Case::stillInvalid));
        }
        const std::optional<QString> candidate = check.valid ? std::optional(cleaned) : fallback;
        sentError += keepContentSuffix;
        if (attempt == 1) {
            fallback = candidate;
            lostContent = true;
            sent = text;
            continue;
        }
        if (candidate)
            return QelModelRepair{*candidate, note, true};
        return std::unexpected(failure(QelJSONRepair::Failure::Case::removedContent));
    }
    return std::unexpected(failure(QelJSONRepair::Failure::Case::stillInvalid));
}

Result proposeInputRepair(const QelAIInput &input, const QelInputRepairOptions &options)
{
    // The rules come first and take inputs up to their own 1 MB limit; only what goes to the
    // model is held to the AI budget.
    Result rules = ruleBasedInputRepair(input);
    if (rules)
        return rules;
    if (!options.modelCanRun || !options.fix)
        return std::unexpected(failure(QelJSONRepair::Failure::Case::unsupported));

    const QelAIContext context(input);
    if (context.truncated)
        return rules;
    for (qsizetype i = 0; i < input.sources.size() && i < context.sources.size(); ++i) {
        if (const std::optional<QString> secret = secretHeldBy(input.sources[i], context.sources[i]))
            return std::unexpected(QelJSONRepair::Failure{QelJSONRepair::Failure::Case::holdsSecret, *secret});
    }

    const bool repairAll = !context.hasInvalidSource();
    QelInputRepairProposal proposal;
    proposal.input = input;
    proposal.usedModel = true;
    for (qsizetype i = 0; i < input.sources.size() && i < context.sources.size(); ++i) {
        const QelAISource &source = input.sources[i];
        const QelAIParsedSource &parsed = context.sources[i];
        if (!repairAll && parsed.validation != Validation::invalid)
            continue;
        if (source.text.trimmed().isEmpty())
            continue;
        auto repaired = aiRepairSource(source.text, parsed.kind, parsed.diagnostic, input.metadata, options.fix);
        if (!repaired)
            return std::unexpected(repaired.error());
        proposal.needsReview = proposal.needsReview || repaired->needsReview;
        if (repaired->text != source.text) {
            proposal.changes.append({source.role, source.text, repaired->text});
            if (!repaired->note.isEmpty())
                proposal.notes.append(repaired->note);
        }
    }
    if (proposal.changes.isEmpty())
        return std::unexpected(failure(QelJSONRepair::Failure::Case::unsupported));
    return proposal;
}

} // namespace DesktopWorkspace
