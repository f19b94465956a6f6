/*
 * Wraps one NumberedTextView that fills the widget and holds the text itself, so reading and
 * setting the text go straight to it and no copy is kept here. Each edit the view reports leaves
 * as textChanged() with the whole text. The stored configuration reaches the view through
 * applyConfiguration(), at construction and on each differing configuration.
 */
#include "NativeEditor/EditableCodeView.h"

#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/NumberedTextView.h"

#include <QVBoxLayout>

#include <cmath>

namespace NativeEditor {

EditableCodeView::EditableCodeView(const QString& text, const EditorConfiguration& configuration, QWidget* parent)
    : QWidget(parent), m_view(new DesignSystem::NumberedTextView(this)), m_configuration(configuration)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    m_view->setShowsLineNumbers(false);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setDocumentMargin(sidePadding);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setAccessibleName(tr("Code input"));
    // Set before the connection below, so the starting text is not reported as an edit.
    m_view->setText(text);
    applyConfiguration();
    connect(m_view, &DesignSystem::NumberedTextView::modelEdited, this,
            [this] { Q_EMIT textChanged(m_view->text()); });
}

QString EditableCodeView::text() const
{
    return m_view->text();
}

void EditableCodeView::setText(const QString& text)
{
    m_view->setText(text);
}

void EditableCodeView::setConfiguration(const EditorConfiguration& configuration)
{
    if (configuration == m_configuration)
        return;
    m_configuration = configuration;
    applyConfiguration();
}

void EditableCodeView::applyConfiguration()
{
    // A zero, negative, infinite or not-a-number size falls back to 13.
    const qreal size = std::isfinite(m_configuration.fontSize) && m_configuration.fontSize > 0 ? m_configuration.fontSize : 13;
    m_view->setFont(DesignSystem::CraftelFont::monospaced(size));
    m_view->setReadOnly(m_configuration.isReadOnly);
    m_view->setEnabled(!m_configuration.isReadOnly);
    // Shell text keeps a white ink; any other follows the palette's text colour.
    QPalette palette;
    if (m_configuration.language == EditorLanguage::shell)
        palette.setColor(QPalette::Text, Qt::white);
    // Outside shell the palette sets no colour, so leaving shell also takes the white ink away.
    m_view->setPalette(palette);
}

} // namespace NativeEditor
