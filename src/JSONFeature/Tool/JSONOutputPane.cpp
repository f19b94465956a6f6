/*
 * Builds the output card and keeps it in step with the tool state and the input screen. Clicks and
 * typing go out as calls on JSONToolState; its signals, and the screen's input and output signals,
 * come back to refresh(), which works out what to show from scratch. The pane therefore keeps no
 * copy of the chosen view, the search or the selection outside its widgets. Copies take two paths:
 * text at hand is written at once through copyNow(), while a row's value is rendered in a
 * SerialJobs job that copyNow() cancels.
 */
#include "JSONFeature/Tool/JSONOutputPane.h"

#include "JSONFeature/Tool/JSONToolState.h"
#include "JSONFeature/Tool/JSONToolView.h"
#include "JSONFeature/Tool/JSONTreeLine.h"
#include "JSONFeature/Tool/JSONTreeList.h"

#include "AppContracts/ClipboardService.h"
#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/Divider.h"
#include "DesignSystem/EmptyState.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/LibraryIcon.h"
#include "DesignSystem/SearchField.h"
#include "DesignSystem/ToolSegmented.h"
#include "DesignSystem/ToolText.h"
#include "HostPlatform/SerialJobs.h"
#include "NativeEditor/CodeEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace JSONFeature {

using DesignSystem::CraftelAppearance;
using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {

// Each string is both the value kept in JSONToolState::outputView() and the one compared in
// refresh(), so it must match what the state holds.
const QString treeView = QStringLiteral("Tree");
const QString codeView = QStringLiteral("Code");

// One entry of the kind legend: a swatch and the kind word.
class LegendEntry : public QWidget {
public:
    // The fixed width is the 6 px swatch, a 4 px gap, the measured word and 1 px to spare.
    // paintEvent() relies on the same font and numbers: it draws the word from x = 10, which is 6
    // + 4.
    LegendEntry(JSONTreeRow::Kind kind, QWidget *parent = nullptr) : QWidget(parent), m_kind(kind)
    {
        const QFontMetrics metrics(CraftelFont::system(9));
        setFixedSize(6 + 4 + metrics.horizontalAdvance(JSONTreeLine::kindWord(kind)) + 1, 14);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(jsonKindColor(m_kind));
        // In the 14 px high entry the swatch starts at y = (14 - 6) / 2 = 4, which centres it on
        // the word.
        painter.drawRoundedRect(QRectF(0, (height() - 6) / 2.0, 6, 6), 2, 2);
        painter.setFont(CraftelFont::system(9));
        painter.setPen(QColor(CraftelColor::captionText));
        painter.drawText(QRect(10, 0, width() - 10, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         JSONTreeLine::kindWord(m_kind));
    }

private:
    JSONTreeRow::Kind m_kind;
};

// A plain strip behind the legend. The colour is looked up at each paint and not stored.
class Band : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(CraftelColor::surfaceSubtle)); }
};

QPushButton *textButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(CraftelFont::system(11));
    // The ink and the sheet's palette(text) are taken when set, so each look sets them again.
    const auto applyLook = [button] {
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, CraftelColor::tertiaryText);
        palette.setColor(QPalette::Text, CraftelColor::tertiaryText);
        button->setPalette(palette);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0 2px; color: palette(text); }"));
    };
    applyLook();
    // The button is the context object of the connection, so the connection ends with the button
    // and the captured pointer is not used after its deletion.
    QObject::connect(&CraftelAppearance::instance(), &CraftelAppearance::changed, button, applyLook);
    return button;
}

} // namespace

// The order matters: the build functions fill the widget members, the connections follow, and the
// closing refresh() touches nearly all of those members, so it can run only once they exist.
JSONOutputPane::JSONOutputPane(JSONToolState &state, JSONToolView &screen, AppContracts::ClipboardService &clipboard,
                               QWidget *parent)
    : QWidget(parent), m_state(state), m_screen(screen), m_clipboard(clipboard),
      m_valueCopies(new HostPlatform::SerialJobs(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(new DesignSystem::Divider(Qt::Horizontal, this));

    // Made before buildTreeArea() runs, because the tree area and the legend take m_body as their
    // parent.
    m_body = new QStackedWidget(this);
    // Title and message start empty; refresh() fills them in before it shows this page.
    m_noDocument = new DesignSystem::EmptyState(QString(), QString(), QStringLiteral("curlybraces"), m_body);
    NativeEditor::EditorConfiguration code;
    code.isReadOnly = true;
    code.showsLineNumbers = true;
    code.fontSize = 13;
    code.language = NativeEditor::EditorLanguage::json;
    m_code = new NativeEditor::CodeEditor(QString(), code, m_body);
    m_treeArea = buildTreeArea();
    m_body->addWidget(m_noDocument);
    m_body->addWidget(m_code);
    m_body->addWidget(m_treeArea);
    layout->addWidget(m_body, 1);

    // These signals share one type, so a single loop can connect them. Each leads to the same full
    // refresh, which needs no knowledge of what changed.
    for (auto signal : {&JSONToolState::snapshotChanged, &JSONToolState::visibleRowsChanged,
                        &JSONToolState::selectedIDChanged, &JSONToolState::outputViewChanged,
                        &JSONToolState::wrapsLinesChanged})
        connect(&state, signal, this, &JSONOutputPane::refresh);
    // Typing reaches the state first and comes back here with the text already equal. Setting it
    // again would move the cursor to the end, so the field is written only when the search was
    // changed elsewhere, as when Expand all clears it.
    connect(&state, &JSONToolState::searchChanged, this, [this] {
        if (m_search->text() != m_state.search())
            m_search->setText(m_state.search());
    });
    // The code view shows the screen's texts, which the state's signals do not cover.
    connect(&screen, &JSONToolView::inputChanged, this, &JSONOutputPane::refresh);
    connect(&screen, &JSONToolView::outputChanged, this, &JSONOutputPane::refresh);
    refresh();
}

QWidget *JSONOutputPane::buildHeader()
{
    auto *header = new QWidget(this);
    header->setFixedHeight(44);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    m_outputView = new DesignSystem::ToolSegmented(
        QStringLiteral("Output view"), m_state.outputView(),
        {{treeView, QStringLiteral("Tree")}, {codeView, QStringLiteral("Code")}}, QString(), header);
    connect(m_outputView, &DesignSystem::ToolSegmented::selectionChanged, this,
            [this](const QVariant &value) { m_state.setOutputView(value.toString()); });
    row->addWidget(m_outputView);

    auto *searchField = new DesignSystem::SearchField(QStringLiteral("Find key or value"), 7, 5, header);
    m_searchRow = searchField;
    m_search = searchField->lineEdit();
    m_search->setObjectName(QStringLiteral("json.treeSearch"));
    // textEdited fires for the user's edits and not for setText(), so the write-back in the
    // searchChanged handler cannot loop into setSearch().
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) { m_state.setSearch(text); });
    row->addWidget(m_searchRow, 1);

    auto *menuButton = new DesignSystem::LibraryButton(QStringLiteral("Expand or collapse all"),
                                                       QStringLiteral("ellipsis.circle"), header);
    connect(menuButton, &QAbstractButton::clicked, this, [this, menuButton] {
        // The menu can live on the stack because exec() returns only after it has closed.
        QMenu menu(this);
        const DesignSystem::LibraryIcon expand(QStringLiteral("Expand all"));
        const DesignSystem::LibraryIcon collapse(QStringLiteral("Collapse all"));
        menu.addAction(expand.icon(), QStringLiteral("Expand all"), this, [this] { m_state.expandAll(); });
        menu.addAction(collapse.icon(), QStringLiteral("Collapse all"), this, [this] { m_state.collapseAll(); });
        menu.exec(menuButton->mapToGlobal(QPoint(0, menuButton->height())));
    });
    m_treeMenu = menuButton;
    row->addWidget(menuButton);

    // Takes up the free width in the code view, where the stretching search row is hidden, and so
    // keeps Copy at the right edge. refresh() shows one of the two at a time.
    m_codeGap = new QWidget(header);
    m_codeGap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(m_codeGap, 1);
    // codeText() is called at the click, so the copy follows the screen's current texts and not
    // those from when the button was built.
    m_codeCopy = new DesignSystem::LibraryButton(QStringLiteral("Copy"), QString(),
                                                 [this] { copyNow(codeText()); }, header);
    row->addWidget(m_codeCopy);
    return header;
}

QWidget *JSONOutputPane::buildTreeArea()
{
    auto *area = new QWidget(m_body);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *toolbar = new QWidget(area);
    toolbar->setFixedHeight(30);
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(12);
    m_path = new DesignSystem::ToolText(QString(), {CraftelFont::monospaced(10), 0, false, 1},
                                        CraftelColor::captionText, toolbar);
    // With the Ignored policy the path's own length does not count in the layout. A deep path gets
    // the width left over by the two buttons and cannot widen the pane.
    m_path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_path, 1);
    auto *expand = textButton(QStringLiteral("Expand"), toolbar);
    expand->setObjectName(QStringLiteral("json.expandAll"));
    connect(expand, &QPushButton::clicked, this, [this] { m_state.expandAll(); });
    auto *collapse = textButton(QStringLiteral("Collapse"), toolbar);
    collapse->setObjectName(QStringLiteral("json.collapseAll"));
    connect(collapse, &QPushButton::clicked, this, [this] { m_state.collapseAll(); });
    row->addWidget(expand);
    row->addWidget(collapse);
    layout->addWidget(toolbar);

    m_treeBody = new QStackedWidget(area);
    // The order of adding fixes the page numbers refresh() uses: 0 is this message, 1 is the tree.
    m_treeBody->addWidget(new DesignSystem::EmptyState(QStringLiteral("No matches"),
                                                       QStringLiteral("Try another key or value."),
                                                       QStringLiteral("magnifyingglass"), m_treeBody));
    m_tree = new JSONTreeList(m_state, m_treeBody);
    connect(m_tree, &DesignSystem::PaintedRowList::rowContextMenuRequested, this, &JSONOutputPane::showRowMenu);
    m_treeBody->addWidget(m_tree);
    layout->addWidget(m_treeBody, 1);
    layout->addWidget(new DesignSystem::Divider(Qt::Horizontal, area));
    layout->addWidget(buildLegend());
    return area;
}

QWidget *JSONOutputPane::buildLegend()
{
    auto *legend = new Band(m_body);
    legend->setFixedHeight(31);
    auto *row = new QHBoxLayout(legend);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(10);
    for (JSONTreeRow::Kind kind : JSONTreeRow::allCases)
        row->addWidget(new LegendEntry(kind, legend));
    row->addStretch(1);
    return legend;
}

QString JSONOutputPane::codeText() const
{
    return m_screen.output().isEmpty() ? m_screen.input() : m_screen.output();
}

// Safe to repeat, since it reads everything anew. It leaves early for the page in use, so the
// other pages may hold old content until a later call selects them; a change of view is such a
// call.
void JSONOutputPane::refresh()
{
    // Any value other than "Code" counts as the tree, so an unknown view name still shows
    // something.
    const bool tree = m_state.outputView() != codeView;
    if (m_outputView->selection().toString() != m_state.outputView())
        m_outputView->setSelection(m_state.outputView());
    m_searchRow->setVisible(tree);
    m_treeMenu->setVisible(tree);
    m_codeGap->setVisible(!tree);
    m_codeCopy->setVisible(!tree);

    const auto &snapshot = m_state.snapshot();
    // Without a snapshot the placeholder replaces both views, whichever is chosen. The header
    // above has already been set for the chosen view.
    if (!snapshot) {
        const bool empty = m_screen.input().isEmpty();
        m_noDocument->setTitle(empty ? QStringLiteral("JSON tree") : QStringLiteral("Unable to display JSON"));
        m_noDocument->setMessage(empty ? QStringLiteral("Paste JSON to explore its structure.")
                                       : QStringLiteral("Fix the error shown under the input to see the tree."));
        m_body->setCurrentWidget(m_noDocument);
        return;
    }
    if (!tree) {
        // Starts from the editor's present configuration so that read-only mode, line numbers,
        // font size and language survive; only wrapping follows the state.
        NativeEditor::EditorConfiguration configuration = m_code->configuration();
        configuration.wrapsLines = m_state.wrapsLines();
        m_code->setConfiguration(configuration);
        m_code->setText(codeText());
        m_body->setCurrentWidget(m_code);
        return;
    }
    m_body->setCurrentWidget(m_treeArea);
    const auto selected = m_state.selectedID();
    // A row's id doubles as its index in rows(). The selection and the snapshot change in separate
    // steps, each with its own signal, so the id is checked against the current rows first: with 5
    // rows, ids 0 to 4 give a path and 5 gives an empty one.
    const bool named = selected && *selected >= 0 && *selected < snapshot->rows().size();
    const QString path = named ? JSONTreeLine::tooltip(snapshot->rows().at(*selected)) : QString();
    m_path->setText(path);
    m_path->setToolTip(path);
    m_treeBody->setCurrentIndex(m_state.visibleRows().isEmpty() ? 0 : 1);
}

// The row number counts visible rows, not rows of the snapshot, so it is looked up in
// visibleRows().
void JSONOutputPane::showRowMenu(int row, const QPoint &globalPosition)
{
    if (row >= m_state.visibleRows().size())
        return;
    // A copy and not a reference: exec() runs an event loop, and a parse or search finishing
    // meanwhile may replace the list while the menu is open.
    const JSONTreeRow line = m_state.visibleRows().at(row);
    QMenu menu(this);
    // Each title is the icon's lookup name, the label and the key compared in the handler below. A
    // title that is neither of the first two falls through to copying the value, so a new entry
    // needs its own branch.
    for (const QString &title : {QStringLiteral("Copy key"), QStringLiteral("Copy path"), QStringLiteral("Copy value")}) {
        QAction *action = menu.addAction(DesignSystem::LibraryIcon(title).icon(), title);
        connect(action, &QAction::triggered, this, [this, title, line] {
            if (title == u"Copy key")
                copyKey(line);
            else if (title == u"Copy path")
                copyPath(line);
            else
                copyValue(line);
        });
    }
    menu.exec(globalPosition);
}

// Used by the header's Copy button and by the key and path copies, whose text is ready at once.
void JSONOutputPane::copyNow(const QString &text)
{
    // A value copy still being computed would overwrite this newer copy.
    m_valueCopies->cancel();
    m_clipboard.writeString(text);
}

void JSONOutputPane::copyKey(const JSONTreeRow &row)
{
    copyNow(row.key);
}

void JSONOutputPane::copyPath(const JSONTreeRow &row)
{
    copyNow(row.pointer);
}

// Rendering a large subtree can take long, so it runs as a job on its own copy of the snapshot and
// row. A document loaded meanwhile does not alter the text being made.
void JSONOutputPane::copyValue(const JSONTreeRow &row)
{
    if (!m_state.snapshot())
        return;
    // The pane may be gone when the job finishes, so the closure checks this pointer before it
    // uses the clipboard.
    QPointer<JSONOutputPane> self(this);
    m_valueCopies->start([self, snapshot = *m_state.snapshot(), row]() -> HostPlatform::SerialJobs::Publish {
        const QString text = snapshot.subtreeJSON(row);
        return [self, text] {
            if (self)
                self->m_clipboard.writeString(text);
        };
    });
}

} // namespace JSONFeature
