/*
 * Builds the documentation below an open endpoint row as a column of sections, skipping those with
 * nothing to show. The constructor sets the order and calls one helper per larger part, while
 * small free functions make the labels, headings and fixed columns. Copying goes through copy(),
 * which notes the last button used in the state passed in, and refreshCopied() turns that note
 * into button titles. Changes in layout are passed on as resized(), so that the owner of the
 * widget can give it a new height.
 */
#include "WorkspaceFeature/Paste/EndpointRowDetail.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "WorkspaceFeature/Paste/EndpointBadges.h"
#include "WorkspaceFeature/Paste/EndpointMediaView.h"
#include "WorkspaceFeature/Paste/PasteRowCopyButton.h"
#include "WorkspaceFeature/Paste/PasteToneColor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {

// Plain text keeps content that looks like markup from being interpreted. Word wrap makes a
// label's height depend on its width, so the detail as a whole has to be measured for a given
// width.
QLabel *text(const QString &content, const QFont &font, const DesignSystem::CraftelDynamicColor &colour, qreal opacity,
             QWidget *parent, bool selectable = true)
{
    auto *label = new QLabel(content, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    paintTextWith(label, colour, opacity);
    return label;
}

QLabel *heading(const QString &title, QWidget *parent)
{
    QFont font = CraftelFont::monospaced(9.5, QFont::DemiBold);
    // Absolute spacing adds one pixel between letters, whatever the font's size.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    QLabel *label = text(title, font, pasteInk, 0.5, parent, false);
    label->setWordWrap(false);
    return label;
}

// Title and body may arrive with a different parent. Both are moved into the box, so deleting the
// box deletes them too.
QWidget *section(QLabel *title, QWidget *body, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    title->setParent(box);
    body->setParent(box);
    layout->addWidget(title);
    layout->addWidget(body);
    return box;
}

// Gives the content a column of set width, so the same columns line up across separate row
// widgets. The content may come without a parent, since the frame adopts it.
QWidget *fixedWidth(QWidget *content, int width, QWidget *parent)
{
    auto *frame = new QWidget(parent);
    frame->setFixedWidth(width);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(frame);
    layout->addWidget(content, 0, Qt::AlignLeft | Qt::AlignTop);
    return frame;
}

} // namespace

// The endpoint and server are copied, but the state is kept by reference and has to stay where it
// is while the detail is in use. `wraps` is just passed on to the media views.
EndpointRowDetail::EndpointRowDetail(const PasteAPIEndpoint &endpoint, const std::optional<QString> &server,
                                     EndpointRowState &state, bool wraps, QWidget *parent)
    : QWidget(parent)
    , m_endpoint(endpoint)
    , m_server(server)
    , m_state(state)
    , m_wraps(wraps)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 4, 12, 12);
    layout->setSpacing(14);
    layout->addWidget(actions());
    if (!endpoint.description.isEmpty())
        layout->addWidget(text(endpoint.description, CraftelFont::system(12), pasteInk, 0.75, this));
    if (!endpoint.parameters.isEmpty())
        layout->addWidget(section(heading(u"PARAMETERS"_s, this), parameters(), this));
    const QString example = endpoint.bodyExample();
    const QString schema = endpoint.bodySchema();
    // A declared request body gets its section even if both texts are empty, and a text is enough
    // without the declaration.
    if (endpoint.requestBody || !example.isEmpty() || !schema.isEmpty()) {
        auto *media = new EndpointMediaView(example, schema, m_state.showsSchema[0], m_wraps, this);
        layout->addWidget(section(heading(EndpointRowText::requestBodyTitle(endpoint), this), media, this));
    }
    if (!endpoint.responses.isEmpty())
        layout->addWidget(section(heading(u"RESPONSES"_s, this), responses(), this));
    if (const QString security = endpoint.securityText.value(); !security.isEmpty())
        layout->addWidget(section(heading(u"SECURITY"_s, this),
                                  text(security, CraftelFont::monospaced(11.5), pasteInk, 0.75, this), this));
}

QWidget *EndpointRowDetail::actions()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (!m_endpoint.operationID.isEmpty())
        layout->addWidget(EndpointBadge::chip(m_endpoint.operationID, PasteTone::info, row));
    for (const QString &tag : std::as_const(m_endpoint.tags))
        layout->addWidget(EndpointBadge::chip(tag, PasteTone::dim, row));
    // Pushes the two buttons to the right edge, whatever number of chips stands before them.
    layout->addStretch(1);
    m_curl = new EndpointActionButton(u"Copy as curl"_s, u"terminal"_s, row);
    m_path = new EndpointActionButton(u"Copy path"_s, u"link"_s, row);
    // The command is put together on the click, from the endpoint and server copied into this
    // widget.
    connect(m_curl, &QAbstractButton::clicked, this,
            [this] { copy(u"curl"_s, EndpointRowText::curlCommand(m_endpoint, m_server)); });
    connect(m_path, &QAbstractButton::clicked, this, [this] { copy(u"path"_s, m_endpoint.path); });
    layout->addWidget(m_curl);
    layout->addWidget(m_path);
    // Needs both buttons to exist. A detail built with a state in which something was already
    // copied starts with "Copied" on that button.
    refreshCopied();
    return row;
}

// Each parameter is a row of fixed columns, 64 for the location, 150 for the name and 90 for the
// type, followed by the notes and the copy button. As every row is its own widget with its own
// layout, the fixed widths are what aligns them.
QWidget *EndpointRowDetail::parameters()
{
    auto *list = new QWidget(this);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const auto &parameter : std::as_const(m_endpoint.parameters)) {
        auto *row = new QWidget(list);
        PasteCopyHover::install(row);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 5, 0, 5);
        line->setSpacing(10);
        line->addWidget(fixedWidth(EndpointBadge::chip(parameter.location, PasteTone::dim), 64, row), 0, Qt::AlignTop);

        // Created without a parent; fixedWidth() adopts it below, once the name and its star are
        // in place.
        auto *name = new QWidget;
        auto *nameLine = new QHBoxLayout(name);
        nameLine->setContentsMargins(0, 0, 0, 0);
        nameLine->setSpacing(2);
        nameLine->addWidget(text(parameter.name, CraftelFont::monospaced(12, QFont::DemiBold), CraftelColor::primaryText,
                                 1, name));
        // The star is a label of its own, which lets it have another colour and keeps it out of
        // the selectable name.
        if (parameter.required)
            nameLine->addWidget(text(u"*"_s, CraftelFont::system(12), CraftelColor::danger, 1, name, false));
        line->addWidget(fixedWidth(name, 150, row), 0, Qt::AlignTop);
        line->addWidget(fixedWidth(text(parameter.type, CraftelFont::monospaced(11.5), CraftelColor::syntaxKey, 1, nullptr),
                                   90, row),
                        0, Qt::AlignTop);

        auto *notes = new QWidget(row);
        auto *noteLines = new QVBoxLayout(notes);
        noteLines->setContentsMargins(0, 0, 0, 0);
        noteLines->setSpacing(2);
        if (!parameter.description.isEmpty())
            noteLines->addWidget(text(parameter.description, CraftelFont::system(11.5), pasteInk, 0.7, notes));
        if (!parameter.example.isEmpty())
            noteLines->addWidget(text(u"e.g. "_s + parameter.example, CraftelFont::monospaced(11), pasteInk, 0.5, notes));
        // Added even when there are no notes: it takes up the spare width and so holds the copy
        // button at the right edge.
        line->addWidget(notes, 1, Qt::AlignTop);
        // The lambda captures a copy of the parameter, as it runs long after the loop has moved
        // on.
        line->addWidget(new PasteRowCopyButton(u"Copy row"_s,
                                               [parameter] { return EndpointRowText::parameterCopyText(parameter); }, row),
                        0, Qt::AlignTop);
        rows->addWidget(row);
    }
    return list;
}

QWidget *EndpointRowDetail::responses()
{
    auto *list = new QWidget(this);
    auto *entries = new QVBoxLayout(list);
    entries->setContentsMargins(0, 0, 0, 0);
    entries->setSpacing(10);
    // Counted by index because the position is also needed for the key of the media choice.
    for (qsizetype i = 0; i < m_endpoint.responses.size(); ++i) {
        const auto &response = m_endpoint.responses[i];
        auto *entry = new QWidget(list);
        auto *stack = new QVBoxLayout(entry);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(6);
        auto *head = new QWidget(entry);
        PasteCopyHover::install(head);
        auto *line = new QHBoxLayout(head);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(EndpointBadge::status(response.status, head));
        // The description takes the spare width, which moves the content type and the copy button
        // to the right.
        line->addWidget(text(response.description, CraftelFont::system(12), pasteInk, 0.8, head), 1);
        if (!response.contentType.isEmpty())
            line->addWidget(text(response.contentType, CraftelFont::monospaced(11), pasteInk, 0.45, head));
        line->addWidget(new PasteRowCopyButton(u"Copy row"_s,
                                               [response] { return EndpointRowText::responseCopyText(response); }, head));
        stack->addWidget(head);
        const QString example = response.example();
        const QString schema = response.schema();
        // Unlike a declared request body, a response with neither text gets no media view and
        // consists of its head line alone.
        if (!example.isEmpty() || !schema.isEmpty())
            stack->addWidget(new EndpointMediaView(example, schema, m_state.showsSchema[int(i) + 1], m_wraps, entry));
        entries->addWidget(entry);
    }
    return list;
}

// The state holds a single name, so copying with one button takes "Copied" away from the other.
// After curl and then path, the buttons read "Copy as curl" and "Copied". No timer here sets the
// titles back.
void EndpointRowDetail::copy(const QString &which, const QString &text)
{
    PasteRowCopyButton::copyText(text);
    m_state.copied = which;
    refreshCopied();
}

void EndpointRowDetail::refreshCopied()
{
    // An empty `copied` equals neither name, so both buttons then show their normal titles.
    m_curl->setTitle(m_state.copied == u"curl" ? u"Copied"_s : u"Copy as curl"_s);
    m_path->setTitle(m_state.copied == u"path" ? u"Copied"_s : u"Copy path"_s);
}

bool EndpointRowDetail::event(QEvent *event)
{
    // Qt sends this event when something in the layout has changed its size needs. The detail is
    // placed by hand by the row list, not by a layout, so the list has to be told. The event still
    // goes on to the base class.
    if (event->type() == QEvent::LayoutRequest)
        Q_EMIT resized();
    return QWidget::event(event);
}

} // namespace WorkspaceFeature
