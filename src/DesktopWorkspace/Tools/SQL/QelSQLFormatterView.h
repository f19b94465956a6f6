#pragma once

#include "ScreenKit/QelToolScreen.h"
#include "ScreenKit/QelCodeLine.h"
#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Tools/SQL/QelSQLScreen.h"

#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace DesktopWorkspace {

class QelBarIcon;
class QelCodeScroll;
class QelLargeTextInput;
class QelPaneCard;
class QelPopupChip;
class QelStatus;
class QelTextArea;
class QelUtilityModel;

// The SQL tool's page: the SQL in the input card, its layout for the chosen dialect, keyword
// case and indent in the output card, and the first syntax error pointed out in both. The
// utility model owns the input, the options and the formatted text; the page adds the syntax
// check and the tinting, which for a large input run in the background, once per input
// revision and dialect (and per output), so the main thread never waits on them.
class QelSQLFormatterView : public QelToolScreen
{
    Q_OBJECT

public:
    // From this many UTF-8 bytes on, the check and the tinting run in the background.
    static constexpr qsizetype backgroundBytes = 32'000;

    explicit QelSQLFormatterView(QelUtilityModel &model, QWidget *parent = nullptr);
    ~QelSQLFormatterView() override;

    const QelSQLScreen::State &state() const { return m_state; }
    QelBarIcon *formatButton() const { return m_format; }
    QelBarIcon *minifyButton() const { return m_minify; }
    QelBarIcon *caseButton() const { return m_case; }
    QelPopupChip *dialectChip() const { return m_dialect; }
    QWidget *outputArea() const { return m_area; }
    // Fills the options menu as it opens.
    void fillOptionsMenu();

private:
    struct CheckKey
    {
        quint64 revision = 0;
        int dialect = 0;
        friend bool operator==(const CheckKey &, const CheckKey &) = default;
    };
    using CheckResult = std::optional<std::pair<CheckKey, QelSQLScreen::Check>>;
    using LinesResult = std::optional<std::pair<QString, QList<QelCodeLine>>>;

    void modelChanged();
    void updateCheck();
    void updateLines();
    void render();
    void renderOutputArea();
    void setOption(int (QelUtilityModel::*getter)() const, void (QelUtilityModel::*setter)(int), int value);

    QelUtilityModel &m_model;
    QelSQLScreen::State m_state;
    std::optional<CheckKey> m_checkKey;
    CheckResult m_checked;
    QString m_linesOutput;
    std::optional<QList<QelCodeLine>> m_lines;
    QelLatestWork<CheckResult> m_checkWork;
    QelLatestWork<LinesResult> m_linesWork;

    QelBarIcon *m_format;
    QelBarIcon *m_minify;
    QelBarIcon *m_case;
    QelPopupChip *m_dialect;
    QVBoxLayout *m_areaLayout;
    QWidget *m_area = nullptr;
    QString m_areaKey;
    QelCodeScroll *m_code = nullptr;
};

} // namespace DesktopWorkspace
