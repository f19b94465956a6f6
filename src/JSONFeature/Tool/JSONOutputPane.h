#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QStackedWidget;

namespace AppContracts {
class ClipboardService;
}
namespace DesignSystem {
class EmptyState;
class ToolSegmented;
class ToolText;
}
namespace HostPlatform {
class SerialJobs;
}
namespace NativeEditor {
class CodeEditor;
}

namespace JSONFeature {

class JSONToolState;
class JSONToolView;
class JSONTreeList;
struct JSONTreeRow;

// The right-hand card of the JSON screen: the document as a searchable tree with the selected
// path, copies per row and a kind legend, or as read-only code.
class JSONOutputPane : public QWidget {
    Q_OBJECT

public:
    JSONOutputPane(JSONToolState &state, JSONToolView &screen, AppContracts::ClipboardService &clipboard,
                   QWidget *parent = nullptr);

    // Output when there is one, otherwise the input.
    QString codeText() const;
    JSONTreeList *tree() const { return m_tree; }
    QLineEdit *searchField() const { return m_search; }

    // The row copies; the newest request decides what the clipboard holds.
    void copyKey(const JSONTreeRow &row);
    void copyPath(const JSONTreeRow &row);
    void copyValue(const JSONTreeRow &row);

private:
    QWidget *buildHeader();
    QWidget *buildTreeArea();
    QWidget *buildLegend();
    void showRowMenu(int row, const QPoint &globalPosition);
    void copyNow(const QString &text);
    void refresh();

    JSONToolState &m_state;
    JSONToolView &m_screen;
    AppContracts::ClipboardService &m_clipboard;
    HostPlatform::SerialJobs *m_valueCopies;

    DesignSystem::ToolSegmented *m_outputView = nullptr;
    QWidget *m_searchRow = nullptr;
    QLineEdit *m_search = nullptr;
    QWidget *m_treeMenu = nullptr;
    QWidget *m_codeCopy = nullptr;
    QWidget *m_codeGap = nullptr;
    QStackedWidget *m_body = nullptr;
    DesignSystem::EmptyState *m_noDocument = nullptr;
    NativeEditor::CodeEditor *m_code = nullptr;
    QWidget *m_treeArea = nullptr;
    DesignSystem::ToolText *m_path = nullptr;
    QStackedWidget *m_treeBody = nullptr;
    JSONTreeList *m_tree = nullptr;
};

} // namespace JSONFeature
