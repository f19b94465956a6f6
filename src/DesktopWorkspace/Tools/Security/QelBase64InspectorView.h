#pragma once

#include "Engines/Encoding/QelBase64Inspection.h"
#include "ScreenKit/QelLatestWork.h"
#include "ScreenKit/QelLineTint.h"
#include "DesktopWorkspace/Tools/Security/QelSecPage.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

namespace AppContracts {
class FileAccessService;
}

namespace DesktopWorkspace {

class QelBase64InspectorModel;
class QelCardHeader;
class QelPopupChip;
class QelSegmented;
class QelTextArea;

// What the page shows for one state of the model, worked out together so that a large input
// is decoded once, off the main thread.
struct QelBase64Outcome
{
    QString input;
    int mode = 0;
    bool urlSafe = false;
    std::optional<QelBase64Inspection::Decoded> decoded; // decode mode with input only
    QString encoded;                                     // encode mode: the whole encoding
    QImage image;                                        // a decoded image the reader could make
    QString hexDump;                                     // for results shown as a dump
    bool readAlphabet = false;                           // urlSafe is the alphabet the input shows
};

// The page's verdict for an outcome.
QelJWTStatus base64InspectorStatus(const QelBase64Outcome &outcome);
// The 0-based input line to tint: the line of the invalid character the decoder reported.
std::optional<int> base64InspectorTintedLine(const QelBase64Outcome &outcome);
QelBase64Outcome base64InspectorOutcome(const QString &input, int mode, bool urlSafe);
// The same with the alphabet read from the input first (`urlSafe` where it shows none).
QelBase64Outcome base64InspectorOutcomeReadingAlphabet(const QString &input, int mode, bool urlSafe);

// The Base64 inspector: Base64 in the input card; in the output card, why it is not valid
// Base64, or what it decodes to (pretty JSON, text, an image preview with save and copy, or a
// hex dump), or in encode mode the typed text's Base64. Inputs of 32,000 UTF-8 bytes or more
// are worked out in the background, the previous result shown meanwhile.
class QelBase64InspectorView : public QelSecPage
{
    Q_OBJECT

public:
    static constexpr qsizetype backgroundThreshold = 32'000;

    // `files` saves decoded images; none: the desktop's file panels.
    QelBase64InspectorView(QelBase64InspectorModel &model, std::function<void(const QString &)> openJSON,
                           std::shared_ptr<AppContracts::FileAccessService> files = nullptr, QWidget *parent = nullptr);
    ~QelBase64InspectorView() override;

    QelTextArea *editor() const { return m_editor; }
    const QelBase64Outcome &shown() const { return m_shown; }
    bool isWorking() const { return m_work.isWorking(); }
    // The "Save Image…" action on the shown image.
    void saveImage();

private:
    void modelChanged();
    void present(const QelBase64Outcome &outcome);
    QWidget *makeBody(const QelBase64Outcome &outcome);
    QWidget *makeResult(const QelBase64Outcome &outcome, const QelBase64Inspection::Result &result);
    QWidget *makeImagePreview(const QelBase64Outcome &outcome, const QelBase64Inspection::Result &result);
    QelCardHeader *makeInputHeader(int mode) const;

    QelBase64InspectorModel &m_model;
    std::function<void(const QString &)> m_openJSON;
    std::shared_ptr<AppContracts::FileAccessService> m_files;
    QelLatestWork<QelBase64Outcome> m_work;
    QelBase64Outcome m_shown;
    bool m_hasShown = false;
    QelTextArea *m_editor;
    QelLineTints m_tints;
    QelSegmented *m_mode;
    QelPopupChip *m_alphabet;
    int m_headerMode = -1;
};

} // namespace DesktopWorkspace
