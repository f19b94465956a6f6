// Pastes a 20 MB JSON, a 20 MB log and a 100,000-row CSV into a shown card through the
// clipboard road and records, with a 1 ms timer, the longest gap of the main thread until the
// result's text has been drawn. The result text views' own layout is timed apart, in fresh
// views given the same text. Then types into a 60,000-byte input and counts the analyses
// that ran.

#include "../Session/PasteSessionFakes.h"
#include "MainThreadProbe.h"

#include "HostPlatform/LargeBuffers.h"

#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/SelectableResultTextView.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

QByteArray big(const char *kind)
{
    QByteArray text;
    if (qstrcmp(kind, "json") == 0) {
        text = "[\n";
        for (int i = 0; text.size() < 19'999'000; ++i)
            text += (i ? ",\n" : "") + QByteArray("  {\"id\": ") + QByteArray::number(i)
                  + ", \"name\": \"item\", \"price\": 12.5, \"tags\": [\"a\", \"b\"]}";
        text += "\n]\n";
    } else if (qstrcmp(kind, "log") == 0) {
        for (int i = 0; text.size() < 19'999'000; ++i)
            text += "2026-01-15T12:" + QByteArray::number(10 + i % 50) + ":00Z INFO  api   request "
                  + QByteArray::number(i) + " handled in 12ms\n";
    } else {
        text = "id,name,qty,price\n";
        for (int i = 0; i < 100'000; ++i)
            text += QByteArray::number(i) + ",item " + QByteArray::number(i) + "," + QByteArray::number(i % 9) + ",1.25\n";
    }
    return text;
}

QList<SelectableResultTextView *> resultViews(const PasteCard &card)
{
    return card.findChildren<SelectableResultTextView *>();
}

// Waits until the presentation and a long text's rendering, which arrive from the pool, are
// shown, and gives the longest gap the probe saw until then.
double settled(PasteCard &card, Probe &probe)
{
    settleUntil([&] {
        return !card.memo().isComputing()
               && std::ranges::all_of(resultViews(card), [](auto *view) { return !view->appliedText().isEmpty(); });
    }, 60'000);
    settle(300);
    QCoreApplication::processEvents(); // a gap ends with the probe's next tick
    return probe.stop();
}

} // namespace

int main(int argc, char **argv)
{
    HostPlatform::configureAllocator(); // as the application does
    QApplication app(argc, argv);
    FakeClipboard clipboard;
    PasteSession session(QString(), {&clipboard});
    PasteCard::Options options;
    options.maxResultHeight = 440;
    PasteCard card(session, clipboard, options);
    card.resize(720, 640);
    card.show();
    settle(200);
    Probe probe;

    for (const char *kind : {"json", "log", "csv"}) {
        clipboard.data.insert(u"text/plain"_s, big(kind));
        const int analysis = session.analysisRevision();
        probe.start();
        QElapsedTimer total;
        total.start();
        card.pasteFromClipboard();
        settleUntil([&] { return session.analysisRevision() > analysis; }, 60'000);
        const qint64 reported = total.elapsed();
        const double worst = settled(card, probe);
        double textLayout = 0;
        for (SelectableResultTextView *view : resultViews(card)) {
            SelectableResultTextView fresh;
            fresh.resize(view->size());
            SelectableResultTextView::Value value;
            value.text = view->appliedText();
            value.monospaced = true;
            QElapsedTimer layout;
            layout.start();
            fresh.apply(value);
            fresh.heightForWidth(view->width());
            textLayout = std::max(textLayout, double(layout.nsecsElapsed()) / 1e6);
        }
        std::printf("%s: %.1f MB, %s report after %lld ms, longest main-thread gap %.1f ms (CPU %.1f ms, from %.3f s), of which result text layout %.1f ms\n",
                    kind, double(clipboard.data.value(u"text/plain"_s).size()) / 1e6,
                    session.report() ? qPrintable(session.report()->label) : "no", reported, worst, probe.worstCpu, probe.worstBegan,
                    textLayout);
        if (qstrcmp(kind, "json") == 0) {
            // The layout menu of the code view: minified, then tabs.
            probe.start();
            card.setDataView(PasteDataView::code);
            const double codeGap = settled(card, probe);
            std::printf("json: code view, longest main-thread gap %.1f ms (CPU %.1f ms, from %.3f s)\n", codeGap,
                        probe.worstCpu, probe.worstBegan);
            for (const PasteJSONLayout layout : {PasteJSONLayout::minified, PasteJSONLayout::tabs}) {
                probe.start();
                card.setJSONLayout(layout);
                const double gap = settled(card, probe);
                std::printf("json: layout %s, longest main-thread gap %.1f ms (CPU %.1f ms, from %.3f s)\n",
                            qPrintable(PasteJSONLayouts::title(layout)), gap, probe.worstCpu, probe.worstBegan);
            }
            card.setJSONLayout(PasteJSONLayout::twoSpaces);
        }
        session.clear();
        settle(200);
    }

    // Typing into a 60,000-byte input: one analysis after the pause.
    QString typed;
    while (typed.size() < 60'000)
        typed += u"line of typed text with some words in it\n"_s;
    session.replaceContent(typed, PasteKind::text);
    settleUntil([&] { return session.report().has_value(); }, 10'000);
    session.editInput();
    settle(100);
    const int before = session.analysisRevision();
    probe.start();
    QWidget *field = card.findChild<QWidget *>(u"home.minimal.input"_s);
    field->setFocus();
    for (int key = 0; key < 20; ++key) {
        QTest::keyClick(field, Qt::Key_B);
        settle(30);
    }
    settle(600);
    QCoreApplication::processEvents();
    const double typingGap = probe.stop();
    std::printf("typing: longest main-thread gap %.1f ms (CPU %.1f ms)\n", typingGap, probe.worstCpu);
    std::printf("typing 20 keys into 60,000 bytes: %d analyses applied\n", session.analysisRevision() - before);
    return 0;
}
