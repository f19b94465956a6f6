#pragma once

#include "ScreenKit/QelToolScreen.h"
#include "ScreenKit/QelLineTint.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlModel.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlShareSheet.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelBarIcon;
class QelCardHeader;
class QelCurlInspectionView;
class QelLargeTextInput;
class QelNetValueField;
class QelPaneCard;
class QelStatus;
class QelTextArea;

// The curl tool: a request bar (method, URL, "Share safely", "Copy URL") over the pasted
// command in the editor and the inspection card, whose header is the ribbon of its six tabs.
// Everything lives in the workspace's curl model; the screen keeps only whether the share
// sheet is open. Nothing is sent anywhere. Main thread only.
class QelCurlToolView : public QelToolScreen
{
    Q_OBJECT

public:
    // "Line 3: quote not closed", under the editor; none without a located failure.
    static std::optional<QString> inlineErrorText(const QelCurlModel::Parsed &parsed);
    // The failing line in red, else the selected tab's lines as hits (0-based).
    static QelLineTints lineTints(const QelCurlModel &model);
    // The ribbon caption of a tab: its title and, when the model counts it, the count.
    static QString tabTitle(const QelCurlModel &model, QelCurlModel::InspectionTab tab);

    explicit QelCurlToolView(QelCurlModel &model, QWidget *parent = nullptr);
    ~QelCurlToolView() override;

    QWidget *methodBadge() const { return m_method; }
    QelNetValueField *urlField() const { return m_url; }
    QelBarIcon *shareIcon() const { return m_share; }
    QelBarIcon *copyURLIcon() const { return m_copyURL; }
    QelCardHeader *outputHeader() const { return m_outputHeader; }
    QList<QAbstractButton *> tabButtons() const { return m_tabButtons; }
    QelCurlInspectionView *inspection() const { return m_inspection; }
    // The open share sheet, if any.
    QelCurlShareSheet *shareSheet() const { return m_sheet; }
    bool isSharing() const { return bool(m_sheet); }

public Q_SLOTS:
    void openShareSheet();
    void copyURL();

private:
    void refresh();
    void updateBar(const QelCurlModel::Parsed &parsed);
    void updateOutputHeader(bool empty);
    void updateEditor(const QelCurlModel::Parsed &parsed);

    QelCurlModel &m_model;
    QHBoxLayout *m_barLayout;
    QWidget *m_method = nullptr;
    QelNetValueField *m_url = nullptr;
    QelBarIcon *m_share;
    QelBarIcon *m_copyURL;
    QelCardHeader *m_outputHeader = nullptr;
    std::optional<bool> m_headerEmpty;
    QWidget *m_ribbon = nullptr;
    QList<QAbstractButton *> m_tabButtons;
    QelCurlInspectionView *m_inspection;
    QPointer<QelCurlShareSheet> m_sheet;
    // What the bar and editor last showed, so a keystroke in a large command redraws neither.
    std::optional<std::pair<quint64, QelCurlModel::InspectionTab>> m_shown;
};

} // namespace DesktopWorkspace
