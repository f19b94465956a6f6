/*
 * Paints a titled card around a code editor and lays a placeholder label over it while the text is
 * empty. User edits come in through the editor's textChanged signal, which updates the placeholder
 * and is passed on as textEdited; setText and setWrapsLines go the other way, into the editor.
 */
#include "DiffFeature/Tool/DiffInputPane.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DiffFeature/Tool/DiffCard.h"
#include "NativeEditor/CodeEditor.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace DiffFeature {

using DesignSystem::CraftelColor;

namespace {

NativeEditor::EditorConfiguration inputConfiguration(bool wraps)
{
    return {false, wraps, true, 13, NativeEditor::EditorLanguage::plainText};
}

} // namespace

DiffInputPane::DiffInputPane(const QString &title, const QString &text, bool wrapsLines, QWidget *parent)
    : QWidget(parent), m_title(title)
{
    auto *layout = new QVBoxLayout(this);
    // The top margin leaves free the strip where paintEvent draws the title; the others spare the
    // card's outline.
    layout->setContentsMargins(1, headerHeight, 1, 1);
    m_editor = new NativeEditor::CodeEditor(text, inputConfiguration(wrapsLines), this);
    m_editor->setAccessibleName(u"Diff input "_qs + title);
    layout->addWidget(m_editor);

    m_placeholder = new QLabel(u"Paste or type text to compare"_qs, this);
    m_placeholder->setTextFormat(Qt::PlainText);
    m_placeholder->setFont(DesignSystem::CraftelFont::monospaced(13));
    // A click on the placeholder reaches the editor beneath it.
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = m_placeholder->palette();
    palette.setColor(QPalette::WindowText, CraftelColor::captionText.resolve());
    m_placeholder->setPalette(palette);
    updatePlaceholder(text);

    connect(m_editor, &NativeEditor::CodeEditor::textChanged, this, [this](const QString &edited) {
        updatePlaceholder(edited);
        Q_EMIT textEdited(edited);
    });
}

void DiffInputPane::setText(const QString &text)
{
    m_editor->setText(text);
    // Set directly, so the placeholder is right whether or not the editor reports this change.
    updatePlaceholder(text);
}

void DiffInputPane::setWrapsLines(bool wraps)
{
    m_editor->setConfiguration(inputConfiguration(wraps));
}

void DiffInputPane::updatePlaceholder(const QString &text)
{
    m_placeholder->setVisible(text.isEmpty());
}

void DiffInputPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_placeholder->adjustSize();
    m_placeholder->move(1 + 59, headerHeight + 12);
    // The label shares its area with the editor and has to be on top to be seen.
    m_placeholder->raise();
}

void DiffInputPane::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintDiffCard(painter, rect());
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // One pixel inside the card, so its radius of 14 becomes 13 here.
    card.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 13, 13);
    QPainterPath strip;
    strip.addRect(QRectF(0, 0, width(), headerHeight));
    // The intersection rounds the strip's upper corners with the card and leaves its lower edge
    // straight.
    painter.fillPath(card.intersected(strip), CraftelColor::surfaceSubtle.resolve());
    painter.setPen(CraftelColor::primaryText.resolve());
    painter.setFont(DesignSystem::CraftelFont::system(14, QFont::DemiBold));
    painter.drawText(QRectF(16, 0, width() - 32, headerHeight), Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

} // namespace DiffFeature
