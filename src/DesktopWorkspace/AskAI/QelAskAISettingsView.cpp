/*
 * Builds the whole sheet in the constructor, top to bottom, and afterwards changes only the
 * selected segment and the error line. A click on a segment runs choose(), which puts the mode in
 * m_draft; save() hands that draft to the settings object and closes the dialog only when the
 * store succeeds. The Save button and the Return key both end in save(), so the two can't differ.
 */
#include "DesktopWorkspace/AskAI/QelAskAISettingsView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryLabel.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelTextColor.h"
#include "HostPlatform/PlatformWords.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {
using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;
using HostPlatform::PlatformWords;
} // namespace

QString QelAskAISettingsView::availabilityText()
{
    // A message exists only when there is something to report, so none is read as ready. The
    // constructor asks once: the label shows the state from when the sheet was built.
    return aiAvailabilityMessage().value_or(PlatformWords::adapt(QStringLiteral("The on-device model is ready.")));
}

// The settings object is held by reference and must outlive the sheet.
QelAskAISettingsView::QelAskAISettingsView(QelAskAISettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_draft(settings.configuration())
{
    setObjectName(QStringLiteral("askAI.settings.sheet"));
    setWindowTitle(QStringLiteral("AI Settings"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(width);
    qelSetTextColor(this, CraftelColor::primaryText);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);
    column->addWidget(qelTextLabel(QStringLiteral("AI Settings"), CraftelFont::system(22, QFont::Bold),
                                   CraftelColor::primaryText, this));

    auto *group = new QVBoxLayout;
    group->setSpacing(8);
    group->addWidget(qelTextLabel(QStringLiteral("Response style"), CraftelFont::system(12), CraftelColor::primaryText, this));
    // The segment index is the enum's integer value, and the click handler casts it back, so the
    // titles below must stay in the enum's order. A configuration without a mode shows the fast
    // segment, but the draft stays unset until choose() runs, so saving untouched stores no mode.
    const int selected = int(m_draft.localMode.value_or(QelLocalResponseMode::fast));
    m_styles = new QelSegmented(QStringList{responseModeTitle(QelLocalResponseMode::fast), responseModeTitle(QelLocalResponseMode::balanced),
                                            responseModeTitle(QelLocalResponseMode::detailed)},
                                selected, QelSegmented::Style::regular,
                                [this](int index) { choose(QelLocalResponseMode(index)); }, this);
    m_styles->setObjectName(QStringLiteral("askAI.settings.style"));
    m_styles->setAccessibleName(QStringLiteral("Response style"));
    group->addWidget(m_styles, 0, Qt::AlignLeft);
    auto *runs = new DesignSystem::LibraryLabel(PlatformWords::adapt(QStringLiteral("Runs on this Mac")),
                                                QStringLiteral("desktopcomputer"), this);
    runs->setFont(CraftelFont::system(13, QFont::DemiBold));
    group->addWidget(runs);
    QLabel *where = qelTextLabel(
        PlatformWords::adapt(QStringLiteral("Ask AI uses Apple Intelligence on this Mac. Nothing is sent to a server.")),
        CraftelFont::system(12), CraftelColor::primaryText, this);
    where->setWordWrap(true);
    group->addWidget(where);
    m_availability = qelTextLabel(availabilityText(), CraftelFont::system(12), CraftelColor::tertiaryText, this);
    m_availability->setObjectName(QStringLiteral("askAI.settings.availability"));
    m_availability->setWordWrap(true);
    group->addWidget(m_availability);
    column->addLayout(group);

    // Created hidden so that it already has its place above the buttons; a layout gives a hidden
    // widget no room.
    m_error = qelTextLabel({}, CraftelFont::system(12), DesignSystem::craftelDynamic(0xFF3B30, 0xFF453A), this);
    m_error->setObjectName(QStringLiteral("askAI.settings.error"));
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("askAI.settings.cancel"));
    // Push buttons in a QDialog are auto-default, so Return with the focus on Cancel would click
    // it. With this off the key passes up to keyPressEvent(), which saves.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_cancel = cancel;
    buttons->addWidget(cancel);
    // The dialog's default button reads its word, as Cancel beside it does.
    auto *save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("askAI.settings.save"));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &QelAskAISettingsView::save);
    m_save = save;
    buttons->addWidget(save);
    column->addLayout(buttons);
    // Comes last, when all rows are in the layout, so the height fits them at the fixed width.
    adjustSize();
}

void QelAskAISettingsView::choose(QelLocalResponseMode mode)
{
    m_draft.localMode = mode;
    // Moves the highlight for calls from code as well; after a click it names the segment already
    // picked.
    m_styles->setSelected({int(mode)});
}

void QelAskAISettingsView::save()
{
    if (m_settings.save(m_draft)) {
        accept();
        return;
    }
    // The draft is kept for another try. Nothing hides this line again, so it stays until the
    // sheet closes.
    m_error->setText(QStringLiteral("AI settings could not be saved."));
    m_error->show();
}

// Return saves and Escape cancels, wherever the focus is in the sheet.
void QelAskAISettingsView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        save();
        return;
    }
    QDialog::keyPressEvent(event);
}

void QelAskAISettingsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(DesignSystem::craftelDynamic(0xFFFFFF, 0x1E1E1E)));
}

} // namespace DesktopWorkspace
