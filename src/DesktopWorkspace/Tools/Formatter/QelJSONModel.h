#pragma once

#include "Engines/Conversion/QelDataFormat.h"
#include "Engines/Text/QelTone.h"
#include "ScreenKit/QelCodeLine.h"
#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterIssue.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterTarget.h"
#include "DesktopWorkspace/Tools/QelModel.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace DesktopWorkspace {

class QelJSONEngine;

// The formatter's state, one instance per source format (JSON, YAML, XML). It computes
// nothing itself: every input change hands a snapshot to its engine off the main thread,
// and only the newest result is published.
class QelJSONModel : public QelModel
{
    Q_OBJECT

public:
    struct Sort
    {
        QString column;
        bool ascending = true;
        friend bool operator==(const Sort &, const Sort &) = default;
    };

    struct TreeRow
    {
        int id = 0; // position in the tree
        QString path;
        int depth = 0;
        QString key; // member key, array index or "root"
        QelTone keyColor;
        QString value; // scalars' text, or a collapsed branch's preview
        QelTone valueColor;
        QString type; // "number", "array · 3", …
        bool isBranch = false;
        bool isCollapsed = false;
        friend bool operator==(const TreeRow &, const TreeRow &) = default;
    };

    struct TableColumn
    {
        QString label;
        bool isSorted = false;
        QString arrow; // "↑", "↓" or empty
        friend bool operator==(const TableColumn &, const TableColumn &) = default;
    };

    struct TableCell
    {
        QString text;
        QelTone color;
        QString path;
        friend bool operator==(const TableCell &, const TableCell &) = default;
    };

    struct TableRow
    {
        int id = 0; // the record's index in its source, kept through sorting
        QList<TableCell> cells;
        friend bool operator==(const TableRow &, const TableRow &) = default;
    };

    struct XPathMatch
    {
        int id = 0;
        QString path;
        QString xml;
        friend bool operator==(const XPathMatch &, const XPathMatch &) = default;
    };

    // Everything one derive reads: a snapshot taken on the main thread.
    struct Input
    {
        quint64 revision = 0;
        QString text;
        int indent = 0;
        bool sortKeys = false;
        bool minify = false;
        int view = 0; // the effective view
        QSet<QString> collapsed;
        std::optional<QString> tableSource;
        std::optional<Sort> tableSort;
        QString query;
        QelDataFormat source = QelDataFormat::json;
        QelFormatterTarget target = QelFormatterTarget::json;
        int document = 0;
        QString xpath; // empty unless the source is XML
    };

    // One derived result.
    struct Output
    {
        QString text;
        QList<QelCodeLine> lines;
        // Of a YAML stream written as YAML or JSON, every document, the text's among them:
        // what Copy and Save hold. None otherwise.
        std::optional<QString> streamText;
        QString status;
        bool statusIsError = false;
        // The input is as meant but refused (past a limit of the reader, or declaring entities
        // that are never expanded): no fix is offered, as none applies.
        bool refusal = false;
        QString title;
        QStringList facts;
        std::optional<QelFormatterIssue> issue;
        std::optional<QString> repaired;
        std::optional<QString> convertError;
        int documents = 0;
        QList<XPathMatch> xpathMatches;
        std::optional<QString> xpathError;
        QList<TreeRow> tree;
        QStringList branches;
        QStringList sources;
        std::optional<QString> source;
        QList<TableColumn> columns;
        QList<TableRow> rows;
        int lineCount = 0;
    };

    explicit QelJSONModel(QelDataFormat source, QObject *parent = nullptr);
    ~QelJSONModel() override;

    // The target a source starts on: its own format where the formatter writes it, else JSON.
    static QelFormatterTarget defaultTarget(QelDataFormat source);

    QelDataFormat source() const { return m_source; }
    quint64 sourceRevision() const { return m_sourceRevision; }

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    int indent() const { return m_indent; }
    void setIndent(int indent);
    bool sortKeys() const { return m_sortKeys; }
    void setSortKeys(bool sortKeys);
    bool minify() const { return m_minify; }
    void setMinify(bool minify);
    int view() const { return m_view; }
    void setView(int view);
    QelFormatterTarget target() const { return m_target; }
    void setTarget(QelFormatterTarget target);
    int document() const { return m_document; }
    void setDocument(int document);
    const QString &xpath() const { return m_xpath; }
    void setXpath(const QString &xpath);
    const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    const QSet<QString> &collapsed() const { return m_collapsed; }
    void setCollapsed(const QSet<QString> &collapsed);
    const std::optional<QString> &tableSource() const { return m_tableSource; }
    void setTableSource(const std::optional<QString> &tableSource);
    const std::optional<Sort> &tableSort() const { return m_tableSort; }
    void setTableSort(const std::optional<Sort> &tableSort);
    bool inputOpen() const { return m_inputOpen; }
    void setInputOpen(bool inputOpen) { update(m_inputOpen, inputOpen); }
    const std::optional<QString> &selectedPath() const { return m_selectedPath; }
    void setSelectedPath(const std::optional<QString> &path) { update(m_selectedPath, path); }

    // The view a derive uses: the table and the tree only where the target can show them.
    int effectiveView() const;
    // Snapshots the inputs and hands them to the engine; after a text change the shown
    // result is cleared at once, after any other change it stays until the new one lands.
    void scheduleDerive(bool textChanged);
    Input snapshot() const;
    // The tree's row action: selects the row, and folds or unfolds a branch.
    void selectTreeRow(const TreeRow &row);
    // The table header's action: ascending, descending, then unsorted.
    void toggleSort(const QString &column);

    QelLatestWork<Output> &work() { return *m_work; }
    const QelLatestWork<Output> &work() const { return *m_work; }
    const Output &output() const { return m_work->value(); }
    // The published text and the extension it is saved under ("Formatted." + extension): what
    // is in view, and of a YAML stream written as YAML or JSON every document, the one in view
    // among them.
    QString outputText() const;
    QString outputExtension() const { return m_target.fileExtension(); }
    // Parse and format counts of the engine, for seeing what a change recomputes.
    int parseCount() const;
    int formatCount() const;

private:
    template<typename T>
    void assign(T &field, const T &value)
    {
        update(field, value);
        scheduleDerive(false);
    }

    QelDataFormat m_source;
    quint64 m_sourceRevision = 0;
    QString m_text;
    int m_indent = 0;
    bool m_sortKeys = false;
    bool m_minify = false;
    int m_view = 0;
    QelFormatterTarget m_target;
    int m_document = 0;
    QString m_xpath;
    QString m_query;
    bool m_inputOpen = true;
    QSet<QString> m_collapsed;
    std::optional<QString> m_selectedPath;
    std::optional<QString> m_tableSource;
    std::optional<Sort> m_tableSort;
    std::shared_ptr<QelJSONEngine> m_engine;
    std::unique_ptr<QelLatestWork<Output>> m_work;
};

} // namespace DesktopWorkspace
