#pragma once

#include "Engines/JSON/QelSchemaTool.h"

#include <QWidget>

#include <functional>

namespace DesktopWorkspace {

// The region under the JSON Schema cards: one message row, the finding list (a click on a
// row with a line asks to jump to it) or the note list.
class QelSchemaResults : public QWidget
{
    Q_OBJECT

public:
    explicit QelSchemaResults(std::function<void(int line)> jump, QWidget *parent = nullptr);

    void present(const QelSchemaTool::Result &result, bool isGenerated);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *messageRow(const QelSchemaTool::Result &result, bool isGenerated);
    QWidget *findingList(const QList<QelSchemaTool::Row> &rows, bool stoppedAtLimit);
    QWidget *noteList(const QStringList &warnings);

    std::function<void(int)> m_jump;
    // Kept to rebuild the rows in the colours of a new appearance.
    QelSchemaTool::Result m_result;
    bool m_isGenerated = false;
    QWidget *m_content = nullptr;
};

} // namespace DesktopWorkspace
