#pragma once

#include "DesktopWorkspace/Kit/QelCodeLine.h"
#include "DesktopWorkspace/Kit/QelLatestWork.h"
#include "DesktopWorkspace/Tools/Convert/QelDataConverterScreen.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace DesktopWorkspace {

class QelCodeView;
class QelPaneCard;
class QelPopupChip;
class QelStatus;
class QelTextArea;
class QelToolPage;
class QelUtilityModel;

// The data converter: the input in one card, its conversion in the other. Input and both
// choices live in the utility model; the conversion comes from the memoised work, so a
// large input converts off the main thread while "Working…" shows. Main thread only.
class QelDataConverterView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool inputShown READ inputShown WRITE setInputShown)

public:
    explicit QelDataConverterView(QelUtilityModel &utility, QWidget *parent = nullptr);

    const QelDataConverterScreen::State &state() const { return m_state; }
    QelStatus *status() const { return m_status; }
    QelTextArea *editor() const { return m_editor; }
    QelPopupChip *sourceChip() const { return m_sourceChip; }
    QelPopupChip *targetChip() const { return m_targetChip; }
    QWidget *outputBody() const { return m_body; }
    QelPaneCard *inputCard() const { return m_inputCard; }

    void chooseAutoSource();
    void chooseSource(ConverterFormat format);
    void chooseTarget(ConverterFormat format);

    bool inputShown() const { return m_inputShown; }
    void setInputShown(bool shown);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void fillMenus();
    void showBody();
    void layoutColumns();

    QelUtilityModel &m_utility;
    QelDataConverterScreen::State m_state;
    ConverterFormat m_target = ConverterFormat::yaml;
    bool m_inputShown = true;
    std::optional<QelDataConverterScreen::Body> m_shownBody;
    std::optional<ConverterResult> m_shownResult;
    // The numbered lines of a long output are cut off the main thread.
    QelLatestWork<QList<QelCodeLine>> m_lines;

    QelToolPage *m_page;
    QelStatus *m_status;
    QelPaneCard *m_inputCard;
    QelPaneCard *m_outputCard;
    QWidget *m_columns;
    QelTextArea *m_editor;
    QelPopupChip *m_sourceChip;
    QelPopupChip *m_targetChip;
    QVBoxLayout *m_bodyLayout;
    QPointer<QWidget> m_body;
    QPointer<QelCodeView> m_code;
};

} // namespace DesktopWorkspace
