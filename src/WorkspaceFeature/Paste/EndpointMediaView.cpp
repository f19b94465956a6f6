/*
 * Shows one body as a code block and, where example and schema can be switched, two buttons above
 * it. EndpointRowText::media() decides both whether there is a switch and which text is shown. The
 * switch is built once in the constructor, as the two texts stay the same for the life of the
 * view. A click goes through showSchema(), which stores the choice and reloads the block by way of
 * refresh().
 */
#include "WorkspaceFeature/Paste/EndpointMediaView.h"

#include "DesignSystem/CraftelFont.h"
#include "Engines/Paste/PasteEndpointExplorer.h"
#include "WorkspaceFeature/Paste/CodeBlock.h"
#include "WorkspaceFeature/Paste/PasteToneColor.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

// "Example" or "Schema": a title on an ink wash while selected.
class MediaChoice : public QAbstractButton
{
public:
    MediaChoice(const QString &title, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(title);
        setAccessibleName(title);
        setCheckable(true);
        // Exclusive buttons are grouped by their parent, so the two choices share one that holds
        // nothing else checkable. Clicking the checked choice leaves it checked.
        setAutoExclusive(true);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(DesignSystem::CraftelFont::system(11, QFont::DemiBold));
        // Leaves 8 on either side of the title. The font must match the one in paintEvent().
        return {int(std::ceil(metrics.horizontalAdvance(text()))) + 16, 22};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        if (isChecked()) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 6, 6);
            painter.fillPath(shape, pasteInk.withOpacity(0.16));
        }
        painter.setFont(DesignSystem::CraftelFont::system(11, QFont::DemiBold));
        painter.setPen(pasteInk.withOpacity(isChecked() ? 1 : 0.55));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

EndpointMediaView::EndpointMediaView(const QString &example, const QString &schema, bool &showsSchema, bool wraps,
                                     QWidget *parent)
    : QWidget(parent)
    , m_example(example)
    , m_schema(schema)
    , m_showsSchema(showsSchema)
    , m_wraps(wraps)
    , m_code(new CodeBlock(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Only `switchable` is used from this call; refresh() asks again with the actual choice.
    if (EndpointRowText::media(example, schema, false).switchable) {
        m_switch = new QWidget(this);
        auto *choices = new QHBoxLayout(m_switch);
        choices->setContentsMargins(0, 0, 0, 0);
        choices->setSpacing(4);
        auto *exampleChoice = new MediaChoice(u"Example"_s, m_switch);
        auto *schemaChoice = new MediaChoice(u"Schema"_s, m_switch);
        // setChecked() does not send clicked, so restoring the choice does not run showSchema().
        exampleChoice->setChecked(!m_showsSchema);
        schemaChoice->setChecked(m_showsSchema);
        connect(exampleChoice, &QAbstractButton::clicked, this, [this] { showSchema(false); });
        connect(schemaChoice, &QAbstractButton::clicked, this, [this] { showSchema(true); });
        choices->addWidget(exampleChoice);
        choices->addWidget(schemaChoice);
        choices->addStretch(1);
        layout->addWidget(m_switch);
    }
    layout->addWidget(m_code);
    refresh();
}

bool EndpointMediaView::hasSwitch() const
{
    // The switch is created solely when media() calls the pair switchable, so the pointer doubles
    // as the answer.
    return m_switch != nullptr;
}

void EndpointMediaView::showSchema(bool schema)
{
    // Writes through the reference given to the constructor; refresh() reads the same variable, so
    // the order matters.
    m_showsSchema = schema;
    refresh();
}

void EndpointMediaView::refresh()
{
    // The text and its JSON flag come from the same result, so the block is told about the text it
    // really gets.
    const EndpointRowText::Media shown = EndpointRowText::media(m_example, m_schema, m_showsSchema);
    CodeBlock::Value value;
    value.text = shown.text;
    value.json = shown.json;
    value.wraps = m_wraps;
    m_code->setValue(value);
}

} // namespace WorkspaceFeature
