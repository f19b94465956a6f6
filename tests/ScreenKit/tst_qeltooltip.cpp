#include "ScreenKit/QelToolTip.h"

#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

const QString setUp = u"The local model server does not answer. Check its URL in Settings \u2192 General \u2192 Local "
                      "model, or clear it to use a model file in the data folder (/home/me/.local/share/Quillbox)."_s;

// The words a tip shows, without its markup.
QString words(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText().trimmed(); // the lines stand in a block of their own
}

QLabel *shownTip()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == u"qtooltip_label" && window->isVisible())
            return qobject_cast<QLabel *>(window);
    return nullptr;
}

} // namespace

class tst_QelToolTip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A short tip stays plain; a long line wraps at the tip's width, every line and word kept,
    // and what a screen reader reads is the text without markup.
    void longLinesWrap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wraps");
        QTest::addRow("a word") << u"Fix syntax"_s << false;
        QTest::addRow("two short lines") << u"Fix syntax\nNo local model is set up."_s << false;
        QTest::addRow("a long sentence") << u"Repair the input so it parses\n"_s + setUp << true;
        QTest::addRow("markup-like text") << u"Fix syntax\nThe local model <b>file</b> C:\\a&b\\model.gguf is not a "
                                             "GGUF model that can be loaded, choose another in the settings."_s
                                          << true;
    }
    void longLinesWrap()
    {
        QFETCH(QString, text);
        QFETCH(bool, wraps);
        QWidget widget;
        qelSetToolTip(&widget, text);
        QCOMPARE(Qt::mightBeRichText(widget.toolTip()), wraps);
        QCOMPARE(words(widget.toolTip()), text);
        QCOMPARE(widget.accessibleDescription(), wraps ? text : QString());
        if (!wraps) {
            QCOMPARE(widget.toolTip(), text);
            return;
        }

        // Shown, the tip is about as wide as asked and some lines tall, where the text on one
        // line would be far wider.
        widget.resize(40, 20);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QToolTip::showText(widget.mapToGlobal(QPoint(10, 10)), widget.toolTip(), &widget);
        QLabel *tip = shownTip();
        QVERIFY(tip);
        const QFontMetrics metrics(tip->font());
        const int oneLine = metrics.horizontalAdvance(text.section(u'\n', -1));
        QVERIFY2(oneLine > qelToolTipWidth * 3 / 2, qPrintable(QString::number(oneLine)));
        QVERIFY2(tip->width() >= qelToolTipWidth && tip->width() <= qelToolTipWidth + 40,
                 qPrintable(QString::number(tip->width())));
        QVERIFY2(tip->height() >= 3 * metrics.lineSpacing(), qPrintable(QString::number(tip->height())));
        QToolTip::hideText();
    }
};

QTEST_MAIN(tst_QelToolTip)
#include "tst_qeltooltip.moc"
