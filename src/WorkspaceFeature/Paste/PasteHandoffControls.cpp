/*
 * Builds the row of hand-off buttons once and then, on each refresh, decides which of them show.
 * Refresh also stores the presented report's label, which both click handlers later send along, so
 * it has to run before a click can carry the right format. The handlers read the card's session at
 * the moment of the click, not at the refresh. Opening in the app goes through a callback found in
 * the widget's environment, while asking the AI goes to the shared AI workspace.
 */
#include "WorkspaceFeature/Paste/PasteHandoffControls.h"

#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/PastePinToggle.h"
#include "WorkspaceFeature/Paste/QuickTip.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"
#include "Engines/Paste/TextDetection.h"
#include "Engines/AI/Paste/InspectionAIAvailability.h"
#include "Engines/AI/Paste/InspectionAIWorkspace.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelPasteEnvironment.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

namespace {

// The accent tile with the app glyph; drawn faint while it cannot be used.
class OpenAppButton : public QAbstractButton
{
public:
    explicit OpenAppButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(u"quicksight.openApp"_s);
        setAccessibleName(u"Open in Quillbox"_s);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(28, 26);
        QuickTip::attach(this, u"Open in Quillbox"_s);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1 : 0.35);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(tile, QColor(CraftelColor::accent));
        LibraryIcon(u"open-app"_s, 18, CraftelColor::accentOn).paint(painter, QRectF(rect()), QColor(CraftelColor::accentOn));
    }
};

} // namespace

bool PasteHandoffControls::isImageResult(const PasteSession &session)
{
    // Either sign is enough: a result marked as OCR, or an image the session still holds.
    return session.isOCRResult() || !session.ocrImage().isNull();
}

PasteHandoffControls::PasteHandoffControls(PasteCard &card, QWidget *parent)
    : QWidget(parent)
    , m_card(card)
{
    setObjectName(u"paste.handoff"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_openApp = new OpenAppButton(this);
    connect(m_openApp, &QAbstractButton::clicked, this, &PasteHandoffControls::openInApp);
    row->addWidget(m_openApp);
    m_askAI = new QToolButton(this);
    m_askAI->setObjectName(u"inspect.askAI"_s);
    m_askAI->setAutoRaise(true);
    m_askAI->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_askAI->setText(u"Ask AI"_s);
    m_askAI->setIcon(LibraryIcon(u"sparkles"_s, 12, CraftelColor::accent).icon());
    m_askAI->setFont(CraftelFont::system(12, QFont::Medium));
    m_askAI->setStyleSheet(u"QToolButton { color: %1; border: none; }"_s.arg(QColor(CraftelColor::accent).name()));
    m_askAI->setToolTip(u"Ask about this input"_s);
    m_askAI->setAccessibleName(u"Ask about this input"_s);
    connect(m_askAI, &QToolButton::clicked, this, &PasteHandoffControls::askAI);
    row->addWidget(m_askAI);
    // The three controls are all created here whatever the surroundings; refresh picks the visible
    // ones, so a change of environment or options needs no rebuild.
    m_pin = new PastePinToggle(card.session(), this);
    row->addWidget(m_pin);
}

void PasteHandoffControls::refresh(const PasteReport &presented)
{
    m_format = presented.label;
    const PasteSession &session = m_card.session();
    const bool quickSight = DesktopWorkspace::QelEnvironment::find<DesktopWorkspace::IsQuickSightKey>(this);
    m_openApp->setVisible(quickSight);
    if (quickSight) {
        const bool image = isImageResult(session);
        // Disabling also makes the tile paint at 35% opacity, and the tooltip below gives the
        // reason. Outside Quick Paste the button is hidden, so its state is left as it was.
        m_openApp->setEnabled(!image);
        m_openApp->setToolTip(image ? u"Images can't be opened in Quillbox"_s : u"Open in Quillbox"_s);
    }
    const auto &available = m_card.options().isAIAvailable;
    // A check set in the card's options replaces the built-in one entirely. Without it, the model
    // counts as available when there is no message saying why it is not.
    m_askAI->setVisible(!quickSight && (available ? available() : !appleIntelligenceUnavailableMessage()));
    m_pin->setVisible(m_card.options().showsScene);
    m_pin->refresh();
}

void PasteHandoffControls::openInApp()
{
    // Read first: hiding the panel clears its session.
    const PasteSession &session = m_card.session();
    // A copy, so it keeps the text even after the session is cleared. It starts as the whole input
    // and is narrowed below only if the detection names a part.
    QString source = session.input();
    QString target;
    // The main window opens what Home would open for the same text: the detection's kind,
    // handed the part of the text its tool takes.
    if (const auto &report = session.report(); report && report->detected) {
        // Without a detection the target stays empty and the whole input is handed over.
        target = TextDetection::rawValue(report->detected->kind).toString();
        if (!report->detected->input.isEmpty())
            source = report->detected->input;
    }
    // Taken before the callback runs, for the same reason as the text; it is a null image when
    // nothing was read from one.
    const QImage image = session.ocrImage();
    if (const auto handOff = DesktopWorkspace::QelEnvironment::find<DesktopWorkspace::QuickPasteOpenAppKey>(this))
        handOff(source, m_format, target, image);
}

void PasteHandoffControls::askAI()
{
    InspectionAIHandoff handoff;
    // The session chooses the text for the AI, which need not be the raw input that openInApp
    // starts from.
    handoff.source = m_card.session().aiHandoffSource();
    handoff.format = m_format;
    InspectionAIWorkspace::shared().launch(handoff);
}

} // namespace WorkspaceFeature
