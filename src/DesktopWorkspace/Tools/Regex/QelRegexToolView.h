#pragma once

#include "ScreenKit/QelToolScreen.h"
#include "DesktopWorkspace/Tools/Regex/QelRegexModel.h"

class QLabel;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelQueryField;
class QelSegmented;
class QelTxPaneValue;

// The Regex Tester: the pattern and flags in the query bar, the test text with its matches
// highlighted, and the Groups, Replace and Explain tabs over the model's newest result. It
// keeps no state of its own; leaving it cancels an evaluation in flight, and showing it again
// starts that evaluation over. Main thread only.
class QelRegexToolView : public QelToolScreen
{
    Q_OBJECT

public:
    // What the output card shows.
    enum class Content { diagnosis, typePattern, tooSlow, groups, noMatches, replace, explain };

    explicit QelRegexToolView(QelRegexModel &model, QWidget *parent = nullptr);
    ~QelRegexToolView() override;

    // The flag field's text as flags: g, i, m, s, u and y on exactly when typed, in any case.
    static QelRegexModel::Flags flagsFromText(const QString &text);
    // "Error", nothing, "No match" or the count, by the model's state.
    static QString matchCountText(const QelRegexModel &model);
    static Content content(const QelRegexModel &model);

    Content shownContent() const { return m_content; }
    QelQueryField *patternField() const { return m_pattern; }
    QelQueryField *flagsField() const { return m_flags; }
    QLabel *countLabel() const { return m_count; }
    QelSegmented *tabs() const { return m_tabs; }
    QWidget *output() const { return m_output; }
    QelQueryField *replacementField() const { return m_replacement; }
    // The text the output card's copy takes.
    QString paneValue() const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void rebuildOutput();
    QWidget *makeGroups();
    QWidget *makeReplace();
    QWidget *makeExplain();

    QelRegexModel &m_model;
    Content m_content = Content::typePattern;
    bool m_built = false;
    quint64 m_builtRevision = 0;
    QString m_builtPattern;
    bool m_builtWorking = false;

    QelQueryField *m_pattern;
    QelQueryField *m_flags;
    QLabel *m_count;
    QelSegmented *m_tabs;
    QVBoxLayout *m_outputHost;
    QWidget *m_output = nullptr;
    QelQueryField *m_replacement = nullptr;
    QelTxPaneValue *m_value;
};

} // namespace DesktopWorkspace
