#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "Engines/Network/QelURLInspector.h"
#include "ScreenKit/QelLatestWork.h"
#include "ScreenKit/QelToolScreen.h"

#include <QStringList>
#include <QWidget>

namespace DesktopWorkspace {

class QelNetCard;
class QelPopupChip;
class QelQueryBarPage;
class QelQueryField;
class QelSegmented;
class QelStatus;
class QelUtilityModel;

// The URL page: Parse splits the text into parts and query parameters; Encode and Decode show
// it percent-encoded or decoded in every scope, the chosen one highlighted. The text, mode and
// scope live in the utility model; the page computes on every change, off the main thread for
// a text of 32,000 UTF-8 bytes and more. Main thread only.
class QelURLToolView : public QelToolScreen
{
    Q_OBJECT

public:
    struct Status
    {
        QString text;
        DesignSystem::CraftelDynamicColor color;
        bool canFixInput = true;
        QStringList facts;
    };
    // The status line of a text in a mode (0 Parse, 2 Decode, any other Encode) and scope.
    static Status status(const QString &text, int mode, int scope);
    // What a block shows: the whole text encoded or decoded for the scope, the failure text
    // when decoding fails, a blank for an empty output.
    struct Block
    {
        QString title;
        QString text;
        bool failed = false;
        bool selected = false;
    };
    static QList<Block> blocks(const QString &text, int mode, int scope);

    // Everything shown for one text, mode and scope.
    struct Computed
    {
        QString text;
        int mode = 0; // 0 Parse, 1 Encode, 2 Decode
        int scope = 0;
        Status status;
        QelURLInspector::Result result = QelURLInspector::Empty{};
        QList<Block> blocks;
    };
    static Computed compute(const QString &text, int mode, int scope);
    // The labelled parts of a parsed URL in the order the page lists them, the password whole.
    static QList<std::pair<QString, QString>> partRows(const QelURLInspector::Parts &parts);
    // What the page shows as its result, as Copy Output takes it: the parts and the query table
    // when parsing, else the chosen scope's whole encoding or decoding; nothing for an empty
    // input or a failure.
    static QString outputText(const QString &text, int mode, int scope);
    // The most characters an output block shows; Copy takes all of it.
    static constexpr qsizetype shownCharacters = 20'000;

    explicit QelURLToolView(QelUtilityModel &model, QWidget *parent = nullptr);
    bool isWorking() const { return m_work.isWorking(); }

    QelStatus *statusLine() const { return QelToolScreen::status(); }
    QelQueryField *urlField() const { return m_field; }
    QelTextArea *textArea() const { return m_area; }
    QWidget *results() const { return m_results; }

private:
    void modelChanged();
    void present(const Computed &computed);
    void buildBar();
    QWidget *makeParse(const QelURLInspector::Result &result, const QString &text);
    // Keeps the text area while the mode stays, so typing never loses it; the blocks follow.
    void showCoding(const Computed &computed);

    QelUtilityModel &m_model;
    QelQueryBarPage *m_content;
    QelQueryField *m_field = nullptr;
    QelSegmented *m_modes = nullptr;
    QelTextArea *m_area = nullptr;
    QWidget *m_codingPage = nullptr;
    QWidget *m_blocksHost = nullptr;
    QWidget *m_results = nullptr;
    QWidget *m_spacer = nullptr;
    QelPopupChip *m_scope = nullptr;
    QString m_shownText;
    int m_shownMode = -1;
    int m_shownScope = -1;
    QelLatestWork<Computed> m_work;
};

} // namespace DesktopWorkspace
