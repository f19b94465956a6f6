#pragma once

#include "Engines/Paste/CurlTab.h"
#include "Engines/Paste/PasteTone.h"

#include <QWidget>

#include <functional>

class QToolButton;

namespace WorkspaceFeature {

// The request line of a curl report: the method, the URL (its query part dimmed, cut in
// the middle when long) and a copy button that shows a check while the URL is copied.
class CurlURLBar : public QWidget
{
    Q_OBJECT

public:
    CurlURLBar(const QString &method, PasteTone tone, const QString &url, bool copied, std::function<void()> onCopy,
               QWidget *parent = nullptr);

    // The method's colour: the tone's, with plain text drawn as info.
    static PasteTone methodTone(PasteTone tone) { return tone == PasteTone::fg ? PasteTone::info : tone; }
    void setCopied(bool copied);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *m_copy;
};

// The tabs of a curl report, the selected one underlined; a count shows when it is at least 1.
class CurlTabBar : public QWidget
{
    Q_OBJECT

public:
    CurlTabBar(const QList<CurlTab> &tabs, const QString &selection, std::function<void(const QString &)> onSelect,
               QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace WorkspaceFeature
