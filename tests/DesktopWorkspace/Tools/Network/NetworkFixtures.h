#pragma once

#include "AppContracts/ClipboardService.h"
#include "ScreenKit/QelDataTable.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <QWidget>

// What the network page tests share: a clipboard that keeps what was written, and every
// text a page shows or tells assistive technology, for the secret-leak checks.
class FakeClipboard final : public AppContracts::ClipboardService
{
public:
    QString text;
    void writeString(const QString &value) override { text = value; }
    std::optional<QString> readString() const override { return text; }
    QImage readImage() const override { return {}; }
    QList<QUrl> readFileURLs() const override { return {}; }
};

// Labels, line edits (but `except`), tooltips, accessible names and descriptions, and every
// cell of every data table under `root`.
inline QStringList shownTexts(const QWidget *root, const QWidget *except = nullptr)
{
    QStringList texts;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(const_cast<QWidget *>(root));
    for (const QWidget *widget : std::as_const(widgets)) {
        if (except && (widget == except || except->isAncestorOf(widget)))
            continue;
        texts << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription();
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            texts << label->text();
        if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
            texts << edit->text() << edit->placeholderText();
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            texts << button->text();
        if (const auto *table = qobject_cast<const DesktopWorkspace::QelDataTable *>(widget)) {
            const int rows = table->model()->rowCount();
            const int columns = table->model()->columnCount();
            for (int row = 0; row < rows; ++row) {
                for (int column = 0; column < columns; ++column)
                    texts << table->cellAt(row, column).text;
            }
        }
    }
    texts.removeAll(QString());
    return texts;
}

inline bool anyContains(const QStringList &texts, const QString &needle)
{
    return std::any_of(texts.begin(), texts.end(), [&](const QString &text) { return text.contains(needle); });
}
