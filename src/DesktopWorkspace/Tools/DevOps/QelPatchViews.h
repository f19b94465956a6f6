#pragma once

#include "DesktopWorkspace/Tools/DevOps/QelPatchEngine.h"

#include <QAbstractScrollArea>

#include <functional>

namespace DesktopWorkspace {

// The changed files of a patch, one 30-point row each (icon, path cut at its head, +added and
// −removed), the selected one on the accent wash. Paints only the rows in view, so a patch of
// thousands of files shows at once.
class QelPatchFileList : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit QelPatchFileList(std::function<void(int)> select, QWidget *parent = nullptr);

    void setFiles(const QList<QelPatchEngine::File> &files, int selected);
    int selected() const { return m_selected; }
    int rowAt(QPoint viewportPoint) const;
    // The file's change beside its path, a word each: "new", "renamed", "mode", "binary".
    static QString changeWords(const QelPatchEngine::File &file);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void updateRange();

    std::function<void(int)> m_select;
    QList<QelPatchEngine::File> m_files;
    int m_selected = 0;
    int m_hovered = -1;
};

// The hunks of one file as rows: each hunk header on the accent wash, then its lines with the
// old and new numbers, the marker and the text, on green for added and red for removed lines.
// Rows are 20 points high and painted only while in view; long lines scroll sideways.
class QelPatchDiffView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    struct Row
    {
        int id = 0;
        std::optional<QString> hunk;
        std::optional<QelPatchEngine::Line> line;

        friend bool operator==(const Row &, const Row &) = default;
    };

    explicit QelPatchDiffView(QWidget *parent = nullptr);

    // The rows point into the file's source, which must outlive them.
    static QList<Row> rows(const QelPatchEngine::File &file);
    void setFile(const QelPatchEngine::File &file);
    const QList<Row> &shownRows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateRange();

    QList<Row> m_rows;
    QString m_source; // what the rows' line texts point into
    int m_widest = 0;
};

} // namespace DesktopWorkspace
