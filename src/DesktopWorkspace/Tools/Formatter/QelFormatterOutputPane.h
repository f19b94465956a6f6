#pragma once

#include "DesktopWorkspace/Tools/Formatter/QelFormatterScreen.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace DesktopWorkspace {

class QelBarIcon;
class QelCardHeader;
class QelCodeScroll;
class QelFormatterViewPicker;
class QelPaneState;
class QelPopupChip;

// The formatter's output card: its header's tool bar (view picker, Format, Minify, key
// sorting, the YAML document chooser and the convert chip with its menu of targets and
// indents) and under it the empty state, the error view, a failed conversion, the XPath panel,
// the tree, the table or the formatted text. Every choice is written into the model, which
// derives again; the pane shows what the model publishes. For XML the card's find bar is
// the XPath field.
class QelFormatterOutputPane : public QWidget
{
    Q_OBJECT

public:
    // `pane` is the output card's state; the header goes into that card.
    QelFormatterOutputPane(QelJSONModel &model, QelPaneState *pane, QWidget *parent = nullptr);

    QelCardHeader *header() const { return m_header; }
    QelFormatterViewPicker *picker() const { return m_picker; }
    QelBarIcon *formatButton() const { return m_format; }
    QelBarIcon *minifyButton() const { return m_minify; }
    QelBarIcon *sortButton() const { return m_sort; }
    QelPopupChip *documentChip() const { return m_document; }
    QelPopupChip *convertChip() const { return m_convert; }
    QelFormatterScreen::Body bodyKind() const { return m_bodyKind; }
    QWidget *body() const { return m_body; }
    // Fills the convert menu as it opens.
    void fillConvertMenu();

    void selectView(int index);
    void format();
    void minify();
    void toggleSortKeys();
    void selectDocument(int index);
    void selectTarget(QelFormatterTarget target);
    void selectIndent(int index);
    void applyRepair();

public Q_SLOTS:
    void refresh();

private:
    void followFindQuery();
    void searchingChanged();
    void refreshToolbar(bool dimmed);
    void refreshBody();
    QWidget *makeBody(QelFormatterScreen::Body kind);
    QWidget *makeErrorView();

    QelJSONModel &m_model;
    QPointer<QelPaneState> m_pane;
    QelCardHeader *m_header;
    QelFormatterViewPicker *m_picker;
    QelBarIcon *m_format;
    QelBarIcon *m_minify;
    QelBarIcon *m_sort = nullptr;
    QWidget *m_sortSeparator = nullptr;
    QelPopupChip *m_document;
    QelPopupChip *m_convert;
    QVBoxLayout *m_layout;
    QWidget *m_body = nullptr;
    std::optional<QelFormatterScreen::Body> m_shownKind;
    QelFormatterScreen::Body m_bodyKind = QelFormatterScreen::Body::empty;
    QString m_shownFailure; // what the shown error view or conversion failure says
    QelCodeScroll *m_code = nullptr;
};

} // namespace DesktopWorkspace
