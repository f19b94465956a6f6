/*
 * Gives the workspace one table, indexed by tool kind, of the functions that read, fill, clear,
 * copy, save and name each tool's content. The public functions look up a row and call its member,
 * or fall back to a general behaviour where the member is null: receive() falls back to
 * setInput(), clear() and loadSample() to receive(), and outputForSaving() to the output of the
 * moment. The table starts from the rows in entries() and fills the remaining kinds with a shared
 * utility or workbench row. Rows hold no tool state; it stays in the workspace's models, so the
 * rows can be shared and copied.
 */
#include "DesktopWorkspace/Shell/QelToolRows.h"

#include "Engines/JSON/QelJSON.h"
#include "Engines/Secrets/QelSecretFinder.h"
#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "DesktopWorkspace/Shell/QelToolSamples.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "DesktopWorkspace/Tools/Convert/QelConvertOutputText.h"
#include "DesktopWorkspace/Tools/Convert/QelDataConverterScreen.h"
#include "DesktopWorkspace/Tools/DevOps/QelCronEngine.h"
#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLScreen.h"
#include "DesktopWorkspace/Tools/Network/QelURLToolView.h"
#include "DesktopWorkspace/Tools/Security/QelHMACView.h"

#include <QImage>
#include <QPromise>
#include <QGuiApplication>

#include <array>

namespace DesktopWorkspace {

namespace {

using W = QelvarWorkspace;
using K = ToolKind;

// The secret of the sample token, so that the decoder's check of it can succeed.
constexpr QStringView sampleTokenSecret = u"quillbox-sample-secret";

// An HS256 token of the sample's claims, signed as the builder signs it.
QString sampleToken(const QString &claims)
{
    // The payload is the claims text as given, the key the sample secret. An absent token becomes
    // an empty string, which callers then load like any other text.
    return QelJWTModel::encode(claims, {}, u"HS256", sampleTokenSecret, false).token.value_or(QString());
}

// The three formatter tools have separate models of one type, which lets them share a row. A kind
// other than yaml or xml lands on the JSON model, so use this only for those three.
QelJSONModel &formatter(W &w, K kind)
{
    return kind == K::yaml ? w.yaml() : kind == K::xml ? w.xml() : w.json();
}

// The members are lambdas without captures, so the row can be a compile-time constant and receives
// the workspace and kind on each call. Members left out are tested for null by the functions at
// the end. Saving waits for the formatter's background work, while copying takes the text as it
// stands.
constexpr QelToolRow formatterRow{
    .input = [](W &w, K k) { return formatter(w, k).text(); },
    .setInput = [](W &w, K k, const QString &t) { formatter(w, k).setText(t); },
    .model = [](W &w, K k) -> QelModel & { return formatter(w, k); },
    .output = [](W &w, K k) { return formatter(w, k).outputText(); },
    .outputForSaving = [](W &w, K k) { return QelToolRows::outputAfter(formatter(w, k).work(), w, k); },
    .fileExtension = [](W &w, K k) { return formatter(w, k).outputExtension(); },
};

// One model object serves all the kinds it owns, so the kind argument picks the text. There is no
// outputForSaving, so a save takes the output at that moment without waiting.
constexpr QelToolRow utilityRow{
    .input = [](W &w, K k) { return w.utility().input(k); },
    .setInput = [](W &w, K k, const QString &t) { w.utility().setInput(k, t); },
    .model = [](W &w, K) -> QelModel & { return w.utility(); },
    .output = [](W &w, K k) { return w.utility().outputText(k); },
};

// The base for the workbench tools, also copied and altered by several rows below. An altered copy
// keeps the waiting save and the sample loading unless it replaces them.
constexpr QelToolRow workbenchRow{
    .input = [](W &w, K k) { return w.workbench().draft(k).text; },
    .setInput = [](W &w, K k, const QString &t) { w.workbench().setText(t, k); },
    .model = [](W &w, K) -> QelModel & { return w.workbench(); },
    .output = [](W &w, K k) { return w.workbench().outputText(k); },
    // Once the screen or the inspection has caught up, the row's own output, so that a row
    // that takes its text elsewhere saves what it copies.
    .outputForSaving =
        [](W &w, K k) {
            // The text delivered by the future is ignored and the output is looked up again
            // through the table; that is how a copy with another output member saves its own text.
            // Passing &w as context runs the continuation in the workspace's thread and cancels it
            // if the workspace is destroyed first.
            return w.workbench().outputWhenSettled(k).then(&w, [&w, k](const QString &) { return QelToolRows::output(w, k); });
        },
    .fileExtension = [](W &w, K k) { return w.workbench().outputExtension(k); },
    // The whole draft at once, so an open screen of the kind starts over on it.
    .loadSample =
        [](W &w, K k, const QDateTime &now) {
            // Starts from a default draft instead of the current one, so the mode and extra values
            // left from earlier use do not carry over to the sample.
            QelWorkbenchDraft draft;
            draft.text = QelToolSample::of(k, now).text;
            w.workbench().setDraft(draft, k);
        },
};

// A workbench screen that reports what it shows: Copy Output is that report alone, never the
// draft inspected beside it, and Save Output waits until the screen has caught up.
constexpr QelToolRow shownRow = [] {
    // Only output is replaced. The inherited outputForSaving asks QelToolRows::output() after the
    // wait and so reaches this report too. A screen that has reported nothing yields an empty
    // string.
    QelToolRow row = workbenchRow;
    row.output = [](W &w, K k) { return w.workbench().shownOutput(k).value_or(QString()); };
    return row;
}();

// Pairs a row with the kinds that use it. Where kinds in one entry differ, the lambdas tell them
// apart by their kind argument, as the jwt and diff rows do.
struct Entry
{
    QList<ToolKind> tools;
    QelToolRow row;
};

// The tools with a row of their own; every other tool whose input the utility model keeps
// takes utilityRow, and every other workbench kind workbenchRow.
const QList<Entry> &entries()
{
    // The members in each row must follow the declaration order of QelToolRow, as C++ requires of
    // designated initialisers. A kind may stand in one entry only; table() asserts this.
    static const QList<Entry> all{
        {{K::json},
         [] {
             QelToolRow row = formatterRow;
             row.fileStem = [](W &, K) { return QStringLiteral("Formatted"); };
             return row;
         }()},
        {{K::yaml, K::xml}, formatterRow},
        {{K::jwt, K::jwtBuilder},
         {
             // The builder's input is the claims it signs.
             .input = [](W &w, K k) { return k == K::jwt ? w.jwt().token() : w.jwt().claims(); },
             .setInput = [](W &w, K, const QString &t) { w.jwt().setToken(t); },
             .model = [](W &w, K) -> QelModel & { return w.jwt(); },
             .output = [](W &w, K k) { return k == K::jwt ? w.jwt().payloadText() : w.jwt().encoded().token.value_or(QString()); },
             .fileStem = [](W &w, K) { return w.jwt().mode() == 0 ? QStringLiteral("Payload") : QStringLiteral("Token"); },
             .fileExtension = [](W &w, K) { return w.jwt().mode() == 0 ? QStringLiteral("json") : QStringLiteral("txt"); },
             .pageShown = [](W &w, K k) { w.jwt().setMode(k == K::jwt ? 0 : 1); },
             // The builder gets the claims and the key it signs the sample token with.
             .loadSample =
                 [](W &w, K k, const QDateTime &now) {
                     // The sample text for these tools is the claims, not a finished token. The
                     // token is made from it here, so that the decoder and the builder show the
                     // same content.
                     const QString claims = QelToolSample::of(k, now).text;
                     w.jwt().setToken(sampleToken(claims));
                     // Loading the decoder's sample does not write the builder's claims or signing
                     // key; they are replaced only when the sample is asked for from the builder.
                     if (k == K::jwtBuilder) {
                         w.jwt().setClaims(claims);
                         w.jwt().setSigningKey(sampleTokenSecret.toString());
                     }
                 },
         }},
        {{K::openAPI},
         {
             // The text the user gave; the built-in document is not input.
             .input = [](W &w, K) { return w.api().specText().value_or(QString()); },
             .setInput = [](W &w, K, const QString &t) { w.api().setEditorText(t); },
             .model = [](W &w, K) -> QelModel & { return w.api(); },
             .receive = [](W &w, K, const QString &t) { w.api().replaceInput(t); },
             .output = [](W &w, K) { return w.api().curlCommand(); },
             .outputForSaving = [](W &w, K k) { return QelToolRows::outputAfter(w.api().work(), w, k); },
             // An empty editor, not the built-in document.
             .clear = [](W &w, K) { w.api().setSpecText(QString()); },
             .fileStem = [](W &, K) { return QStringLiteral("Request"); },
             .fileExtension = [](W &, K) { return QStringLiteral("sh"); },
             .loadSample =
                 [](W &w, K, const QDateTime &) {
                     // Takes the sample from the API model itself, not from QelToolSample, and
                     // passes it through the same call as a text handed over by receive().
                     w.api().replaceInput(QelAPIModel::sampleSpec());
                     w.api().setInputOpen(true);
                 },
         }},
        {{K::curl},
         {
             .input = [](W &w, K) { return w.curl().text(); },
             .setInput = [](W &w, K, const QString &t) { w.curl().setText(t); },
             .model = [](W &w, K) -> QelModel & { return w.curl(); },
             .output = [](W &w, K) { return w.curl().outputText(); },
             .fileStem = [](W &, K) { return QStringLiteral("Request"); },
             .fileExtension = [](W &w, K) { return w.curl().snippetExtension(); },
         }},
        {{K::logs},
         {
             .input = [](W &w, K) { return w.logs().text(); },
             .setInput = [](W &w, K, const QString &t) { w.logs().replaceInput(t); },
             .model = [](W &w, K) -> QelModel & { return w.logs(); },
             .output = [](W &w, K) { return w.logs().outputText(); },
             .outputForSaving = [](W &w, K k) { return QelToolRows::outputAfter(w.logs().work(), w, k); },
             .fileStem = [](W &, K) { return QStringLiteral("Logs"); },
             .fileExtension = [](W &, K) { return QStringLiteral("log"); },
         }},
        {{K::diff, K::structuredDiff},
         {
             .input = [](W &w, K) { return w.diff().left(); },
             .setInput = [](W &w, K, const QString &t) { w.diff().setLeft(t); },
             .model = [](W &w, K) -> QelModel & { return w.diff(); },
             .receive = [](W &w, K, const QString &t) { w.diff().receiveText(t); },
             .output = [](W &w, K k) { return k == K::diff ? w.diff().outputText() : w.diff().changesText(); },
             .outputForSaving = [](W &w, K k) { return QelToolRows::outputAfter(w.diff().work(), w, k); },
             .clear = [](W &w, K) { w.diff().clear(); },
             .fileStem = [](W &, K) { return QStringLiteral("Changes"); },
             .fileExtension = [](W &, K k) { return k == K::diff ? QStringLiteral("patch") : QStringLiteral("json"); },
             .loadSample =
                 [](W &w, K k, const QDateTime &now) {
                     // The sample has two parts: text becomes the left side and second the right,
                     // so there is something to compare at once.
                     const QelToolSample sample = QelToolSample::of(k, now);
                     w.diff().setLeft(sample.text);
                     w.diff().setRight(sample.second);
                 },
         }},
        // The generators draw their own values; only the HMAC kind takes a text, as its message.
        {{K::generators, K::uuid},
         {
             .input = [](W &w, K) { return w.generators().input(); },
             .setInput = [](W &w, K, const QString &t) { w.generators().setInput(t); },
             .model = [](W &w, K) -> QelModel & { return w.generators(); },
             .receive =
                 [](W &w, K, const QString &t) {
                     // For other generator types the text is dropped. Since this row has no clear
                     // member, clear() arrives here with an empty text and likewise changes
                     // nothing unless the HMAC type is chosen.
                     if (w.generators().type() == QelGeneratorModel::Kind::hmac)
                         w.generators().setInput(t);
                 },
             .output = [](W &w, K) { return w.generators().copyText(); },
             .loadSample =
                 [](W &w, K k, const QDateTime &now) {
                     QelGeneratorModel &g = w.generators();
                     // Only the HMAC type works on a message and a key, so only then are they
                     // filled in.
                     if (g.type() == QelGeneratorModel::Kind::hmac) {
                         g.setInput(QelToolSample::of(k, now).text);
                         g.setHmacKey(QStringLiteral("quillbox-demo-key"));
                     }
                     // Raising the nonce, say from 4 to 5, changes the options while the user's
                     // other choices stay as they are. It is the whole sample for the types that
                     // take no text.
                     g.set(&QelGeneratorOptions::nonce, g.options().nonce + 1);
                 },
         }},
        {{K::regex},
         {
             .input = [](W &w, K) { return w.regex().text(); },
             .setInput = [](W &w, K, const QString &t) { w.regex().setText(t); },
             .model = [](W &w, K) -> QelModel & { return w.regex(); },
             .output = [](W &w, K) { return w.regex().outputText(); },
             // The Replace tab's text is the newest evaluation's: saved once it is in.
             .outputForSaving = [](W &w, K k) { return QelToolRows::outputAfter(w.regex().work(), w, k); },
             .loadSample =
                 [](W &w, K k, const QDateTime &now) {
                     // Here second holds the pattern, whereas for the diff tools it holds the
                     // right-hand text.
                     const QelToolSample sample = QelToolSample::of(k, now);
                     w.regex().setPattern(sample.second);
                     w.regex().setText(sample.text);
                 },
         }},
        {{K::certificate},
         {
             .input = [](W &w, K) { return w.certificate().text(); },
             .setInput = [](W &w, K, const QString &t) { w.certificate().setText(t); },
             .model = [](W &w, K) -> QelModel & { return w.certificate(); },
             .output = [](W &w, K) { return w.certificate().outputText(); },
         }},
        {{K::crypto},
         {
             .input = [](W &w, K) { return w.crypto().input(); },
             .setInput = [](W &w, K, const QString &t) { w.crypto().setInput(t); },
             .model = [](W &w, K) -> QelModel & { return w.crypto(); },
             .output = [](W &w, K) { return w.crypto().shareOutput(); },
         }},
        {{K::base64Inspector},
         {
             .input = [](W &w, K) { return w.base64Inspector().input(); },
             .setInput = [](W &w, K, const QString &t) { w.base64Inspector().load(t); },
             .model = [](W &w, K) -> QelModel & { return w.base64Inspector(); },
             .output = [](W &w, K) { return w.base64Inspector().outputText(); },
         }},
        // Encode & Escape: the text lives in the utility model, the choices and output in the
        // escape model.
        {{K::base64},
         [] {
             // Input, setter and model remain those of utilityRow; only the output is replaced,
             // computed from the stored text on each call.
             QelToolRow row = utilityRow;
             row.output = [](W &w, K k) { return w.escape().outputText(w.utility().input(k)); };
             return row;
         }()},
        // The cron expression is the one the date tool's cron mode shares; its output is the
        // report for this moment in the system's zone, as the cron screen shows it.
        {{K::cron},
         {
             .input = [](W &w, K) { return w.utility().cronText(); },
             .setInput = [](W &w, K, const QString &t) { w.utility().setCronText(t); },
             .model = [](W &w, K) -> QelModel & { return w.utility(); },
             .output =
                 [](W &w, K) {
                     // A blank expression gives an empty output instead of a report about an
                     // invalid one. The report itself is made for the current time on each call,
                     // so two calls with the same expression can differ.
                     if (w.utility().cronText().trimmed().isEmpty())
                         return QString();
                     return QelCronEngine::report(w.utility().cronText(), QDateTime::currentDateTime(),
                                                  QTimeZone::systemTimeZone());
                 },
         }},
        {{K::url},
         [] {
             // The output depends on the text and on the chosen mode and scope, all read from the
             // utility model when the output is asked for.
             QelToolRow row = utilityRow;
             row.output = [](W &w, K k) {
                 return QelURLToolView::outputText(w.utility().input(k), w.utility().urlMode(), w.utility().urlScope());
             };
             return row;
         }()},
        {{K::sql},
         [] {
             // Differs from utilityRow in the file name alone: a saved query is named Query.sql.
             QelToolRow row = utilityRow;
             row.fileStem = [](W &, K) { return QStringLiteral("Query"); };
             row.fileExtension = [](W &, K) { return QStringLiteral("sql"); };
             return row;
         }()},
        {{K::convert},
         [] {
             QelToolRow row = utilityRow;
             row.fileStem = [](W &, K) { return QStringLiteral("Converted"); };
             // The chosen target's, as the output is written in it.
             row.fileExtension = [](W &w, K) { return QelDataConverterScreen::target(w.utility().convertTo()).fileExtension(); };
             return row;
         }()},
        {{K::oauth, K::http, K::webhook, K::httpStatus, K::jsonSchema, K::toml}, shownRow},
        // A schema opens in the Schema view and an operation in the Query view, each where it
        // reads; a text that reads as neither keeps the view chosen.
        {{K::graphql},
         [] {
             QelToolRow row = workbenchRow;
             row.receive = [](W &w, K k, const QString &t) {
                 // Works on a copy of the current draft, so its other fields survive, and hands it
                 // back in one call so text and view change together. The inherited setInput only
                 // sets the text, so typing does not switch views. An empty text from clear() also
                 // passes through here.
                 QelWorkbenchDraft draft = w.workbench().draft(k);
                 draft.text = t;
                 if (const std::optional<int> mode = QelGraphQLScreen::modeReading(t))
                     draft.mode = *mode;
                 w.workbench().setDraft(draft, k);
             };
             return row;
         }()},
        // The markup pages' texts are workbench drafts; their output is what the page shows.
        {{K::markdown, K::html},
         [] {
             QelToolRow row = workbenchRow;
             row.output = [](W &w, K k) { return markupToolOutputText(k, w.workbench(), w.utility()).value_or(QString()); };
             return row;
         }()},
        {{K::environment},
         [] {
             QelToolRow row = utilityRow;
             row.fileStem = [](W &, K) { return QStringLiteral("Environment"); };
             // The lines of the .env or the export chosen: JSON, shell, Docker flags, Kubernetes or
             // docker-compose YAML.
             row.fileExtension = [](W &w, K) {
                 // Formats 4 and 5 share one extension, and any number not listed gets env. For
                 // example, format 2 saves as Environment.sh and format 0 as Environment.env.
                 switch (w.utility().envFormat()) {
                 case 1:
                     return QStringLiteral("json");
                 case 2:
                     return QStringLiteral("sh");
                 case 3:
                     return QStringLiteral("txt");
                 case 4:
                 case 5:
                     return QStringLiteral("yaml");
                 default:
                     return QStringLiteral("env");
                 }
             };
             return row;
         }()},
        // The findings list or the redacted text; never a found value, and nothing from a
        // scan that did not finish.
        {{K::secretScanner},
         [] {
             // Works from the draft's text, mode and extra each time it is asked, and not from the
             // workbench's own outputText().
             QelToolRow row = workbenchRow;
             row.output = [](W &w, K k) {
                 const QelWorkbenchDraft draft = w.workbench().draft(k);
                 return QelSecretFinder::outputText(draft.text, draft.mode, draft.extra);
             };
             return row;
         }()},
        {{K::identifiers},
         [] {
             // The tool has two sources. While it generates, the output is the list of ids joined
             // by line breaks, so three ids give three lines with no break at the end; otherwise
             // it is the inspection of the draft.
             QelToolRow row = workbenchRow;
             row.output = [](W &w, K k) {
                 return w.identifiers().generating() ? w.identifiers().ids().join(u'\n') : w.workbench().outputText(k);
             };
             return row;
         }()},
        // The signature text, empty without a key.
        {{K::hmac},
         [] {
             // Signs the draft afresh on each call, with the request built from the draft's
             // fields.
             QelToolRow row = workbenchRow;
             row.output = [](W &w, K k) { return signHMAC(hmacRequest(w.workbench().draft(k))).signature.value_or(QString()); };
             return row;
         }()},
        // The image-to-text tool takes images only.
        {{K::ocr},
         {
             .input = [](W &w, K) { return w.ocr().plainText(); },
             .model = [](W &w, K) -> QelModel & { return w.ocr(); },
             .receive = [](W &, K, const QString &) {},
             .output = [](W &w, K) { return w.ocr().outputText(); },
             .outputForSaving =
                 [](W &w, K k) {
                     // Waits for the status to leave running, whatever it becomes. A recognition
                     // that fails therefore ends the wait as well, and the save gets the output
                     // text of that moment.
                     return QelToolRows::outputWhen(w.ocr(), [&w] { return w.ocr().status().kind != QelOCRModel::Status::Kind::running; },
                                                    w, k);
                 },
             .clear = [](W &w, K) { w.ocr().clear(); },
             .fileStem = [](W &, K) { return QStringLiteral("Recognised text"); },
             .fileExtension =
                 [](W &w, K) { return w.ocr().view() == QelOCRModel::View::json ? QStringLiteral("json") : QStringLiteral("txt"); },
             .loadSample = [](W &w, K, const QDateTime &) { w.ocr().load(QelOCRModel::sampleInvoiceImage(qGuiApp->devicePixelRatio()), QStringLiteral("Sample invoice")); },
         }},
    };
    return all;
}

// Built on first use and then shared. An array indexed by kind makes each lookup a single step,
// and it needs the kinds' values to lie below ToolKind::count.
const std::array<QelToolRow, ToolKind::count> &table()
{
    static const auto rows = [] {
        // The empty braces set the members to null and the flags to false. Both matter: null
        // members select the fallbacks, and the flags mark which kinds the second pass may fill.
        std::array<QelToolRow, ToolKind::count> built{};
        std::array<bool, ToolKind::count> taken{};
        for (const Entry &entry : entries()) {
            for (ToolKind kind : entry.tools) {
                // Checked in debug builds only. Without the check, a kind named in two entries
                // would silently take the later row.
                Q_ASSERT(!taken[kind]);
                built[kind] = entry.row;
                taken[kind] = true;
            }
        }
        // Second pass, for the kinds without an entry. It must follow the first, since it skips
        // what is already taken and would otherwise overwrite a tool's own row.
        for (ToolKind kind : ToolKind::allCases()) {
            if (taken[kind])
                continue;
            // The utility model is asked first, so it wins for a kind both models know. A kind
            // neither of them knows keeps an empty row: no input, no output, and the workspace
            // itself as its model.
            if (QelUtilityModel::owns(kind))
                built[kind] = utilityRow;
            else if (QelWorkbenchModel::supportedKinds().contains(kind))
                built[kind] = workbenchRow;
        }
        return built;
    }();
    return rows;
}

} // namespace

// The reference points into the static table and stays valid while the program runs, so callers
// may keep it.
const QelToolRow &QelToolRows::of(ToolKind kind)
{
    return table()[kind];
}

// A row without an input member reads as empty text, the same as a tool whose input is empty.
QString QelToolRows::input(W &w, K kind)
{
    const QelToolRow &row = of(kind);
    return row.input ? row.input(w, kind) : QString();
}

// The answer follows from the row, so a tool is made read-only by leaving out its setter. The ocr
// row does this.
bool QelToolRows::takesText(K kind)
{
    return of(kind).setInput != nullptr;
}

// Does nothing for a row without a setter. This writes text as typed; text handed over from
// elsewhere goes through receive(), where a row may treat it differently.
void QelToolRows::setInput(W &w, K kind, const QString &text)
{
    if (const QelToolRow &row = of(kind); row.setInput)
        row.setInput(w, kind, text);
}

// The function returns a reference and so needs some model even for an empty row; the workspace,
// itself a QelModel, fills that place.
QelModel &QelToolRows::model(W &w, K kind)
{
    const QelToolRow &row = of(kind);
    return row.model ? row.model(w, kind) : w;
}

// Rows define receive where a handed-over text means more than typing. The graphql row also picks
// the view, the generators row accepts it for one type only, and the ocr row ignores it.
void QelToolRows::receive(W &w, K kind, const QString &text)
{
    if (const QelToolRow &row = of(kind); row.receive)
        row.receive(w, kind, text);
    else
        setInput(w, kind, text);
}

// Reads the output as it stands, without waiting for running work; outputForSaving() is the
// waiting counterpart.
QString QelToolRows::output(W &w, K kind)
{
    const QelToolRow &row = of(kind);
    return row.output ? row.output(w, kind) : QString();
}

// Rows whose output is computed in the background supply their own future. For the others the text
// is read now, and the caller gets a future that is already finished.
QFuture<QString> QelToolRows::outputForSaving(W &w, K kind)
{
    if (const QelToolRow &row = of(kind); row.outputForSaving)
        return row.outputForSaving(w, kind);
    return QtFuture::makeReadyFuture(output(w, kind));
}

// Waits for a condition on a model instead of for a work queue. The condition is tested once now
// and then after each change signal, so the model must emit changed when the condition turns true;
// otherwise the future stays unfinished.
QFuture<QString> QelToolRows::outputWhen(QelModel &model, std::function<bool()> settled, W &w, K kind)
{
    // Without this test, a model that is already settled would have to change once more before the
    // save could go on.
    if (settled())
        return QtFuture::makeReadyFuture(output(w, kind));
    // Shared because the lambda must be copyable and QPromise can only be moved. The lambda keeps
    // it alive after this function returns.
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    // The lambda has to disconnect itself, but the handle exists only after connect() returns.
    // Sharing an empty handle and filling it afterwards solves that.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&model, &QelModel::changed, &w, [&w, kind, settled, promise, connection] {
        // The first test stops a run after the handle was cleared; the second ignores changes that
        // arrive while the model is still busy.
        if (!*connection || !settled())
            return;
        // Disconnecting and clearing the handle come before output() is read, so a change signal
        // raised during that read cannot deliver a second result.
        QObject::disconnect(*connection);
        *connection = {};
        // The output is read now, not when the wait began, so it includes what the finished work
        // produced.
        promise->addResult(output(w, kind));
        promise->finish();
    });
    return promise->future();
}

// The continuation reads the output only after the work has gone idle, so a save gets the finished
// result. With &w as context it runs in the workspace's thread and is dropped if the workspace is
// destroyed.
QFuture<QString> QelToolRows::outputAfter(QelLatestWorkBase &work, W &w, K kind)
{
    return work.whenIdle().then(&w, [&w, kind] { return output(w, kind); });
}

// Without a member of its own, a tool is cleared by receiving an empty text, so any special
// handling in its receive applies here too. The openAPI, diff and ocr rows bring their own clear.
void QelToolRows::clear(W &w, K kind)
{
    if (const QelToolRow &row = of(kind); row.clear)
        row.clear(w, kind);
    else
        receive(w, kind, {});
}

QString QelToolRows::fileName(W &w, K kind)
{
    const QelToolRow &row = of(kind);
    QString name;
    if (row.fileStem) {
        // A stem from the row is used unchanged, so it must already be fit for a file name.
        name = row.fileStem(w, kind);
    } else {
        name = QelToolInfo::forTool(kind).name;
        // Tool names may hold characters unsuited to a file name; a slash would be read as a
        // folder separator. A name such as "A & B/C" becomes "A and B-C" and is saved as "A and
        // B-C.txt" when the row gives no extension.
        name.replace(u" & "_qs, u" and "_qs).replace(u'/', u'-');
    }
    // The extension is asked for on each call, because for several rows it follows the current
    // choice, such as the target format or the snippet language.
    return name + u'.' + (row.fileExtension ? row.fileExtension(w, kind) : QStringLiteral("txt"));
}

// Lets a row follow the page opened. The jwt row sets its mode here, 0 for the decoder and 1 for
// the builder, and fileName() later reads that mode to choose between Payload.json and Token.txt.
void QelToolRows::pageShown(W &w, K kind)
{
    if (const QelToolRow &row = of(kind); row.pageShown)
        row.pageShown(w, kind);
}

void QelToolRows::loadSample(W &w, K kind, const QDateTime &now)
{
    // The fallback passes on only the sample's text. A tool that also needs the second part, a key
    // or a mode must have its own loadSample, as the regex and diff rows do.
    if (const QelToolRow &row = of(kind); row.loadSample)
        row.loadSample(w, kind, now);
    else
        receive(w, kind, QelToolSample::of(kind, now).text);
}

} // namespace DesktopWorkspace
