#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <variant>

class QVBoxLayout;

namespace DesktopWorkspace {

class QelCopyFlash;
class QelGridRow;

// One entry of a key-value list.
struct QelKV
{
    struct Row
    {
        QString key;
        QString value;
        bool mono = false;
        std::optional<DesignSystem::CraftelDynamicColor> color; // none: primary text
        bool copy = true;
        std::optional<QString> copyValue; // copied instead of the value
    };
    struct Section
    {
        QString title;
    };
    struct Gap
    {
    };

    std::variant<Row, Section, Gap> entry;

    static QelKV row(QString key, QString value, bool mono = false,
                     std::optional<DesignSystem::CraftelDynamicColor> color = std::nullopt, bool copy = true,
                     std::optional<QString> copyValue = std::nullopt)
    {
        return {Row{std::move(key), std::move(value), mono, color, copy, std::move(copyValue)}};
    }
    static QelKV section(QString title) { return {Section{std::move(title)}}; }
    static QelKV gap() { return {Gap{}}; }
};

// A row of named facts: the key in a fixed-width column, the value beside it, and a copy
// glyph. A click anywhere on a copyable row copies `copyValue`: to `onCopy` when set, else
// straight to the clipboard. Screens use it directly for values that need their own widget.
class QelKVRow : public QWidget
{
    Q_OBJECT

public:
    using CopyAction = std::function<void(const QString &)>;

    static constexpr int minimumHeight = 30;

    // Adopts `value`.
    QelKVRow(const QString &key, QWidget *value, qreal keyWidth = 150, std::optional<QString> copyValue = std::nullopt,
             bool copied = false, CopyAction onCopy = {}, QWidget *parent = nullptr);

    QString key() const { return m_key; }
    QWidget *valueWidget() const { return m_value; }
    const std::optional<QString> &copyValue() const { return m_copyValue; }
    void setCopyValue(std::optional<QString> copyValue);
    bool isCopied() const { return m_copied; }
    void setCopied(bool copied);
    // The glyph shown in the copy column: "copy", "copied", or empty.
    QString copyGlyph() const;

    // What a click does.
    void performCopy();

    // The whole value when the row shows it cut with "…", else empty: what its tooltip offers.
    QString cutValue() const;

protected:
    // A line of text takes no mouse events, so the row offers a cut value's tooltip for it.
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_key;
    QWidget *m_value;
    std::optional<QString> m_copyValue;
    bool m_copied;
    CopyAction m_onCopy;
    QWidget *m_glyph;
};

// A list of key-value rows with section titles and gaps. A click copies a row's whole value
// (never the shortened one shown) and marks that row "copied" for a moment.
class QelKVList : public QWidget
{
    Q_OBJECT

public:
    static constexpr qsizetype displayLimit = 2000;

    QelKVList(QList<QelKV> items, qreal keyWidth, bool padded, QWidget *parent = nullptr);

    void setItems(QList<QelKV> items);
    const QList<QelKV> &items() const { return m_items; }
    // The row widget of entry `index`, when it is a row.
    QelKVRow *rowAt(int index) const;
    QelCopyFlash *flash();

private:
    void rebuild();
    void syncCopied();

    QList<QelKV> m_items;
    qreal m_keyWidth;
    QVBoxLayout *m_layout;
    QList<QWidget *> m_children;
    QelCopyFlash *m_flash = nullptr;
};

} // namespace DesktopWorkspace
