#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "DesignSystem/CraftelStatusGlyph.h"
#include "DesignSystem/PaintedText.h"
#include "Engines/JSON/QelJSON.h"
#include "ScreenKit/QelPopupChip.h"

#include <QDateTime>
#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

class QPainter;

class QTextOption;

namespace DesktopWorkspace {

// The presentation pieces the security and encoding pages share, so that every page draws its
// sections, verdicts, checks and JSON alike. None of them holds state or sets an accessibility
// identifier; the pages that place them do.

using QelKitColor = DesignSystem::CraftelDynamicColor;

// One line of text in a palette colour, re-resolved whenever it is drawn, elided as asked.
class QelKitText : public DesignSystem::PaintedText
{
    Q_OBJECT

public:
    QelKitText(const QString &text, const QFont &font, const QelKitColor &color,
               Qt::TextElideMode elide = Qt::ElideRight, QWidget *parent = nullptr);

    QelKitColor color() const { return m_color; }
    void setColor(const QelKitColor &color);
    // Breaks the text over as many lines as the width needs instead of cutting it short.
    void setWraps(bool wraps);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wraps; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QTextOption wrappingOption();

    QelKitColor m_color;
    Qt::TextElideMode m_elide;
    bool m_wraps = false;
};

// A section's header row: an optional dot, the title, controls right after it, and trailing
// content pushed to the far edge; at least 26 high.
class QelSecSection : public QWidget
{
    Q_OBJECT

public:
    // Adopts `controls` and `trailing`; either may be null.
    QelSecSection(const QString &title, std::optional<QelKitColor> dot = std::nullopt, QWidget *controls = nullptr,
                  QWidget *trailing = nullptr, QWidget *parent = nullptr);

    QelKitText *titleText() const { return m_title; }
    bool hasDot() const { return m_dot != nullptr; }

private:
    QelKitText *m_title;
    QWidget *m_dot = nullptr;
};

// A small caption in a colour of the caller's choosing.
class QelSecMeta : public QelKitText
{
    Q_OBJECT

public:
    QelSecMeta(const QString &text, const QelKitColor &color, QWidget *parent = nullptr);
};

// The label above a field.
class QelFieldLabel : public QelKitText
{
    Q_OBJECT

public:
    explicit QelFieldLabel(const QString &text, QWidget *parent = nullptr);
};

// One check line: a status glyph and its text.
class QelCheckRow : public QWidget
{
    Q_OBJECT

public:
    QelCheckRow(DesignSystem::CraftelStatusGlyph::Kind kind, const QString &text, QWidget *parent = nullptr);

    DesignSystem::CraftelStatusGlyph::Kind kind() const { return m_glyph->kind(); }
    QelKitText *textItem() const { return m_text; }

private:
    DesignSystem::CraftelStatusGlyph *m_glyph;
    QelKitText *m_text;
};

// A verdict: green with a tick when ok, red with an error mark otherwise, 46 high.
class QelResultCard : public QWidget
{
    Q_OBJECT

public:
    QelResultCard(const QString &text, bool ok, QWidget *parent = nullptr);

    bool isOk() const { return m_ok; }
    QelKitText *textItem() const { return m_text; }
    // The fill: the success or danger fill at 60% of its opacity.
    QColor fill() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_ok;
    QelKitText *m_text;
};

// The header of a result: an optional icon, the title (middle-truncated, monospaced when
// asked) over an optional subtitle, and an optional badge at the far edge, over a rule.
class QelSecHeaderCard : public QWidget
{
    Q_OBJECT

public:
    using Badge = std::pair<QString, QelBadge::Kind>;

    QelSecHeaderCard(std::optional<QString> icon, const QString &title, std::optional<QString> subtitle = std::nullopt,
                     bool mono = false, std::optional<Badge> badge = std::nullopt, QWidget *parent = nullptr);

    QelKitText *titleText() const { return m_title; }
    QelKitText *subtitleText() const { return m_subtitle; }
    QelBadge *badge() const { return m_badge; }
    QWidget *icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_icon = nullptr;
    QelKitText *m_title;
    QelKitText *m_subtitle = nullptr;
    QelBadge *m_badge = nullptr;
};

// One row of annotated JSON.
struct QelAnnotatedJSONLine
{
    int id = 0; // the 0-based line index
    QString text;
    std::optional<QString> note;
    std::optional<QelKitColor> tint;

    friend bool operator==(const QelAnnotatedJSONLine &, const QelAnnotatedJSONLine &) = default;
};

// The pretty-printed lines of a JSON value, the time claims of its top-level object
// annotated. A payload of megabytes has hundreds of thousands of lines: the text is kept whole
// and a line is made when it is asked for; only the annotated ones are kept made.
class QelAnnotatedJSONLines
{
public:
    QelAnnotatedJSONLines() = default;
    QelAnnotatedJSONLines(const QelJSON &json, const QDateTime &now);

    qsizetype size() const { return m_starts.size(); }
    QelAnnotatedJSONLine operator[](qsizetype index) const;

private:
    QString m_text;
    QList<qsizetype> m_starts; // where each line begins in m_text
    QList<QelAnnotatedJSONLine> m_noted; // the lines with a note, by id
};

QelAnnotatedJSONLines annotatedJSONLines(const QelJSON &json, const QDateTime &now);
// One line: a top-level "iat", "nbf" or "auth_time" number gets its date as a note; "exp"
// also gets how far off it is, and the warning tint once it has passed; "nbf" the same while
// it is still ahead.
QelAnnotatedJSONLine annotatedJSONLine(int id, const QString &text, const QelJSON &payload, const QDateTime &now);

// A block of JSON lines, coloured as JSON, each with its note at the trailing edge.
class QelAnnotatedJSON : public QWidget
{
    Q_OBJECT

public:
    explicit QelAnnotatedJSON(QelAnnotatedJSONLines lines, QWidget *parent = nullptr);

    const QelAnnotatedJSONLines &lines() const { return m_lines; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QelAnnotatedJSONLines m_lines;
};

// Strokes the 1-point rounded border of a tinted card inside `rect`; draws nothing, and
// says so, without a tint.
bool paintTintedCardBorder(QPainter &painter, const QRectF &rect, const std::optional<QelKitColor> &tint);

// A card of grouped content: the content inset on all edges over the faint fill, with the
// tinted border of `tint` when there is one.
class QelTintedCard : public QWidget
{
    Q_OBJECT

public:
    // Adopts `content`.
    QelTintedCard(QWidget *content, qreal inset, std::optional<QelKitColor> tint = std::nullopt,
                  QWidget *parent = nullptr);

    const std::optional<QelKitColor> &tint() const { return m_tint; }
    void setTint(std::optional<QelKitColor> tint);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QelKitColor> m_tint;
};

// The tinted box of a computed result (a signature, a cipher text, an unescaped text):
// 14 × 10 points of padding over the accent fill.
class QelOutputBox : public QWidget
{
    Q_OBJECT

public:
    // Adopts `content`.
    explicit QelOutputBox(QWidget *content, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace DesktopWorkspace
