#pragma once

#include "ScreenKit/QelToolScreen.h"

#include <QPointer>

namespace DesktopWorkspace {

class QelQueryBarPage;
class QelQueryField;
class QelUtilityModel;

// The frame of the convert pages whose input is typed into their query bar (date and time,
// colour, units): the status line over one card of the bar and the result under it, no input
// card. The bar ends with the convert pages' output tools, without the word-wrap toggle: the
// results are facts and tables, with no text lines for it to wrap. The page is drawn again
// from the models at every change of the utility model or of the convert options. Main
// thread only.
class QelTxQueryScreen : public QelToolScreen
{
    Q_OBJECT

public:
    // `name` is the page's identifier stem ("color", "units", …).
    QelTxQueryScreen(const QString &name, QelUtilityModel &utility, QWidget *parent = nullptr);
    ~QelTxQueryScreen() override;

    // What the card shows under the bar.
    QWidget *body() const { return m_body; }

protected:
    // A monospaced field of the bar's height, named `name`.
    static QelQueryField *monoField(const QString &placeholder, const QString &icon, const QString &name);

    QelUtilityModel &utility() const { return m_utility; }
    // Adds a control to the bar, before the output tools; the bar takes ownership.
    void addControl(QWidget *control, int stretch = 0);
    // Replaces the result under the bar by `content`, named `<name>.result`.
    void showBody(QWidget *content);
    // Draws the page from the models; the derived page calls it once at the end of its
    // constructor, the frame at every change after.
    virtual void refresh() = 0;

private:
    QString m_name;
    QelUtilityModel &m_utility;
    QelQueryBarPage *m_queryPage;
    QPointer<QWidget> m_body;
};

} // namespace DesktopWorkspace
