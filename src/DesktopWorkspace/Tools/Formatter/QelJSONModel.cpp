/*
 * Keeps the formatter's settings and turns a change to them into a background derive. A setter
 * stores its value and calls scheduleDerive, which copies the inputs through snapshot and submits
 * a job to m_work; the finished value comes back through the changed signal and is read with
 * output(). The input pane and the selected path stay out of that loop, since they don't affect
 * the result.
 */
#include "DesktopWorkspace/Tools/Formatter/QelJSONModel.h"

#include "DesktopWorkspace/Tools/Formatter/QelJSONEngine.h"

namespace DesktopWorkspace {

QelJSONModel::QelJSONModel(QelDataFormat source, QObject *parent)
    : QelModel(parent)
    , m_source(source)
    , m_target(defaultTarget(source))
    , m_engine(std::make_shared<QelJSONEngine>())
    , m_work(std::make_unique<QelLatestWork<Output>>(Output()))
{
    // Forwards a newly published result as the model's own signal, so listeners need only one
    // connection.
    connect(m_work.get(), &QelLatestWorkBase::valueChanged, this, &QelModel::changed);
}

QelJSONModel::~QelJSONModel() = default;

QelFormatterTarget QelJSONModel::defaultTarget(QelDataFormat source)
{
    switch (source) {
    case QelDataFormat::yaml:
        return QelFormatterTarget::yaml;
    case QelDataFormat::toml:
        return QelFormatterTarget::toml;
    case QelDataFormat::xml:
        return QelFormatterTarget::xml;
    default:
        return QelFormatterTarget::json;
    }
}

void QelJSONModel::setText(const QString &text)
{
    update(m_text, text);
    // Rises even when the text is equal, and must do so before scheduleDerive: the snapshot
    // carries the revision, and the engine's parse and format keys compare it instead of the text.
    ++m_sourceRevision;
    scheduleDerive(true);
}

void QelJSONModel::setIndent(int indent) { assign(m_indent, indent); }
void QelJSONModel::setSortKeys(bool sortKeys) { assign(m_sortKeys, sortKeys); }
void QelJSONModel::setMinify(bool minify) { assign(m_minify, minify); }
void QelJSONModel::setView(int view) { assign(m_view, view); }
void QelJSONModel::setTarget(QelFormatterTarget target) { assign(m_target, target); }
void QelJSONModel::setDocument(int document) { assign(m_document, document); }
void QelJSONModel::setXpath(const QString &xpath) { assign(m_xpath, xpath); }
void QelJSONModel::setQuery(const QString &query) { assign(m_query, query); }
void QelJSONModel::setCollapsed(const QSet<QString> &collapsed) { assign(m_collapsed, collapsed); }
void QelJSONModel::setTableSource(const std::optional<QString> &tableSource) { assign(m_tableSource, tableSource); }

void QelJSONModel::setTableSort(const std::optional<Sort> &tableSort)
{
    HostPlatform::assertMainThread();
    // The header's sort always notifies, also when it names the sort already in place.
    m_tableSort = tableSort;
    Q_EMIT changed();
    scheduleDerive(false);
}

int QelJSONModel::effectiveView() const
{
    // m_view keeps the user's choice while the target cannot show it. With m_view 2 and a target
    // without a table this gives 0, not the tree, and the table returns once the target supports
    // it again.
    if (m_view == 2 && m_target.supportsTable())
        return 2;
    if (m_view == 1 && m_target.supportsTree())
        return 1;
    return 0;
}

QelJSONModel::Input QelJSONModel::snapshot() const
{
    Input input;
    input.revision = m_sourceRevision;
    input.text = m_text;
    input.indent = m_indent;
    input.sortKeys = m_sortKeys;
    input.minify = m_minify;
    input.view = effectiveView();
    input.collapsed = m_collapsed;
    input.tableSource = m_tableSource;
    input.tableSort = m_tableSort;
    input.query = m_query;
    input.source = m_source;
    input.target = m_target;
    input.document = m_document;
    input.xpath = m_source == QelDataFormat::xml ? m_xpath : QString();
    return input;
}

void QelJSONModel::scheduleDerive(bool textChanged)
{
    // The snapshot is taken here, on the calling thread. The job owns its input and shares the
    // engine, so it reads no model fields and can outlive the model.
    m_work->submit(!textChanged, [engine = m_engine, input = snapshot()] { return engine->derive(input); });
}

void QelJSONModel::selectTreeRow(const TreeRow &row)
{
    setSelectedPath(row.path);
    if (!row.isBranch)
        return;
    // Edits a copy so that setCollapsed sees old and new sets. remove() returns false for a path
    // that was not folded, which then means fold it.
    QSet<QString> collapsed = m_collapsed;
    if (!collapsed.remove(row.path))
        collapsed.insert(row.path);
    setCollapsed(collapsed);
}

void QelJSONModel::toggleSort(const QString &column)
{
    if (!m_tableSort || m_tableSort->column != column)
        setTableSort(Sort{column, true});
    else if (m_tableSort->ascending)
        setTableSort(Sort{column, false});
    else
        setTableSort(std::nullopt);
}

QString QelJSONModel::outputText() const
{
    return output().streamText.value_or(output().text);
}

int QelJSONModel::parseCount() const
{
    return m_engine->parseCount();
}

int QelJSONModel::formatCount() const
{
    return m_engine->formatCount();
}

} // namespace DesktopWorkspace
