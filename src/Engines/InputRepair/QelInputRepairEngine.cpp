/*
 * Builds a repair proposal for a tool's input, first with fixed rules and then, if those fail and
 * a model may run, with model calls. Before any call, every source is searched for secrets, and
 * one hit stops the whole request. Each model answer is stripped of code fences, given the
 * source's line layout, compared with the source for lost or added content and parsed again in its
 * own format. An answer that passes both tests is taken as it is; one that parses but changes
 * content can only become a proposal marked for review. Nothing here writes to the input: the
 * result lists old and new text per source.
 */
#include "Engines/InputRepair/QelInputRepairEngine.h"

#include "Engines/AI/QelAIContext.h"
#include "Engines/AI/QelAIRedaction.h"
#include "Engines/InputRepair/QelAIEditCheck.h"
#include "Engines/Secrets/QelSecretFinder.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/Regex.h"

namespace DesktopWorkspace {

namespace {

using Result = std::expected<QelInputRepairProposal, QelInputRepairError>;
using Validation = QelAIParsedSource::Validation;

// Left without its closing bracket so that it matches every placeholder that begins this way, with
// or without more text inside.
const QString maskPlaceholder = QStringLiteral("[REDACTED");
const QString keepContentSuffix = QStringLiteral(" Keep every line and value of the input; fix only the syntax.");
constexpr int windowedLineCount = 40;
// Lines kept on each side of the faulty one, so a window has at most 25 lines.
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
    // A truncated context was not checked to its end, so it fails as well; in that case there may
    // be no diagnostic to report.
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
    // The named finding comes first because its description can be shown as the reason; the
    // masking test below has none to give.
    if (std::optional<QString> held = QelSecretFinder::heldSecretDescription(source.text))
        return held;
    // Both forms are tested, as either the prepared content or the redacted raw text may be the
    // one where a mask appears.
    if (parsed.content.contains(maskPlaceholder) || redactForAI(source.text, parsed.kind).contains(maskPlaceholder))
        return QString();
    return std::nullopt;
}

} // namespace

namespace QelRepairText {

// Cuts the text around the line the error names, in such a way that head, window and tail joined
// again give the exact text. There is no window for a text of 40 lines or fewer, or for an error
// without a usable line number.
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
    // Rejects a number too large to convert and one outside the text, which would index past the
    // list.
    if (!ok || line < 1 || line > count)
        return std::nullopt;
    const qsizetype start = line > windowLines + 1 ? line - windowLines - 1 : 0;
    const qsizetype end = std::min<qsizetype>(line + windowLines, count);
    Window window;
    for (qsizetype i = 0; i < start; ++i)
        window.head += lines[i] + u'\n';
    window.window = lines.mid(start, end - start).join(u'\n');
    // The break between window and tail belongs to the tail, because the join leaves none after
    // the last window line.
    if (line + windowLines < count)
        window.tail = u'\n' + lines.mid(end).join(u'\n');
    return window;
}

QString stripCodeFences(const QString &answer)
{
    QStringList lines = answer.trimmed().split(u'\n');
    if (!lines.isEmpty() && lines.front().startsWith(u"```"))
        lines.removeFirst();
    // Checked again because an answer of a single fence line is already empty here.
    if (!lines.isEmpty() && lines.back().startsWith(u"```"))
        lines.removeLast();
    return lines.join(u'\n');
}

} // namespace QelRepairText

// Repairs each source by rule and needs no model. It is all or nothing: the first source the
// repair cannot handle ends the call with that error, even if earlier ones were mended.
Result ruleBasedInputRepair(const QelAIInput &input)
{
    if (!rulesTake(input.kind))
        return std::unexpected(failure(QelJSONRepair::Failure::Case::unsupported));
    if (input.kind == u"Data Converter" && !input.metadata.isEmpty()) {
        const auto format = input.metadata.constFind(QStringLiteral("source_format"));
        // Only a stated source format other than JSON is refused; metadata without the key goes on
        // to the shape test below.
        if (format != input.metadata.cend() && *format != u"JSON")
            return std::unexpected(failure(QelJSONRepair::Failure::Case::unsupported));
    }
    QelInputRepairProposal proposal;
    proposal.input = input;
    for (const QelAISource &source : input.sources) {
        const QString trimmed = source.text.trimmed();
        // For kinds other than JSON, a source that does not open like an object or array is passed
        // over, not treated as a failure.
        if (input.kind != u"JSON" && !trimmed.startsWith(u'{') && !trimmed.startsWith(u'['))
            continue;
        auto repaired = QelJSONRepair::repair(source.text);
        if (!repaired)
            return std::unexpected(asError(repaired.error()));
        if (repaired->text == source.text)
            continue;
        proposal.changes.append({source.role, source.text, std::move(repaired->text)});
        proposal.edits += repaired->edits;
        for (const QString &note : std::as_const(repaired->notes)) {
            // Several sources can yield the same note; it is listed once, while the edit counts
            // add up.
            if (!proposal.notes.contains(note))
                proposal.notes.append(note);
        }
    }
    if (proposal.changes.isEmpty())
        return std::unexpected(failure(QelJSONRepair::Failure::Case::unsupported));
    return proposal;
}

// Asks the model for a fix of one source: once with a window around the error if there is one,
// then up to twice with the whole text. An error from the call itself ends the repair at any
// stage.
std::expected<QelModelRepair, QelInputRepairError> aiRepairSource(const QString &text, const QString &format,
                                                                   const QString &error,
                                                                   const QMap<QString, QString> &metadata,
                                                                   const QelRepairModelCall &fix)
{
    // The answer comes back trimmed; the fix keeps the text's own line ends.
    const auto shaped = [&](const QString &answer) { return QelAIEditCheck::withInputLayout(text, answer); };
    if (const auto window = QelRepairText::errorWindow(error, text)) {
        const auto answer = fix(format, window->window, error);
        if (!answer)
            return std::unexpected(answer.error());
        // The window's answer is put back between the untouched parts, so the tests below judge
        // the whole text and not the excerpt.
        const QString candidate = shaped(window->head + QelRepairText::stripCodeFences(answer->answer) + window->tail);
        // A windowed answer that fails any test is dropped without a trace, and the full-text
        // attempts start afresh with the original error.
        if (!candidate.contains(maskPlaceholder) && QelAIEditCheck::of(text, candidate).keepsContent()
            && checkCandidate(format, candidate, metadata).valid)
            return QelModelRepair{candidate, answer->note, false, {}};
    }

    // What the next call sends. After a first answer that kept the content but did not parse, it
    // becomes that answer with its new diagnostic; after one that lost content, it is the original
    // text again.
    QString sent = text;
    QString sentError = error;
    std::optional<QelModelRepair> fallback;
    bool lostContent = false;
    // What the last answer that lost content did, where it did more than drop some of it.
    QString lostHow;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        HostPlatform::checkCancellation();
        const auto answer = fix(format, sent, sentError);
        if (!answer)
            return std::unexpected(answer.error());
        const QString note = answer->note.trimmed();
        const QString stripped = QelRepairText::stripCodeFences(answer->answer);
        // Neither an empty answer nor one with a placeholder is retried; the model's note, cut to
        // 300 characters, explains why.
        if (stripped.trimmed().isEmpty() || stripped.contains(maskPlaceholder))
            return std::unexpected(QelJSONRepair::Failure::noFix(note.left(noteDetailLength)));
        const QString cleaned = shaped(stripped);
        // Held against the source text as the tool holds it, whatever was sent this time.
        const QelAIEditCheck edit = QelAIEditCheck::of(text, cleaned);
        const CandidateCheck check = checkCandidate(format, cleaned, metadata);
        if (edit.keepsContent() && check.valid)
            return QelModelRepair{cleaned, note, false, {}};
        if (edit.keepsContent()) {
            if (attempt == 1) {
                sent = cleaned;
                sentError = check.firstDiagnostic.isEmpty() ? QStringLiteral("Still not valid.") : check.firstDiagnostic;
                continue;
            }
            // Reached when the first answer parsed but lost content and the second kept it but
            // does not parse. The first is then offered for review, with the newer note.
            if (fallback) {
                fallback->note = note;
                return *fallback;
            }
            // The first answer lost content and did not parse either, so that loss is reported in
            // preference to the syntax error.
            if (lostContent)
                return std::unexpected(QelJSONRepair::Failure{QelJSONRepair::Failure::Case::removedContent, lostHow});
            return std::unexpected(failure(QelJSONRepair::Failure::Case::stillInvalid));
        }
        // A valid answer from this attempt wins over the earlier fallback; an invalid one leaves
        // the fallback standing. The flag set to true marks it for review.
        const std::optional<QelModelRepair> candidate =
            check.valid ? std::optional(QelModelRepair{cleaned, note, true, edit.summary()}) : fallback;
        // Tells the second call to keep the content; the error message before it stays, so the
        // model still knows what to mend.
        sentError += keepContentSuffix;
        lostHow = edit.verdict == QelAIEditCheck::Verdict::removes ? QString() : edit.summary();
        if (attempt == 1) {
            fallback = candidate;
            lostContent = true;
            sent = text;
            continue;
        }
        if (candidate) {
            QelModelRepair kept = *candidate;
            // The text may come from the first attempt, but the note is the one from the last
            // answer.
            kept.note = note;
            return kept;
        }
        return std::unexpected(QelJSONRepair::Failure{QelJSONRepair::Failure::Case::removedContent, lostHow});
    }
    return std::unexpected(failure(QelJSONRepair::Failure::Case::stillInvalid));
}

// Tries the rules, then the model, and returns either a proposal with at least one change or an
// error.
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
    // The text exceeds the model's budget, so the caller gets the error the rules gave, whereas
    // the case above without a model answers unsupported.
    if (context.truncated)
        return rules;
    // A full pass before the first call, over valid sources too: a secret in the second source
    // must stop the request before the first one is sent.
    for (qsizetype i = 0; i < input.sources.size() && i < context.sources.size(); ++i) {
        if (const std::optional<QString> secret = secretHeldBy(input.sources[i], context.sources[i]))
            return std::unexpected(QelJSONRepair::Failure{QelJSONRepair::Failure::Case::holdsSecret, *secret});
    }

    // If no source was found invalid, there is no culprit to pick, so each non-blank source is
    // tried; otherwise only the invalid ones are.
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
        // One failed source discards the fixes already made for the others.
        if (!repaired)
            return std::unexpected(repaired.error());
        proposal.needsReview = proposal.needsReview || repaired->needsReview;
        // One source needing review marks the whole proposal, and the first reason that is not
        // empty is the one kept.
        if (proposal.reviewReason.isEmpty())
            proposal.reviewReason = repaired->reviewReason;
        if (repaired->text != source.text) {
            proposal.changes.append({source.role, source.text, repaired->text});
            if (!repaired->note.isEmpty())
                proposal.notes.append(repaired->note);
        }
    }
    // The model may answer with the text unchanged; without a single change there is nothing to
    // propose.
    if (proposal.changes.isEmpty())
        return std::unexpected(failure(QelJSONRepair::Failure::Case::unsupported));
    return proposal;
}

} // namespace DesktopWorkspace
