#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QStackedWidget;

namespace AppContracts {
class ClipboardService;
}
namespace DesignSystem {
class ToolText;
}
namespace HostPlatform {
class SerialJobs;
}
namespace NativeEditor {
class CodeEditor;
}

namespace LogFeature {

class LogDetailPane;
class LogEntryTable;
class LogFilterBar;
class LogToolState;

// The log screen a host can show: the log text in an input card, its entries as a filterable
// table, and the selected entry in a detail card. The host owns the state and the text,
// bound through the input property; the screen asks the state to parse whenever the text or
// the chosen format changes.
class LogToolView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)

public:
    LogToolView(LogToolState &state, AppContracts::ClipboardService &clipboard, const QString &input = {},
                QWidget *parent = nullptr);

    QString input() const { return m_input; }
    void setInput(const QString &input);
    bool wraps() const { return m_wraps; }
    void setWraps(bool wraps);

    // 0 for an empty text, else 1 plus the line feeds.
    static qsizetype lineCount(QStringView text);
    struct CardSizes
    {
        qreal upperRowHeight; // the input and entries cards
        qreal inputWidth;
    };
    static CardSizes cardSizes(qreal width, qreal height);

    void paste();
    void clear();

    NativeEditor::CodeEditor *editor() const { return m_editor; }
    LogFilterBar *filterBar() const { return m_filterBar; }
    LogEntryTable *table() const { return m_table; }
    LogDetailPane *detailPane() const { return m_detail; }
    // 0 "No logs", 1 "No match", 2 the table.
    int entriesContent() const;

Q_SIGNALS:
    void inputChanged(const QString &input);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildInputCard();
    QWidget *buildEntriesCard();
    void requestParse();
    void refresh();
    void showLineCount();

    LogToolState &m_state;
    AppContracts::ClipboardService &m_clipboard;
    QString m_input;
    bool m_wraps = false;
    bool m_shown = false;

    QCheckBox *m_wrap = nullptr;
    DesignSystem::ToolText *m_lineCount = nullptr;
    HostPlatform::SerialJobs *m_counts = nullptr;
    NativeEditor::CodeEditor *m_editor = nullptr;
    LogFilterBar *m_filterBar = nullptr;
    QStackedWidget *m_entries = nullptr;
    LogEntryTable *m_table = nullptr;
    LogDetailPane *m_detail = nullptr;
};

} // namespace LogFeature
