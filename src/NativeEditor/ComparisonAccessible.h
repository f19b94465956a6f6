#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace NativeEditor {

class ComparisonTable;

// What assistive tools see of one side of a comparison: a list whose rows are static texts,
// each holding its line's text. Row interfaces are made when first asked for.
class ComparisonTableAccessible final : public QAccessibleWidget {
public:
    explicit ComparisonTableAccessible(ComparisonTable* table);
    ~ComparisonTableAccessible() override;
    // Makes every comparison side answer with this interface; once per process.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    ComparisonTable* table() const;
    mutable QHash<int, QAccessible::Id> m_rows;
};

class ComparisonRowAccessible final : public QAccessibleInterface {
public:
    ComparisonRowAccessible(ComparisonTable* table, int row);

    int row() const { return m_row; }
    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override;

private:
    QPointer<ComparisonTable> m_table;
    int m_row = 0;
};

} // namespace NativeEditor
