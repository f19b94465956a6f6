#pragma once

#include "Engines/Contracts/ToolKind.h"
#include "Engines/Conversion/QelDataFormat.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QListWidget;

namespace DesktopWorkspace {

// One entry of the command palette: a tool to open, a conversion of the current input (or the
// clipboard) between two data formats, or a command of the shell's, named by its id.
struct QelPaletteEntry
{
    QString title;
    std::optional<ToolKind> tool;
    std::optional<std::pair<QelDataFormat, QelDataFormat>> conversion;
    QString command;
    QString iconKey; // of a command

    friend bool operator==(const QelPaletteEntry &, const QelPaletteEntry &) = default;
};

// The command palette over the shell: a search field over the tools (in the order the Tools
// menu lists them) and the convert actions. What is typed is matched against each entry's
// name and, for a tool, its catalogue keywords (QelPaletteSearch), the best answers first; a
// line says so when nothing matches. Return runs the selected entry; Escape asks the shell to
// go back (which closes it).
class QelCommandPalette : public QWidget
{
    Q_OBJECT

public:
    using Run = std::function<void(const QelPaletteEntry &)>;

    QelCommandPalette(Run run, std::function<void()> dismiss, QWidget *parent = nullptr);

    // "JSON → YAML" and every other pair of an input format with a different format.
    static QList<QelPaletteEntry> conversions();
    // The entries that match the query, the best first; equal matches, and every entry for an
    // empty query, in the order tools, the shell's commands, then the conversions.
    static QList<QelPaletteEntry> filtered(const QList<std::pair<ToolKind, QString>> &tools, const QString &query,
                                           const QList<QelPaletteEntry> &commands = {});

    // Fills the list from `tools` and `commands` with an empty query and focuses the field.
    void present(const QList<std::pair<ToolKind, QString>> &tools, QList<QelPaletteEntry> commands = {});

    QLineEdit *field() const { return m_field; }
    QListWidget *list() const { return m_list; }
    // The line shown in place of the list when nothing matches.
    QLabel *nothingFound() const { return m_nothingFound; }
    static QString nothingFoundText(const QString &query);
    const QList<QelPaletteEntry> &entries() const { return m_entries; }
    // The entry Return would run now.
    std::optional<QelPaletteEntry> selectedEntry() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyLook();
    void refilter();
    void runSelected();

    Run m_run;
    std::function<void()> m_dismiss;
    QWidget *m_panel;
    QLineEdit *m_field;
    QListWidget *m_list;
    QLabel *m_nothingFound;
    QList<std::pair<ToolKind, QString>> m_tools;
    QList<QelPaletteEntry> m_commands;
    QList<QelPaletteEntry> m_entries;
};

} // namespace DesktopWorkspace
