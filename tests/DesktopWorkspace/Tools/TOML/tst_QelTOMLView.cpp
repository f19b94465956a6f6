#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/TOML/QelTOMLScreen.h"
#include "DesktopWorkspace/Tools/TOML/QelTOMLTree.h"
#include "DesktopWorkspace/Tools/TOML/QelTOMLView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

constexpr ToolKind toml = ToolKind::toml;
const QString sample = u"title = \"T\"\n[owner]\nname = \"O\"\n[[products]]\nname = \"A\"\n[[products]]\nname = \"B\"\n"_qs;

struct Screen
{
    explicit Screen(const QString &text = {}, qint64 mode = 0)
        : view(model)
    {
        view.resize(1100, 700);
        view.show();
        if (mode)
            model.setField(toml, &QelWorkbenchDraft::mode, mode);
        if (!text.isEmpty())
            model.setText(text, toml);
    }
    QelWorkbenchDraft draft() const { return model.draft(toml); }
    QString failureTitle() const
    {
        auto *failure = view.output()->currentWidget()->findChild<QelEmptyState *>();
        return failure ? failure->titleLabel()->text() : QString();
    }
    QString failureDetail() const
    {
        auto *failure = view.output()->currentWidget()->findChild<QelEmptyState *>();
        return failure && failure->detailLabel() ? failure->detailLabel()->text() : QString();
    }

    QelWorkbenchModel model;
    QelTOMLView view;
};

} // namespace

class tst_QelTOMLView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyText_data();
    void emptyText();
    void freshDraftFormats();
    void pickingATarget();
    void jsonInput();
    void conversionFailure();
    void duplicateKey();
    void countsWithoutPlural();
    void largeTextWaitsForTheBackground();
    void copyOutputAgreesWithTomllib_data();
    void copyOutputAgreesWithTomllib();
    void largeTextCopiesTheBackgroundResult();
    void treeView();
    void treeFind();
};

void tst_QelTOMLView::emptyText_data()
{
    QTest::addColumn<qint64>("mode");
    QTest::addRow("TOML") << qint64(0);
    QTest::addRow("JSON") << qint64(2);
}

void tst_QelTOMLView::emptyText()
{
    QFETCH(qint64, mode);
    Screen screen(QString(), mode);
    QCOMPARE(screen.view.status()->text(), QString());
    QVERIFY(screen.view.status()->facts().isEmpty());
    auto *empty = qobject_cast<QelEmptyState *>(screen.view.output()->currentWidget());
    QVERIFY(empty);
    QCOMPARE(empty->titleLabel()->text(), u"Paste TOML to format it"_qs);
    QVERIFY(!screen.view.inlineError());
    QCOMPARE(screen.view.editor()->placeholder(), mode == 2 ? u"Paste JSON\u2026"_qs : u"Paste TOML\u2026"_qs);
}

void tst_QelTOMLView::freshDraftFormats()
{
    Screen screen(u"[a]\nx = 1\n[a.b]\nc = 1\n"_qs);
    QCOMPARE(screen.view.status()->text(), u"Valid TOML"_qs);
    QCOMPARE(screen.view.status()->facts(), (QStringList{u"2 tables"_qs, u"2 keys"_qs}));
    QCOMPARE(screen.view.result()->text, u"[a]\nx = 1\n\n[a.b]\nc = 1"_qs);
    QVERIFY(screen.view.output()->currentWidget()->findChild<QelCodeView *>());
    QCOMPARE(screen.view.convertChip()->title(), u"TOML"_qs);
    QVERIFY(!screen.view.convertChip()->isOn());

    // The options menu flips the stored flags with their defaults.
    screen.view.convertChip()->menu()->aboutToShow();
    const QList<QAction *> actions = screen.view.convertChip()->menu()->actions();
    QAction *inlineToggle = nullptr;
    for (QAction *action : actions) {
        if (action->text() == u"Inline small tables")
            inlineToggle = action;
    }
    QVERIFY(inlineToggle && inlineToggle->isChecked());
    inlineToggle->trigger();
    QCOMPARE(screen.draft().flags.value(u"toml.inline"_qs, true), false);
    QCOMPARE(screen.view.result()->text, u"[a]\nx = 1\n\n[a.b]\nc = 1"_qs);
}

void tst_QelTOMLView::pickingATarget()
{
    Screen screen(u"a = 1\n"_qs);
    screen.view.selectTarget(2);
    QCOMPARE(screen.draft().choice, 2);
    QCOMPARE(screen.view.convertChip()->title(), u"YAML"_qs);
    QVERIFY(screen.view.convertChip()->isOn());
    QCOMPARE(screen.view.status()->text(), u"TOML \u2192 YAML"_qs);
    QCOMPARE(screen.view.status()->facts(), QStringList{u"6 B \u2192 4 B"_qs});
    screen.model.setText(u"# owner\na = 1\n"_qs, toml);
    QTRY_COMPARE(screen.view.status()->facts(),
                 (QStringList{u"14 B \u2192 4 B"_qs, u"Comments aren\u2019t kept in the output"_qs}));
    screen.model.setText(u"a = 1\n"_qs, toml);

    screen.model.setField(toml, &QelWorkbenchDraft::mode, qint64(1));
    QCOMPARE(screen.view.convertChip()->title(), u"JSON"_qs);
    screen.view.selectTarget(3);
    QCOMPARE(screen.draft().mode, 0);
    QCOMPARE(screen.view.convertChip()->title(), u"XML"_qs);
}

void tst_QelTOMLView::jsonInput()
{
    Screen screen(u"{\"a\": 1}"_qs, 2);
    QCOMPARE(screen.view.status()->text(), u"JSON \u2192 TOML"_qs);
    screen.view.selectTarget(2);
    QCOMPARE(screen.view.status()->text(), u"JSON \u2192 YAML"_qs);
    screen.model.setText(u"{\"a\" 1}"_qs, toml);
    QCOMPARE(screen.view.status()->text(), u"Invalid JSON"_qs);
    QCOMPARE(screen.failureTitle(), u"Can\u2019t read this JSON"_qs);
}

void tst_QelTOMLView::conversionFailure()
{
    Screen screen(u"[1, 2]"_qs, 2);
    QCOMPARE(screen.failureTitle(), u"Can\u2019t convert this TOML"_qs);
    QCOMPARE(screen.failureDetail(), u"TOML needs a table (an object) at the top level"_qs);
    QCOMPARE(screen.view.status()->text(), u"Can\u2019t convert"_qs);
    QCOMPARE(screen.view.status()->facts(), QStringList{u"Line 1"_qs});
    screen.view.selectTarget(2);
    QVERIFY(!screen.view.result()->error);
}

void tst_QelTOMLView::duplicateKey()
{
    Screen screen(u"[server]\nname = \"a\"\nport = 1\n\nname = \"b\"\n"_qs);
    QCOMPARE(screen.view.status()->text(), u"Duplicate key"_qs);
    QCOMPARE(screen.view.status()->facts(), QStringList{u"Line 5, column 1"_qs});
    QCOMPARE(screen.failureTitle(), u"Can\u2019t read this TOML"_qs);
    QCOMPARE(screen.failureDetail(), u"Remove one of the two \u201Cname\u201D keys."_qs);
    QCOMPARE(screen.view.result()->errorLines, (QList<int>{5, 2}));
    QVERIFY(screen.view.inlineError());
    QVERIFY(screen.view.inlineError()->findChild<QelInlineError *>());
    QCOMPARE(screen.view.inlineError()->findChild<QelInlineError *>()->message(),
             u"Line 5: key \u201Cname\u201D is already defined in [server] on line 2"_qs);

    // The tree is not shown while the result has an error.
    screen.view.setTreeView(1);
    QVERIFY(!qobject_cast<QelTOMLTree *>(screen.view.output()->currentWidget()));
    screen.model.setText(u"a = 1\n"_qs, toml);
    QCOMPARE(screen.view.output()->currentWidget(), screen.view.tree());
    QVERIFY(!screen.view.inlineError());
}

void tst_QelTOMLView::countsWithoutPlural()
{
    Screen screen(u"[t]\nk = 1\n"_qs);
    QCOMPARE(screen.view.status()->facts(), (QStringList{u"1 table"_qs, u"1 key"_qs}));
}

void tst_QelTOMLView::largeTextWaitsForTheBackground()
{
    QString text;
    while (text.size() < 150'000 - 20)
        text += u"k%1 = 1\n"_qs.arg(text.size(), 8, 10, QChar(u'0'));
    text += QString(150'000 - text.size() - 1, u'#') + u'\n';
    QCOMPARE(text.toUtf8().size(), 150'000);
    Screen screen(text);
    QCOMPARE(screen.view.status()->text(), u"Working\u2026"_qs);
    QCOMPARE(screen.view.output()->currentWidget()->objectName(), u"toml.progress"_qs);
    QTRY_COMPARE_WITH_TIMEOUT(screen.view.status()->text(), u"Valid TOML"_qs, 10000);
    // The previous result stays on show while a new one is worked out.
    screen.model.setText(text + u"z = 2\n"_qs, toml);
    QCOMPARE(screen.view.status()->text(), u"Valid TOML"_qs);
}

// Copy Output takes the converted text on show; its data is what Python's tomllib reads from
// the same document (json.dumps of tomllib.loads), and nothing is copied for a failure.
void tst_QelTOMLView::copyOutputAgreesWithTomllib_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("json");
    QTest::addRow("Cargo.toml")
        << u"[package]\nname = \"demo\"\nversion = \"0.3.1\"\nedition = \"2021\"\n\n[dependencies]\n"
           "serde = { version = \"1.0\", features = [\"derive\"] }\n\n[profile.release]\nlto = true\nopt-level = 3\n"_qs
        << u"{\"package\": {\"name\": \"demo\", \"version\": \"0.3.1\", \"edition\": \"2021\"}, \"dependencies\": "
           "{\"serde\": {\"version\": \"1.0\", \"features\": [\"derive\"]}}, \"profile\": {\"release\": "
           "{\"lto\": true, \"opt-level\": 3}}}"_qs;
    QTest::addRow("array of tables")
        << sample
        << u"{\"title\": \"T\", \"owner\": {\"name\": \"O\"}, \"products\": [{\"name\": \"A\"}, {\"name\": \"B\"}]}"_qs;
    // tomllib: "Cannot overwrite a value (at line 2, column 6)"
    QTest::addRow("duplicate key") << u"a = 1\na = 2\n"_qs << QString();
}

void tst_QelTOMLView::copyOutputAgreesWithTomllib()
{
    QFETCH(QString, text);
    QFETCH(QString, json);
    Screen screen(text, 1);
    const QString copied = screen.model.shownOutput(toml).value_or(QString());
    if (json.isEmpty())
        QCOMPARE(copied, QString());
    else
        QCOMPARE(QJsonDocument::fromJson(copied.toUtf8()), QJsonDocument::fromJson(json.toUtf8()));
    QCOMPARE(copied, screen.view.result() && !screen.view.result()->error ? screen.view.result()->text : QString());
}

// A large document's copy is the result the background run made, never a conversion on the
// main thread; Save Output waits for the result of the text now in the editor.
void tst_QelTOMLView::largeTextCopiesTheBackgroundResult()
{
    QString text;
    while (text.size() < 200'000)
        text += u"k%1 = 1\n"_qs.arg(text.size(), 8, 10, QChar(u'0'));
    Screen screen(text);
    QFuture<QString> saved = screen.model.outputWhenSettled(toml);
    QVERIFY(!saved.isFinished());
    QTRY_VERIFY_WITH_TIMEOUT(saved.isFinished(), 10000);
    QCOMPARE(saved.result(), screen.view.result()->text);
    QVERIFY(saved.result().startsWith(u"k00000000 = 1\n"_qs));

    screen.model.setText(text + u"z = 2\n"_qs, toml);
    QVERIFY(!screen.model.shownOutput(toml)->endsWith(u"z = 2"_qs));
    saved = screen.model.outputWhenSettled(toml);
    QVERIFY(!saved.isFinished());
    QTRY_VERIFY_WITH_TIMEOUT(saved.isFinished(), 10000);
    QVERIFY(saved.result().endsWith(u"z = 2"_qs));
}

void tst_QelTOMLView::treeView()
{
    Screen screen(sample);
    screen.view.setTreeView(1);
    QVERIFY(screen.draft().flags.value(u"toml.tree"_qs));
    QelTOMLTree *tree = screen.view.tree();
    QCOMPARE(screen.view.output()->currentWidget(), tree);
    QCOMPARE(tree->rows().size(), 8);
    QCOMPARE(tree->rows()[3].key, u"products"_qs);
    QCOMPARE(tree->rows()[3].value, u"2 items"_qs);

    // A click on the chevron closes the row and hides its members.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->disclosureRect(3).center());
    QVERIFY(screen.view.collapsed().contains(u"products"_qs));
    QCOMPARE(tree->rows().size(), 4);
    QVERIFY(!QelTOMLTool::isRowOpen(tree->rows(), u"products"_qs));
    screen.view.toggleCollapsed(u"products"_qs);
    QCOMPARE(tree->rows().size(), 8);
    screen.view.setTreeView(0);
    QVERIFY(screen.view.output()->currentWidget()->findChild<QelCodeView *>());
}

void tst_QelTOMLView::treeFind()
{
    Screen screen(sample);
    screen.view.setTreeView(1);
    QelPaneState *pane = screen.view.outputCard()->pane();
    pane->setSearching(true);
    pane->setFindQuery(u"NAME \"a"_qs);
    QelTOMLTree *tree = screen.view.tree();
    QCOMPARE(tree->shownRows().size(), 1);
    QCOMPARE(pane->findCount(), std::optional<int>(1));
    QCOMPARE(pane->value(), std::optional<QString>(QelTOMLScreen::rowsText(tree->rows())));
    QVERIFY(pane->value()->startsWith(u"title \"T\"\nowner \n"_qs));
    pane->setSearching(false);
    QCOMPARE(tree->shownRows().size(), 8);
}

QTEST_MAIN(tst_QelTOMLView)
#include "tst_QelTOMLView.moc"
