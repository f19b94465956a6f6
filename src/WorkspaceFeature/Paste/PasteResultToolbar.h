#pragma once

#include "Engines/Paste/PasteConversion.h"
#include "Engines/Paste/PasteDataView.h"
#include "Engines/Paste/PasteJSONLayout.h"
#include "Engines/Paste/PasteNextStep.h"
#include "Engines/Paste/PasteReport.h"

#include <QWidget>

class QHBoxLayout;
class QToolButton;

#include <functional>
#include <optional>

namespace WorkspaceFeature {

class PasteCard;
class PasteChipButton;
class QuickTip;

// The controls that act on the shown report, in the card's header row: the data view
// picker, the JSON layout, convert, the next steps, copy and copy as. Rebuilt from the card
// whenever it presents a report; it holds nothing of its own.
class PasteResultToolbar : public QWidget
{
    Q_OBJECT

public:
    explicit PasteResultToolbar(PasteCard &card, QWidget *parent = nullptr);
    ~PasteResultToolbar() override;

    // `presented` is the report as shown, its JSON layout applied, made at `reportRevision`
    // with its `steps`; the conversions are made again only for a new revision, not for a new query.
    void rebuild(const PasteReport &presented, int reportRevision, QList<PasteNextStep> steps);
    // The chips follow the session and the card's view state; the steps and conversions are
    // not made again.
    void updateCopied();

    // What the copy chip copies and says.
    static QString resultCopyText(const PasteCard &card, const PasteReport &presented);
    static QString resultCopyLabel(const PasteCard &card);
    // What an icon-only next step that copies says while its copy is fresh ("Copied minified JSON").
    static QString copiedStepText(const PasteNextStep &step);
    struct CopyTarget
    {
        QString title;
        QString text;
    };
    static QList<CopyTarget> copyTargets(const PasteCard &card, const PasteReport &presented);

    // Runs a conversion off the main thread, one at a time; its output becomes the new
    // input when nothing changed meanwhile, and a failure, an empty output or one over the
    // paste limit only beeps.
    void runConversion(const QString &id);
    void runConversion(const PasteConversion &conversion);
    bool isConverting() const { return m_converting; }

Q_SIGNALS:
    void conversionFinished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Everything the row's controls show. Each control added to the shown row is shown on
    // its own, and under the pointer every show asks the display server where the pointer
    // is: a keystroke in the search rebuilt the whole row for nothing.
    struct Look
    {
        std::optional<int> builtFor;
        PasteDataView dataView{};
        PasteJSONLayout jsonLayout{};
        bool structuredData = false;
        bool collapsed = false;
        std::optional<QString> copied;
        QString copyLabel;
        bool hidesSecrets = false;
        bool showsOriginalText = false;
        bool fixesWithAI = false;               // the fix is offered
        std::optional<QString> fixUnavailable; // why it cannot run now
        bool fixingWithAI = false;
        bool fixedWithAI = false;
        bool ocrResult = false;
        bool ocrImage = false;
        bool showsOCRText = false;
        bool showsOCRImage = false;
        bool wraps = false;
        bool inputVisible = false;
        bool editingResult = false;
        bool operator==(const Look &) const = default;
    };
    Look look() const;
    // Builds the row again only when its look changed.
    void refreshRow();
    // A new log filter renames only the copy chip, which names the rows it copies.
    void relabelCopy(const QString &label);
    // Opening or closing the input changes only the row's last chip: Edit, Done or none.
    void replaceEditChip();
    PasteChipButton *editChip();
    void populate();
    QWidget *dataViewPicker();
    QToolButton *jsonLayoutMenu();
    QToolButton *convertMenu();
    QToolButton *copyAsMenu();
    QWidget *fixWithAIButton();
    // A chip of the toolbar: an icon, its help and hover tip, and the action.
    struct Chip
    {
        QString symbol;
        QString help;
        QString tip;
        QString identifier;
        std::optional<QString> value; // what the chip's state reads as, for accessibility
        bool bold = false;
        bool prominent = false;
    };
    PasteChipButton *chip(const Chip &chip, std::function<void()> action);

    PasteCard &m_card;
    QHBoxLayout *m_row = nullptr;
    PasteReport m_presented;
    QList<PasteNextStep> m_steps;
    QList<PasteConversion> m_conversions;
    bool m_converting = false;
    std::optional<int> m_builtFor; // the report revision the steps and conversions are of
    std::optional<Look> m_shownLook;
    PasteChipButton *m_copy = nullptr;
    QuickTip *m_copyTip = nullptr;
    PasteChipButton *m_edit = nullptr;
};

} // namespace WorkspaceFeature
