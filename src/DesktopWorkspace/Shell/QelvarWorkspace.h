#pragma once

#include "Engines/AI/QelAIInput.h"
#include "Engines/Files/QelFileHandoffTarget.h"
#include "Engines/InputRepair/QelInputRepairProposal.h"
#include "ScreenKit/QelLatestWork.h"
#include "ScreenKit/QelPage.h"
#include "DesktopWorkspace/Shell/QelPasteModel.h"
#include "DesktopWorkspace/Tools/Crypto/QelCertificateModel.h"
#include "DesktopWorkspace/Tools/Crypto/QelCryptoModel.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlModel.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffModel.h"
#include "DesktopWorkspace/Tools/Encoding/QelBase64InspectorModel.h"
#include "DesktopWorkspace/Tools/Encoding/QelEscapeModel.h"
#include "DesktopWorkspace/Tools/Formatter/QelJSONModel.h"
#include "DesktopWorkspace/Tools/Generators/QelGeneratorModel.h"
#include "DesktopWorkspace/Tools/Generators/QelIdentifierModel.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTModel.h"
#include "DesktopWorkspace/Tools/Logs/QelLogModel.h"
#include "DesktopWorkspace/Tools/OCR/QelOCRModel.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIModel.h"
#include "DesktopWorkspace/Tools/Regex/QelRegexModel.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace AppContracts {
class ClipboardService;
}
namespace HostPlatform {
class UserDefaults;
}

namespace DesktopWorkspace {

class QelFileContents;

// The workspace model: the page shown, the Home paste model and one model per tool
// group, all kept for the workspace's life. Main thread only; a write that does not
// change a value notifies nobody, except that every set of the page runs the
// page-change handling.
class QelvarWorkspace : public QelModel, public QelFileHandoffTarget
{
    Q_OBJECT

public:
    // `defaults` holds the recent tools and favourites; the application's own when absent.
    explicit QelvarWorkspace(HostPlatform::UserDefaults *defaults = nullptr, QObject *parent = nullptr);
    ~QelvarWorkspace() override;

    // The clipboard used by paste and copy; until one is set they do nothing.
    void setClipboard(AppContracts::ClipboardService *clipboard) { m_clipboard = clipboard; }
    AppContracts::ClipboardService *clipboard() const { return m_clipboard; }
    // The store of the favourites and recent tools.
    HostPlatform::UserDefaults &defaults() const { return *m_defaults; }

    QelPage page() const { return m_page; }
    void setPage(QelPage page);
    const QString &themeName() const { return m_themeName; }
    void setThemeName(const QString &name) { update(m_themeName, name); }
    bool systemIsDark() const { return m_systemIsDark; }
    void setSystemIsDark(bool dark) { update(m_systemIsDark, dark); }
    bool isDark() const;
    const QImage &sourceImage() const { return m_sourceImage; }
    void setSourceImage(const QImage &image, std::optional<ToolKind> tool);
    std::optional<ToolKind> sourceImageTool() const { return m_sourceImageTool; }
    bool paletteOpen() const { return m_paletteOpen; }
    void setPaletteOpen(bool open) { update(m_paletteOpen, open); }
    int askAIRevision() const { return m_askAIRevision; }
    void requestAskAI() { update(m_askAIRevision, m_askAIRevision + 1); }
    int closeAIRevision() const { return m_closeAIRevision; }
    void requestCloseAI() { update(m_closeAIRevision, m_closeAIRevision + 1); }
    // Most recent first.
    const QList<ToolKind> &recentTools() const { return m_recentTools; }

    QelPasteModel &paste() { return m_paste; }
    QelJSONModel &json() { return m_json; }
    QelJSONModel &yaml() { return m_yaml; }
    QelJSONModel &xml() { return m_xml; }
    QelJWTModel &jwt() { return m_jwt; }
    QelAPIModel &api() { return m_api; }
    QelCurlModel &curl() { return m_curl; }
    QelLogModel &logs() { return m_logs; }
    QelDiffModel &diff() { return m_diff; }
    QelGeneratorModel &generators() { return m_generators; }
    QelRegexModel &regex() { return m_regex; }
    QelUtilityModel &utility() { return m_utility; }
    QelWorkbenchModel &workbench() { return m_workbench; }
    QelOCRModel &ocr() { return m_ocr; }
    QelCryptoModel &crypto() { return m_crypto; }
    QelCertificateModel &certificate() { return m_certificate; }
    QelEscapeModel &escape() { return m_escape; }
    QelBase64InspectorModel &base64Inspector() { return m_base64Inspector; }
    QelIdentifierModel &identifiers() { return m_identifiers; }

    // Shows a tool's page, with the workspace's own adjustments: `uuid` is the
    // generators page with its UUID generator, `cron` first switches the date tool to
    // its cron mode.
    void selectTool(ToolKind kind);
    // Hands the text to the tool's model as it came (a token trimmed), then shows the tool.
    // Cannot fail.
    void openToolWithInput(const QString &text, ToolKind kind) override;
    // Home's hand-over: a token loses a leading "Bearer " and its white space first.
    void openPasteTarget(QelPasteTarget target, const QString &text);
    // Over the paste limit the notice explains the refusal and nothing else changes;
    // otherwise the text becomes the Home text and Home is shown.
    void receivePaste(const QString &text);
    void pasteFromClipboard();
    // Once detection has caught up: when Home is still shown with the same text, opens
    // it in the picked target or else in the detected one.
    void openDetectedPaste();

    // An opened or dropped file's contents: a certificate goes to the certificate tool,
    // text to the tool on show, or on Home to the certificate tool or the paste text.
    // Text opened in the tool on show is then read as Home reads it, off the main thread:
    // when another tool reads it, fileOffer names that tool until the page changes.
    void openFileContents(const QelFileContents &contents);
    struct FileOffer
    {
        ToolKind tool;  // the tool that reads the file
        QString reason; // what the file reads as ("A stack trace")
        QString text;   // the file's text, for that tool

        friend bool operator==(const FileOffer &, const FileOffer &) = default;
    };
    const std::optional<FileOffer> &fileOffer() const { return m_fileOffer; }
    // Opens the offered file's text in its tool, as it came; or lets the offer go.
    void takeFileOffer();
    void dismissFileOffer();
    // The tool whose page is showing; none on Home.
    std::optional<ToolKind> currentTool() const override;
    void setPasteText(const QString &text) override { m_paste.receive(text); }

    // Files the current tool takes as files rather than as text.
    bool acceptsFileURL() const;
    void openFileURL(const QUrl &url);

    void clearInput();
    QString outputText() const;
    void copyOutput();
    // The current tool's output for Save Output, once the tool has finished what it was
    // computing; empty when there is nothing to save.
    QFuture<QString> outputForSaving();
    QString suggestedOutputFileName() const;
    // What the page in front holds, as the AI may see it; none on Home with blank text. Keys,
    // hashed or encrypted text, generated values and signatures are described, never given.
    // Cheap enough for every change: the decoded token and the detected escape format are kept
    // for the text they were made from.
    std::optional<QelAIInput> aiInput() const;
    // Whether the page holds anything of the user's to suggest actions for: Image to Text
    // before it has read an image stands in a sentence for its empty text, which does not count.
    bool aiInputHasText() const;
    // Rises whenever what aiInput would give changes, and only then; works it out from what the
    // input is made of, so that watchers need not build (scan and redact) the input itself on
    // every change.
    quint64 aiInputRevision() const;
    // Writes a repair back into the page's tool, through the tool's own setters, only while
    // the page's AI input is still exactly the proposal's input; settings are never written.
    // False when it wrote nothing: a stale proposal, or a page whose AI input is a
    // description rather than its data (hash, generators, OCR and the like, the JWT decoder).
    bool applyAIInput(const QelInputRepairProposal &proposal);
    // Whether applyAIInput may write into the page at all: the page rule that the fix-input
    // action is offered by.
    bool acceptsRepair() const;
    // Fills the current tool with its built-in sample and opens its input pane.
    void loadSample();

    // Whether a tool's input pane is shown; every pane starts open.
    bool inputOpen(ToolKind kind) const { return m_inputOpen.value(kind, true); }
    void setInputOpen(ToolKind kind, bool open);

    // The stored favourites first, then every catalogue row in section order.
    static QList<std::pair<ToolKind, QString>> orderedTools(const HostPlatform::UserDefaults &defaults);

Q_SIGNALS:
    void pageChanged();
    void inputOpenChanged(ToolKind kind);
    // The page or a property that aiInput reads changed; listeners compare the new input.
    void aiInputMayHaveChanged();

private:
    void pageDidChange();
    void recordRecentTool(ToolKind kind);
    // The tool rows take the workspace as the owner of their models; their readers change nothing.
    QelvarWorkspace &rowsWorkspace() const { return const_cast<QelvarWorkspace &>(*this); }

    HostPlatform::UserDefaults *m_defaults;
    AppContracts::ClipboardService *m_clipboard = nullptr;
    QelPage m_page = QelPage::paste();
    QString m_themeName = QStringLiteral("system");
    bool m_systemIsDark = false;
    QImage m_sourceImage;
    std::optional<ToolKind> m_sourceImageTool;
    bool m_paletteOpen = false;
    int m_askAIRevision = 0;
    int m_closeAIRevision = 0;
    QList<ToolKind> m_recentTools;
    QHash<ToolKind, bool> m_inputOpen;

    QelPasteModel m_paste;
    QelJSONModel m_json{QelDataFormat::json};
    QelJSONModel m_yaml{QelDataFormat::yaml};
    QelJSONModel m_xml{QelDataFormat::xml};
    QelJWTModel m_jwt;
    QelAPIModel m_api;
    QelCurlModel m_curl;
    QelLogModel m_logs;
    QelDiffModel m_diff;
    QelGeneratorModel m_generators;
    QelRegexModel m_regex;
    QelUtilityModel m_utility;
    QelWorkbenchModel m_workbench;
    QelOCRModel m_ocr;
    QelCryptoModel m_crypto;
    QelCertificateModel m_certificate;
    QelEscapeModel m_escape;
    QelBase64InspectorModel m_base64Inspector;
    QelIdentifierModel m_identifiers;
    QMetaObject::Connection m_pendingDetection;
    std::optional<FileOffer> m_fileOffer;
    QelLatestWork<std::optional<FileOffer>> m_fileOfferWork{std::nullopt};
    // The decoded header and claims as written for the AI, with the decoding's revision.
    mutable std::optional<std::pair<quint64, QString>> m_aiTokenMemo;
    // The same text written ahead on the pool for each new token, and the token it is for: a
    // 20 MB token's claims take longer to write than a frame lasts.
    struct TokenForAI
    {
        QString token;
        QString text;
    };
    QelLatestWork<std::optional<TokenForAI>> m_aiTokenWork;
    QString m_aiTokenSubmitted;

    // What aiInput is made of: for a tool whose AI context the workbench builds (scanning and
    // redacting its whole text), that tool's draft as the workbench holds it; for any other page
    // the AI input itself, which is cheap.
    struct AIInputKey
    {
        std::optional<ToolKind> tool;
        std::optional<QelAIInput> input;
        std::optional<QelWorkbenchDraft> draft;
        std::optional<QelWorkbenchDraft> completed;
        friend bool operator==(const AIInputKey &, const AIInputKey &) = default;
    };
    AIInputKey aiInputKey() const;
    mutable std::optional<AIInputKey> m_aiInputKey;
    mutable quint64 m_aiInputRevision = 0;

    void connectAIInputSignals();
    bool writeTokenAheadForAI();
    QString decodedTokenForAI() const;
};

} // namespace DesktopWorkspace
