#pragma once

#include "Engines/Paste/PasteKind.h"

#include <QWidget>

#include <optional>

namespace WorkspaceFeature {

// The icon of a kind of content, or the inspect icon when no kind is known.
class PasteBadge : public QWidget
{
    Q_OBJECT

public:
    explicit PasteBadge(std::optional<PasteKind> kind, qreal size = 18, QWidget *parent = nullptr);

    // The icon library's name for the kind.
    static QString iconName(std::optional<PasteKind> kind);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_iconName;
    qreal m_size;
};

} // namespace WorkspaceFeature
