#pragma once

#include "Engines/Log/LogRecords.h"

#include <QWidget>

class QPushButton;
class QStackedWidget;

namespace AppContracts {
class ClipboardService;
}
namespace DesignSystem {
class ToolSegmented;
}
namespace NativeEditor {
class CodeEditor;
}

namespace LogFeature {

class LogFrameList;

// One entry in full: its parsed or raw text in a read-only editor, or, for an entry with a
// stack trace, a summary card and the numbered frames with library frames optionally hidden.
// Built anew for every selected entry, so its choices start over.
class LogEntryDetail : public QWidget {
    Q_OBJECT

public:
    LogEntryDetail(const LogRow &row, bool wraps, AppContracts::ClipboardService &clipboard, QWidget *parent = nullptr);

    bool showsRaw() const { return m_showsRaw; }
    void setShowsRaw(bool raw);
    bool hidesLibraries() const { return m_hidesLibraries; }
    void setHidesLibraries(bool hides);
    void setWraps(bool wraps);

    QString shownText() const;
    QList<LogStackFrame> visibleFrames() const;
    qsizetype libraryFrameCount() const;
    // "Hide library frames (2)" or "Show library frames (2)"; empty without library frames.
    QString libraryButtonTitle() const;
    bool showsStackTrace() const;
    void copy();

private:
    QWidget *buildStackTrace();
    void refresh();

    LogRow m_row;
    bool m_wraps;
    AppContracts::ClipboardService &m_clipboard;
    bool m_showsRaw = false;
    bool m_hidesLibraries = false;

    DesignSystem::ToolSegmented *m_view = nullptr;
    QStackedWidget *m_content = nullptr;
    NativeEditor::CodeEditor *m_editor = nullptr;
    QWidget *m_trace = nullptr;
    QPushButton *m_libraryButton = nullptr;
    LogFrameList *m_frames = nullptr;
};

} // namespace LogFeature
