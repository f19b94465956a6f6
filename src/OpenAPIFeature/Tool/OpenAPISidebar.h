#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include <QWidget>

class QLabel;
class QLineEdit;

namespace DesignSystem {
class LibraryIconView;
}

namespace OpenAPIFeature {

class OpenAPINavigatorList;
class OpenAPIToolState;

// The navigator column: the overview button and the search box over a hairline, above the
// scrolling navigator list. Drawn as an explorer pane.
class OpenAPISidebar : public QWidget
{
    Q_OBJECT

public:
    OpenAPISidebar(OpenAPIToolState &state, DesignSystem::CraftelDynamicColor accent, QWidget *parent = nullptr);

    QWidget *overviewButton() const { return m_overview; }
    QString overviewTitle() const;
    QLineEdit *searchField() const { return m_search; }
    OpenAPINavigatorList *list() const { return m_list; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateOverview();

    OpenAPIToolState &m_state;
    QWidget *m_overview = nullptr;
    DesignSystem::LibraryIconView *m_overviewIcon = nullptr;
    QLabel *m_overviewTitle = nullptr;
    QLineEdit *m_search = nullptr;
    OpenAPINavigatorList *m_list = nullptr;
};

} // namespace OpenAPIFeature
