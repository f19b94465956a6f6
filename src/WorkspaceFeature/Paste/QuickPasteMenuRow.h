#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace WorkspaceFeature {

// One row of a Quick Paste menu: an icon tile, a title, an optional detail, a key hint at the
// right end and a highlighted state drawn on the accent colour. The whole row is clickable.
class QuickPasteMenuRow : public QWidget
{
    Q_OBJECT

public:
    QuickPasteMenuRow(const QString &symbol, const QString &title, const std::optional<QString> &detail,
                      bool highlighted, const std::optional<QString> &key, QWidget *parent = nullptr);

    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // The hint at the right end: the key, else "↩" on the highlighted row, else nothing.
    QString shownKeyHint() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_symbol;
    QString m_title;
    std::optional<QString> m_detail;
    bool m_highlighted;
    std::optional<QString> m_key;
};

} // namespace WorkspaceFeature
