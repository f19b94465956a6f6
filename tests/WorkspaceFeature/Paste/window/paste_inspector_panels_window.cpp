// The card's colour panel beside a Markdown preview, for looking at them under a display.
// `--dark` draws the dark appearance; `--query TEXT` searches the preview.

#include "WorkspaceFeature/Paste/CSSColorPreview.h"
#include "WorkspaceFeature/Paste/MarkdownPreview.h"

#include "DesignSystem/CraftelAppearance.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollArea>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool dark = arguments.contains(u"--dark"_s);
    const qsizetype queryAt = arguments.indexOf(u"--query"_s);
    // The text is taken only if something follows the flag. With the arguments {program, --query,
    // faster}, queryAt is 1 and 2 < 3, so the query is "faster"; with --query last, 2 < 2 fails
    // and the query stays empty.
    const QString query = queryAt >= 0 && queryAt + 1 < arguments.size() ? arguments[queryAt + 1] : QString();
    auto &appearance = DesignSystem::CraftelAppearance::instance();
    appearance.setChoice(dark ? DesignSystem::CraftelAppearanceChoice::dark : DesignSystem::CraftelAppearanceChoice::light);
    app.setPalette(DesignSystem::CraftelAppearance::palette(DesignSystem::CraftelAppearance::effective()));

    QWidget window;
    window.resize(1180, 760);
    auto *layout = new QHBoxLayout(&window);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    // The optional is dereferenced unchecked, so the literal must parse. In CSS hex notation the
    // last pair of eight digits is alpha: CC is 204 of 255, or 80 %.
    auto *color = new CSSColorPreview(*CSSColorValue::fromHex(u"#0A84FFCC"_s), {});
    color->setFixedWidth(460);
    layout->addWidget(color, 0, Qt::AlignTop);

    // Inside the raw string every space counts as Markdown, so these lines must not be indented
    // with the code. The four spaces before the nested item are what nests it.
    const MarkdownDocument document(uR"(# Release notes
Quillbox **1.4** brings a *faster* paste card and `inline code`, with a [changelog](https://example.test/changes).
## What changed
- Tables paint only what is visible
    - Nested item at level 1
1. Colour picker with hue and opacity
> Café au lait is served after the café opens.
```json
{"name": "quillbox", "version": "1.4"}
```
---
| Tool | Status |
|:-----|-------:|
| JSON | ready |
| XML | ready |
#### A small heading
Plain closing paragraph.)"_s);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The row anchor is passed only when there is no query, so a search starts without a preset
    // row.
    scroll->setWidget(new MarkdownPreview(document, u"Preview"_s, query,
                                          query.isEmpty() ? std::nullopt : std::optional(u"Preview#row6"_s)));
    // The stretch of 1 against the panel's 0 gives the preview all the width left over: 1180 − 2 ×
    // 16 − 16 − 460 = 672 at the initial size.
    layout->addWidget(scroll, 1);
    window.show();
    return app.exec();
}
