#pragma once

#include "ScreenKit/QelCodeLine.h"
#include "ScreenKit/QelLatestWork.h"
#include "ScreenKit/QelToolScreen.h"
#include "DesktopWorkspace/Tools/Convert/QelDataConverterScreen.h"

#include <QPointer>
#include <QWidget>

class QLabel;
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
class QelDataConverterView : public QelToolScreen
{
    Q_OBJECT

public:
    explicit QelDataConverterView(QelUtilityModel &utility, QWidget *parent = nullptr);

    const QelDataConverterScreen::State &state() const { return m_state; }
    // The input's own editor, which shows a long text's beginning itself.
    QelTextArea *editor() const { return m_editor; }
    QelPopupChip *sourceChip() const { return m_sourceChip; }
    QelPopupChip *targetChip() const { return m_targetChip; }
    QWidget *outputBody() const { return m_body; }

    void chooseAutoSource();
    void chooseSource(ConverterFormat format);
    void chooseTarget(ConverterFormat format);

private:
    void refresh();
    void showText(const QString &text);
    void fillMenus();
    void showBody();

    QelUtilityModel &m_utility;
    QelDataConverterScreen::State m_state;
    ConverterFormat m_target = ConverterFormat::yaml;
    std::optional<QelDataConverterScreen::Body> m_shownBody;
    std::optional<ConverterResult> m_shownResult;
    // The numbered lines of a long output are cut off the main thread.
    QelLatestWork<QList<QelCodeLine>> m_lines;

    QelTextArea *m_editor;
    QLabel *m_previewNote;
    QString m_shownText; // what the editor stands for, whole
    QelPopupChip *m_sourceChip;
    QelPopupChip *m_targetChip;
    QVBoxLayout *m_bodyLayout;
    QPointer<QWidget> m_body;
    QPointer<QelCodeView> m_code;
};

} // namespace DesktopWorkspace
